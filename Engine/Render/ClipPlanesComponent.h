// ClipPlanesComponent - the scene's user clip planes with an enabled flag each; callers synchronise across threads.
#pragma once

#include <vector>

#include "Engine/World/Component.h"
#include "OVCommon/Plane.h"

namespace orvane {
namespace engine {

/// Component type 9. Holds plane pointers without owning them or counting references. One enabled
/// flag follows each plane (on when it is added); an index outside the planes reads false and is
/// ignored when set. Takes no lock and raises no update bit.
class ClipPlanesComponent : public Component {
 public:
  static constexpr unsigned int APPEND = 0xFFFFFFFF;

  explicit ClipPlanesComponent(const char* name);
  ~ClipPlanesComponent() override;

  /// Inserts before the plane at index; APPEND, or an index at or past the count, appends.
  virtual void addPlane(common::Plane* plane, unsigned int index);
  /// The first entry equal to plane; nothing when it is absent.
  virtual void removePlane(common::Plane* plane);
  /// Nothing for an index outside the planes.
  virtual void removePlaneAtIndex(unsigned int index);
  /// Null for an index outside the planes.
  virtual common::Plane* getPlane(unsigned int index);
  virtual unsigned int getNumPlanes();
  virtual void setPlaneEnabled(unsigned int index, bool enabled);
  virtual bool isPlaneEnabled(unsigned int index);

 private:
  std::vector<common::Plane*> m_planes;
  std::vector<bool> m_planeEnabled;
};

}  // namespace engine
}  // namespace orvane
