// AnimationAlphaTarget - alpha of a render pass's diffuse colour.
#include "Engine/Animation/AnimationAlphaTarget.h"

#include "Engine/Render/RenderPass.h"
#include "OVCommon/Error.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

using common::Error;

AnimationAlphaTarget::AnimationAlphaTarget(RenderPass* pass) : m_pass(pass) {
  OV_CHECK(pass != nullptr, Error::CHECK_TYPE_NULL_ARGUMENT, "The RenderPass is NULL.");
  // Keeps the pass alive until the destructor releases it. The null guards here and below make a
  // target without a pass do nothing where checks are compiled out.
  if (m_pass) m_pass->addReference();
}

AnimationAlphaTarget::~AnimationAlphaTarget() {
  if (m_pass) m_pass->removeReference();
}

void AnimationAlphaTarget::update(const float& value) {
  if (!m_pass) return;
  // Read afresh on each update, so colour changes made between updates survive and only alpha is
  // replaced.
  const common::Vector4 color = m_pass->getDiffuseColor();
  m_pass->setDiffuseColor(color.x, color.y, color.z, value);
}

}  // namespace engine
}  // namespace orvane
