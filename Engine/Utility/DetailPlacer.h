// DetailPlacer - selection policy that keeps dragged details inside a box room, snapping to its walls and floor
// and standing them upright near the floor; the render thread (stylus handlers), setters on any thread.
#pragma once

#include "Engine/Utility/SelectionCallbacks.h"
#include "OVCommon/BoundingBox.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class WorldObject;

/// The room is an axis-aligned box of the given extents centred on the placer's transform, in the
/// frame of the dragged object's parent; its floor is the lower face and it has no ceiling. Objects
/// whose grandparent is the placer's parent are accepted (a placed copy's first child).
///
/// Lock order: the selection callbacks' selected list, then this placer's own lock, then a world
/// object's transform lock. `remove` (and so the removal in `unhighlight`) runs without the own
/// lock, since deselecting takes the selected list.
class DetailPlacer : public SelectionCallbacks {
 public:
  /// With physical, four invisible static walls "Ground", "LeftWall", "RightWall" and "Back" join
  /// the default world as root objects; `setRoomExtents` moves them around the room.
  explicit DetailPlacer(bool physical = false);
  // The walls and the settings belong to one placer.
  DetailPlacer(const DetailPlacer&) = delete;
  DetailPlacer& operator=(const DetailPlacer&) = delete;
  /// Drops the placer's references to its walls; they stay in the world.
  ~DetailPlacer() override;

  // SelectionCallbacks
  /// The base test, and the object's parent has the placer's parent as its parent.
  bool acceptsEventsFor(WorldObject* object) const override;
  /// The base unhighlight; then an object whose cached bounds lie wholly above the room is removed.
  void unhighlight(WorldObject* object) override;
  /// The requested world pose, held in the room and snapped (see DetailPlacer.cpp). True for the
  /// drag that lands the object on the floor or lifts its bottom out through the top.
  // Lock: own lock, then the object's transform lock.
  bool drag(WorldObject* object, const common::Transform& transform) override;

  /// Only the y component is used: the height unit of the flattening.
  virtual common::Vector3 getSnapMargin() const;
  /// Each component stored as at least EPSILON.
  virtual void setSnapMargin(const common::Vector3& margin);
  virtual common::Vector3 getRoomExtents() const;
  /// Also moves the walls, when there are any.
  virtual void setRoomExtents(const common::Vector3& extents);
  /// The room's pose relative to the dragged object's parent.
  virtual common::Transform getTransform() const;
  virtual void setTransform(const common::Transform& transform);
  virtual float getFlattenMargin() const;
  virtual void setFlattenMargin(float margin);
  virtual bool isPhysical() const;
  virtual bool isSnapEnabled() const;
  virtual void enableSnap(bool enabled);
  /// Deselects the object and takes its parent (the root of the placed copy) out of the scene: out
  /// of its own parent, or out of its world when it is a root. An object without a parent is only
  /// deselected.
  virtual void remove(WorldObject* object);

  /// Objects whose grandparent this is are accepted. No reference is held.
  void setParent(WorldObject* parent);
  WorldObject* getParent() const;

  static constexpr unsigned NUM_WALLS = 4;

 private:
  /// The object's cached world pose and bounds and its parent's cached world matrix, each read
  /// under its object's transform lock.
  struct CachedPose {
    common::Transform world;
    common::BoundingBox bounds;
    common::Matrix4 parentWorld;
  };
  static CachedPose readCachedPose(WorldObject& object);
  /// Parent × placer transform: room coordinates to world coordinates. The caller holds the own lock.
  common::Matrix4 roomMatrix(const CachedPose& pose) const;
  /// The snapped and flattened drag. The caller holds the own lock.
  bool snapDrag(WorldObject& object, const common::Transform& transform);
  /// The offset that holds the moved bounds [lower, upper] in the room with snap distance m.
  common::Vector3 snapCorrection(const common::Vector3& lower, const common::Vector3& upper, float m) const;
  /// The requested orientation eased towards upright (its yaw alone) near the floor.
  common::Quaternion flatten(const common::Quaternion& orientation, float originY, float yScale) const;

  void createWalls();
  /// The walls' positions for the current extents. The caller holds the own lock.
  void placeWalls();

  common::Vector3 m_roomExtents = common::Vector3::ZERO;
  common::Vector3 m_snapMargin;
  common::Transform m_transform;
  WorldObject* m_parent = nullptr;
  bool m_physical;
  float m_unitScale = 1.0f;
  float m_flattenMargin = 0.08f;
  bool m_snapEnabled = true;
  /// One reference on each wall root (the world holds its own).
  WorldObject* m_walls[NUM_WALLS] = {};
};

}  // namespace engine
}  // namespace orvane
