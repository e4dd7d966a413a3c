// ConeStylus - a thin translucent cone as the stylus's visualisation; built on the set-up thread, resized on the
// render thread.
#pragma once

#include "Engine/Input/StylusVisualizationObject.h"

namespace orvane {
namespace engine {

/// Child 0 is the cone "StylusCone": apex at the stylus origin, base of radius tip size at
/// z = -length. Named "Infinite-length stylus" and its hot spot is (0, 0, +length), behind the pen,
/// as applications on the engine have always found it.
class ConeStylus : public StylusVisualizationObject {
 public:
  /// physical: the cone gets a physics component as well as its collision component.
  ConeStylus(bool physical, float length, float tipSize);

  // StylusVisualizationObject
  void setDimensions(float length, float tipSize) override;
};

}  // namespace engine
}  // namespace orvane
