// FrameRateListener - the empty report of the base.
#include "Engine/Render/FrameRateListener.h"

namespace orvane {
namespace engine {

FrameRateListener::~FrameRateListener() = default;

void FrameRateListener::currentFrameRate(float frameRate) {}

}  // namespace engine
}  // namespace orvane
