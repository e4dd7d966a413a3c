// FiniteLengthStylus - a beam ending in a 3D cursor as the stylus's visualisation; built on the set-up thread,
// resized on the render thread.
#pragma once

#include "Engine/Input/StylusVisualizationObject.h"

namespace orvane {
namespace engine {

/// Children "Tip" (the cursor: a grey sphere, its outline and dot, five red cones pointing out
/// along -Z, +-X, +-Y) and "Beam" (one red cone from the stylus origin to the cursor). Built at tip
/// size 1 and length 2.25, where the beam is exactly 1 long; the real size comes from scaling.
/// The hot spot is the cursor's centre, (0, 0, -length).
class FiniteLengthStylus : public StylusVisualizationObject {
 public:
  /// physical: the sphere and the cones get physics components as well as collision components.
  FiniteLengthStylus(bool physical, float length, float tipSize);

  // StylusVisualizationObject
  void setDimensions(float length, float tipSize) override;
  /// Moves the cursor onto the hit and shortens the beam when the hit is nearer than the beam's end.
  void handleIntersection(PickDetails* details) override;
  void setVisualDimensions(float length, float tipSize) override;

 private:
  float computeConeLength() const { return 0.8f * getTipSize(); }
  float computeConeRadius() const { return 0.06f * getTipSize(); }
  float computeConeGap() const { return 0.25f * getTipSize(); }
  float computeDotRadius() const { return 0.1f * getTipSize(); }
  float computeVisualConeLength() const { return 0.8f * getVisualTipSize(); }
  float computeVisualConeRadius() const { return 0.06f * getVisualTipSize(); }
  float computeVisualConeGap() const { return 0.25f * getVisualTipSize(); }
  float computeVisualDotRadius() const { return 0.1f * getVisualTipSize(); }
  /// The beam ends a cone gap short of the cursor sphere.
  float computeBeamLength() const { return getLength() - getTipSize() - computeConeGap(); }
  float computeVisualBeamLength() const { return getVisualLength() - getVisualTipSize() - computeVisualConeGap(); }

  void buildTip(WorldObject& tip, bool physical);
  void buildCones(WorldObject& tip, WorldObject& beam, bool physical);
  WorldObject* findChild(const char* name) const;
};

}  // namespace engine
}  // namespace orvane
