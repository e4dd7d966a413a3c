// AnimationPositionTarget - writes the position of a world object's local transform; updated on the render thread.
#pragma once

#include "Engine/Animation/AnimationTarget.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class WorldObject;

/// Holds one reference on its world object.
class AnimationPositionTarget : public AnimationTarget<common::Vector3> {
 public:
  /// object must not be null.
  explicit AnimationPositionTarget(WorldObject* object);
  AnimationPositionTarget(const AnimationPositionTarget&) = delete;
  AnimationPositionTarget& operator=(const AnimationPositionTarget&) = delete;
  ~AnimationPositionTarget() override;

  // AnimationTarget
  /// Takes the object's transform lock.
  void update(const common::Vector3& value) override;

 private:
  WorldObject* m_object;
};

}  // namespace engine
}  // namespace orvane
