// SelectionCallbacks - the stylus tools' selection policy: what highlight, select, drag and execute do; the
// render thread (stylus handlers) and the processor thread (box selection).
#pragma once

#include <map>

#include "Common/Memory/List.h"
#include "Engine/Collision/CollisionComponent.h"
#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

class WorldObject;

/// The defaults highlight with "Highlight/Glow", mark the selection with "Highlight/Outline" and drag an
/// object straight to the requested world pose. Tools lock the selected list (getSelectedObjects) across
/// threads; the pivots are guarded by this object's own lock.
class SelectionCallbacks : public common::ReferenceObject {
 public:
  SelectionCallbacks();
  // A member-wise copy would share the pivots' objects without holding them.
  SelectionCallbacks(const SelectionCallbacks&) = delete;
  SelectionCallbacks& operator=(const SelectionCallbacks&) = delete;
  ~SelectionCallbacks() override;

  /// False for null or an object without a collision component; else whether the filter collides with
  /// the component's.
  virtual bool acceptsEventsFor(WorldObject* object) const;
  virtual void highlight(WorldObject* object);
  virtual void unhighlight(WorldObject* object);
  /// Appends the object to the selected list when absent (one reference), then marks it.
  virtual void select(WorldObject* object);
  /// Removes the object from the selected list when present, then unmarks it.
  virtual void deselect(WorldObject* object);
  /// Moves the object to the world transform; true when it moved.
  virtual bool drag(WorldObject* object, const common::Transform& worldTransform);
  /// Logs that the policy has no action.
  virtual void execute(WorldObject* object);
  virtual bool hasPivot(WorldObject* object) const;
  virtual void setPivot(WorldObject* object, const common::Transform& pivot);
  /// The stored pivot; without one, a default transform is stored and returned.
  virtual const common::Transform& getPivot(WorldObject* object) const;
  virtual void clearPivot(WorldObject* object);

  /// The caller locks the list (getLockedPtr) where another thread may change it.
  common::List<WorldObject*>& getSelectedObjects() { return m_selectedObjects; }
  void setFilterInfo(const CollisionComponent::FilterInfo& filter) { m_filterInfo = filter; }
  const CollisionComponent::FilterInfo& getFilterInfo() const { return m_filterInfo; }

 protected:
  /// Switch the named highlight of the first visible object's render component; an object without
  /// one is left as it is.
  virtual void markAsSelected(WorldObject* object, bool selected);
  virtual void markAsHighlighted(WorldObject* object, bool highlighted);

 private:
  static void setHighlight(WorldObject* object, const char* name, bool active);

  common::List<WorldObject*> m_selectedObjects;
  mutable std::map<WorldObject*, common::Transform> m_pivots;
  CollisionComponent::FilterInfo m_filterInfo;
};

}  // namespace engine
}  // namespace orvane
