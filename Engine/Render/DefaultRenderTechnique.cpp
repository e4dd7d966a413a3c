// DefaultRenderTechnique - construction under the default type.
#include "Engine/Render/DefaultRenderTechnique.h"

namespace orvane {
namespace engine {

DefaultRenderTechnique::DefaultRenderTechnique() : RenderTechnique(TYPE_DEFAULT) {}

DefaultRenderTechnique::~DefaultRenderTechnique() = default;

}  // namespace engine
}  // namespace orvane
