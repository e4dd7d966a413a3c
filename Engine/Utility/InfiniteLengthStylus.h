// InfiniteLengthStylus - a plain white ray as the stylus's visualisation; built on the set-up thread.
#pragma once

#include "Engine/Input/StylusVisualizationObject.h"

namespace orvane {
namespace engine {

/// A ray of 0.5 m from the stylus origin along -Z, whatever length and tip size are given; its hot
/// spot stays at the origin. Unlike the other visualisations, a physical ray keeps its contact
/// response: it pushes what it touches.
class InfiniteLengthStylus : public StylusVisualizationObject {
 public:
  InfiniteLengthStylus(bool physical, float length, float tipSize);
};

}  // namespace engine
}  // namespace orvane
