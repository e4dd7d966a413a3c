// InfiniteLengthStylus - a plain white ray as the stylus's visualisation; built on the set-up thread.
#include "Engine/Utility/InfiniteLengthStylus.h"

#include "Engine/Utility/RenderRay.h"
#include "Engine/Utility/StylusShapeBuilder.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

namespace {
constexpr float RAY_LENGTH = 0.5f;
}  // namespace

InfiniteLengthStylus::InfiniteLengthStylus(bool physical, float, float)
    : StylusVisualizationObject("Infinite-length stylus", physical, RAY_LENGTH, 0.0f) {
  auto* ray = new RenderRay("Infinite-length stylus", RAY_LENGTH, common::Vector4::WHITE, false);
  StylusShapeBuilder::makeSelectorPart(*ray, physical, true);
  StylusShapeBuilder::adopt(*this, ray, common::Transform());
}

}  // namespace engine
}  // namespace orvane
