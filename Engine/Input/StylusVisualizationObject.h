// StylusVisualizationObject - the world object that shows the stylus and carries its collision shapes; set up on any
// thread, moved by the stylus on the render thread.
#pragma once

#include "Engine/World/WorldObject.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class PickDetails;

/// The physical dimensions are what the collision shapes use, the visual ones what is drawn; by
/// default the visual follows the physical. Subclasses override setDimensions, setVisualDimensions
/// and handleIntersection to rebuild their shapes.
class StylusVisualizationObject : public WorldObject {
 public:
  StylusVisualizationObject(const char* name, bool physical, float length, float tipSize);
  ~StylusVisualizationObject() override;

  /// Stores both, then sets the visual dimensions to the same values.
  virtual void setDimensions(float length, float tipSize);
  virtual void setLength(float length);
  virtual float getLength() const;
  virtual void setTipSize(float tipSize);
  virtual float getTipSize() const;
  /// Nothing in the base.
  virtual void handleIntersection(PickDetails* details);
  virtual void setVisualDimensions(float length, float tipSize);
  virtual void setVisualLength(float length);
  virtual float getVisualLength() const;
  virtual void setVisualTipSize(float tipSize);
  virtual float getVisualTipSize() const;

  /// A point in the object's own space: the tip's working point.
  void setHotSpot(const common::Vector3& hotSpot) { m_hotSpot = hotSpot; }
  const common::Vector3& getHotSpot() const { return m_hotSpot; }
  void setResizeEnabled(bool enabled) { m_resizeEnabled = enabled; }
  bool isResizeEnabled() const { return m_resizeEnabled; }
  bool isPhysical() const { return m_physical; }

 private:
  float m_length;
  float m_tipSize;
  float m_visualLength;
  float m_visualTipSize;
  /// The origin until a subclass places the tip.
  common::Vector3 m_hotSpot = common::Vector3::ZERO;
  const bool m_physical;
  bool m_resizeEnabled = false;
};

}  // namespace engine
}  // namespace orvane
