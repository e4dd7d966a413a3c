// AnimationScaleTarget - writes the scale of a world object's local transform; updated on the render thread.
#pragma once

#include "Engine/Animation/AnimationTarget.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class WorldObject;

/// Holds one reference on its world object.
class AnimationScaleTarget : public AnimationTarget<common::Vector3> {
 public:
  /// object must not be null.
  explicit AnimationScaleTarget(WorldObject* object);
  AnimationScaleTarget(const AnimationScaleTarget&) = delete;
  AnimationScaleTarget& operator=(const AnimationScaleTarget&) = delete;
  ~AnimationScaleTarget() override;

  // AnimationTarget
  /// Takes the object's transform lock.
  void update(const common::Vector3& value) override;

 private:
  WorldObject* m_object;
};

}  // namespace engine
}  // namespace orvane
