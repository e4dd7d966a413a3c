// AnimationColorTarget - RGB colour of a render pass's diffuse colour.
#include "Engine/Animation/AnimationColorTarget.h"

#include "Engine/Render/RenderPass.h"
#include "OVCommon/Error.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

using common::Error;

AnimationColorTarget::AnimationColorTarget(RenderPass* pass) : m_pass(pass) {
  OV_CHECK(pass != nullptr, Error::CHECK_TYPE_NULL_ARGUMENT, "The RenderPass is NULL.");
  // A null pass gets past the check when that only reports, so each use of the pointer is guarded.
  if (m_pass) m_pass->addReference();
}

AnimationColorTarget::~AnimationColorTarget() {
  if (m_pass) m_pass->removeReference();
}

void AnimationColorTarget::update(const common::Vector3& value) {
  if (!m_pass) return;
  // The setter takes all four components, so the current alpha is read first and handed back:
  // (0.2, 0.4, 0.6) over alpha 0.5 gives (0.2, 0.4, 0.6, 0.5).
  const common::Vector4 color = m_pass->getDiffuseColor();
  m_pass->setDiffuseColor(value.x, value.y, value.z, color.w);
}

}  // namespace engine
}  // namespace orvane
