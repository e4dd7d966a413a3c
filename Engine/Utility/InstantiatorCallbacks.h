// InstantiatorCallbacks - selection policy of a carousel menu: a pressed icon's detail is copied to the stylus
// tip and handed to the stylus selector; the render thread (the carousel's stylus handler), setters on any thread.
#pragma once

#include <atomic>

#include "Common/Memory/Map.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

class Stylus;
class StylusSelector;
class WorldObject;

/// Details are keyed by the icon model the carousel reports: the first child of the icon given to the
/// tray. Lock order: the carousel's stylus callbacks, then the stylus selector (around the selection
/// change and the grab), then the selector's own locks; the detail map's and this object's own lock
/// are each held alone, for a look-up or a store.
class InstantiatorCallbacks : public SelectionCallbacks {
 public:
  explicit InstantiatorCallbacks(StylusSelector& selector);
  // One reference per detail and one selector: copies would share them unawares.
  InstantiatorCallbacks(const InstantiatorCallbacks&) = delete;
  InstantiatorCallbacks& operator=(const InstantiatorCallbacks&) = delete;
  ~InstantiatorCallbacks() override;

  StylusSelector& getStylusSelector() const { return *m_stylusSelector; }
  /// Maps the icon's first child to the detail (one reference); an icon already mapped keeps its
  /// detail. An icon without children is logged and ignored.
  // Lock: the detail map.
  void setDetailObject(WorldObject* icon, WorldObject* detail);
  /// The detail of the icon's first child, or null.
  // Lock: the detail map.
  WorldObject* getDetailObject(WorldObject* icon) const;
  /// The filter given to every copy's collision component; SELECTABLE at first.
  // Lock: own lock.
  void setDetailFilterInfo(const CollisionComponent::FilterInfo& filter);
  CollisionComponent::FilterInfo getDetailFilterInfo() const;
  /// Copies go under this object, or into the world as roots while it is null. No reference is held.
  // Lock: own lock.
  void setParentWorldObject(WorldObject* parent);
  WorldObject* getParentWorldObject() const;

  // SelectionCallbacks
  /// The base test, and the object is an icon model with a detail.
  bool acceptsEventsFor(WorldObject* object) const override;
  /// Copies the icon model's detail to the stylus tip; when the carousel has the icon selected the
  /// selector grabs the copy at once.
  // Lock: the detail map and own lock, each alone; then the stylus selector, the selection
  // callbacks' selected list, and the selector's own locks.
  void execute(WorldObject* iconModel) override;

 private:
  /// The detail of an icon model, with one reference for the caller, or null.
  WorldObject* takeDetail(WorldObject* iconModel) const;
  /// Gives the object a collision component of the detail filter (and a physics one with a
  /// physical stylus), reusing those the copy already carries.
  void addDynamicsComponents(WorldObject& object, bool physicalStylus) const;
  /// The copy's local transform: for a grab the stylus tip carried into the parent's frame (so the
  /// copy appears there at the parent's scale), the identity otherwise.
  static common::Transform prepareTransform(Stylus* stylus, WorldObject* parent, bool grab);
  /// Makes the copy the selection of the selector's callbacks and, asked to, grabs it with the pivot
  /// that keeps it at its world pose.
  void handOver(WorldObject& object, const common::Transform& worldTransform, bool grab);

  common::Map<WorldObject*, WorldObject*> m_detailMap;
  StylusSelector* m_stylusSelector;
  CollisionComponent::FilterInfo m_detailFilterInfo;
  WorldObject* m_parentObject = nullptr;

  /// Numbers the copies of every instantiator of the process.
  static std::atomic<unsigned> s_copyCounter;
};

}  // namespace engine
}  // namespace orvane
