// AnimationAlphaTarget - writes the alpha of a render pass's diffuse colour; updated on the render thread.
#pragma once

#include "Engine/Animation/AnimationTarget.h"

namespace orvane {
namespace engine {

class RenderPass;

/// Holds one reference on its render pass and changes only the alpha of its diffuse colour.
class AnimationAlphaTarget : public AnimationTarget<float> {
 public:
  /// pass must not be null (reported in the debug configuration).
  explicit AnimationAlphaTarget(RenderPass* pass);
  AnimationAlphaTarget(const AnimationAlphaTarget&) = delete;
  AnimationAlphaTarget& operator=(const AnimationAlphaTarget&) = delete;
  ~AnimationAlphaTarget() override;

  // AnimationTarget
  /// Through the pass's own setter, which takes its update lock.
  void update(const float& value) override;

 private:
  RenderPass* m_pass;
};

}  // namespace engine
}  // namespace orvane
