// AnimationScaleTarget - scale of a world object's local transform.
#include "Engine/Animation/AnimationScaleTarget.h"

#include "Engine/Animation/LocalTransformWriter.h"
#include "Engine/World/WorldObject.h"

namespace orvane {
namespace engine {

AnimationScaleTarget::AnimationScaleTarget(WorldObject* object) : m_object(object) {
  if (m_object) m_object->addReference();
}

AnimationScaleTarget::~AnimationScaleTarget() {
  if (m_object) m_object->removeReference();
}

void AnimationScaleTarget::update(const common::Vector3& value) {
  // Lock: the object's transform lock (in the writer).
  if (m_object) LocalTransformWriter::write(*m_object, &common::Transform::setScale, value);
}

}  // namespace engine
}  // namespace orvane
