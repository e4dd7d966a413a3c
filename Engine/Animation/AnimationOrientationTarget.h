// AnimationOrientationTarget - writes the orientation of a world object's local transform; updated on the render
// thread.
#pragma once

#include "Engine/Animation/AnimationTarget.h"
#include "OVCommon/Quaternion.h"

namespace orvane {
namespace engine {

class WorldObject;

/// Holds one reference on its world object.
class AnimationOrientationTarget : public AnimationTarget<common::Quaternion> {
 public:
  /// object must not be null.
  explicit AnimationOrientationTarget(WorldObject* object);
  AnimationOrientationTarget(const AnimationOrientationTarget&) = delete;
  AnimationOrientationTarget& operator=(const AnimationOrientationTarget&) = delete;
  ~AnimationOrientationTarget() override;

  // AnimationTarget
  /// Takes the object's transform lock.
  void update(const common::Quaternion& value) override;

 private:
  WorldObject* m_object;
};

}  // namespace engine
}  // namespace orvane
