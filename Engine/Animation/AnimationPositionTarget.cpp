// AnimationPositionTarget - position of a world object's local transform.
#include "Engine/Animation/AnimationPositionTarget.h"

#include "Engine/Animation/LocalTransformWriter.h"
#include "Engine/World/WorldObject.h"

namespace orvane {
namespace engine {

AnimationPositionTarget::AnimationPositionTarget(WorldObject* object) : m_object(object) {
  if (m_object) m_object->addReference();
}

AnimationPositionTarget::~AnimationPositionTarget() {
  if (m_object) m_object->removeReference();
}

void AnimationPositionTarget::update(const common::Vector3& value) {
  // Lock: the object's transform lock (in the writer).
  if (m_object) LocalTransformWriter::write(*m_object, &common::Transform::setPosition, value);
}

}  // namespace engine
}  // namespace orvane
