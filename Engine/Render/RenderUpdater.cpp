// RenderUpdater - the empty job of the base.
#include "Engine/Render/RenderUpdater.h"

namespace orvane {
namespace engine {

RenderUpdater::~RenderUpdater() = default;

void RenderUpdater::update() {}

}  // namespace engine
}  // namespace orvane
