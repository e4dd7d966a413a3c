// GeometrySet - a group of geometries shown together, with their common bounds; set on any thread.
#pragma once

#include "Common/Memory/List.h"
#include "Engine/Render/Geometry.h"
#include "Engine/World/ComponentElement.h"
#include "OVCommon/BoundingBox.h"

namespace orvane {
namespace engine {

class RenderComponent;

/// A render element under the default world manager's render manager; its geometries are its
/// child elements.
class GeometrySet : public ComponentElement {
 public:
  enum GeometrySetUpdateFlag {
    GEOMETRY_SET_UPDATE_FLAG_NONE = -1,
    GEOMETRY_SET_UPDATE_FLAG_GEOMETRY_ADDED = 0,
    GEOMETRY_SET_UPDATE_FLAG_GEOMETRY_REMOVED = 1,
    NUM_GEOMETRY_SET_UPDATE_FLAGS
  };

  explicit GeometrySet(const char* name);
  ~GeometrySet() override;

  /// Inserts at index (0xFFFFFFFF appends). Bit 0.
  virtual void addGeometry(Geometry* geometry, unsigned int index);
  /// Bit 1 when held; nothing otherwise.
  virtual void removeGeometry(Geometry* geometry);
  /// index must lie in the list. Bit 1.
  virtual void removeGeometryAtIndex(unsigned int index);
  virtual unsigned int getNumGeometries() const { return m_geometries.getSize(); }
  virtual Geometry* getGeometry(unsigned int index) const { return m_geometries.get(index); }

  // ComponentElement
  /// The element, then each geometry.
  void print() override;

 protected:
  friend class RenderComponent;

  /// False, box untouched, when no geometry's bounds are dirty and not forced; otherwise the box
  /// becomes the union of the geometries' positions, their dirty flags are cleared, and true.
  bool calculateBounds(bool force, common::BoundingBox& box) const;

 private:
  common::List<Geometry*> m_geometries;
};

}  // namespace engine
}  // namespace orvane
