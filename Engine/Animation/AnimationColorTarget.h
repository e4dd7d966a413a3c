// AnimationColorTarget - writes the RGB colour of a render pass's diffuse colour; updated on the render thread.
#pragma once

#include "Engine/Animation/AnimationTarget.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class RenderPass;

/// Holds one reference on its render pass and changes only the RGB colour of its diffuse colour.
class AnimationColorTarget : public AnimationTarget<common::Vector3> {
 public:
  /// pass must not be null (reported in the debug configuration).
  explicit AnimationColorTarget(RenderPass* pass);
  AnimationColorTarget(const AnimationColorTarget&) = delete;
  AnimationColorTarget& operator=(const AnimationColorTarget&) = delete;
  ~AnimationColorTarget() override;

  // AnimationTarget
  /// Through the pass's own setter, which takes its update lock.
  void update(const common::Vector3& value) override;

 private:
  RenderPass* m_pass;
};

}  // namespace engine
}  // namespace orvane
