// AnimationOrientationTarget - orientation of a world object's local transform.
#include "Engine/Animation/AnimationOrientationTarget.h"

#include "Engine/Animation/LocalTransformWriter.h"
#include "Engine/World/WorldObject.h"

namespace orvane {
namespace engine {

AnimationOrientationTarget::AnimationOrientationTarget(WorldObject* object) : m_object(object) {
  if (m_object) m_object->addReference();
}

AnimationOrientationTarget::~AnimationOrientationTarget() {
  if (m_object) m_object->removeReference();
}

void AnimationOrientationTarget::update(const common::Quaternion& value) {
  // Lock: the object's transform lock (in the writer).
  if (m_object) LocalTransformWriter::write(*m_object, &common::Transform::setOrientation, value);
}

}  // namespace engine
}  // namespace orvane
