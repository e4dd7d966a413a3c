// DefaultRenderTechnique - the technique of type 0 that holds every default render component; render thread.
#pragma once

#include "Engine/Render/RenderTechnique.h"

namespace orvane {
namespace engine {

/// The base behaviour under type 0; created by the renderer into its technique slot 0.
class DefaultRenderTechnique : public RenderTechnique {
 public:
  DefaultRenderTechnique();
  ~DefaultRenderTechnique() override;
};

}  // namespace engine
}  // namespace orvane
