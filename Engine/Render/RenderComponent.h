// RenderComponent - makes its world object visible through geometry sets; set on any thread, applied and bounded
// on the render thread.
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "Common/Memory/List.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderTechnique.h"
#include "Engine/World/Component.h"
#include "OVCommon/AtomicBool.h"
#include "OVCommon/BoundingBox.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

class WorldObject;

/// Component type 11. Holds its geometry sets with one reference each; the set at the current
/// index is the one drawn and bounded. The sets count the component as a live owner while it is live.
/// Lock order: update lock, then the set list's lock.
class RenderComponent : public Component {
 public:
  enum RenderUpdateFlag {
    RENDER_UPDATE_FLAG_NONE = -1,
    RENDER_UPDATE_FLAG_GEOMETRY_SET_ADDED = 0,
    RENDER_UPDATE_FLAG_GEOMETRY_SET_REMOVED = 1,
    RENDER_UPDATE_FLAG_CURRENT_GEOMETRY_SET = 2,
    RENDER_UPDATE_FLAG_VISIBLE = 3,
    RENDER_UPDATE_FLAG_HIGHLIGHT = 4,
    RENDER_UPDATE_FLAG_COLLIDABLE = 5,
    NUM_RENDER_UPDATE_FLAGS
  };
  static constexpr unsigned int APPEND = 0xFFFFFFFF;

  /// techniqueType names the render technique the renderer hands the component to; useSceneGraph
  /// says whether the back end builds the component's scene objects itself.
  explicit RenderComponent(const std::string& name,
                           RenderTechnique::Type const& techniqueType = RenderTechnique::TYPE_DEFAULT,
                           bool useSceneGraph = false);
  ~RenderComponent() override;

  // Component
  /// A component of the same manager named "prefix:name" (or "name"), technique type 0, the same
  /// scene-graph flag and current index, sharing the sets when withGeometry is set.
  Component* clone(const char* namePrefix, bool withGeometry) override;
  void setLive(bool live) override;
  void print() override;

  /// Takes the update lock: stores the flag, marks the bounds dirty, raises bit 3.
  virtual void setVisible(bool visible);
  bool isVisible() const { return m_visible; }
  /// Inserts at index (0xFFFFFFFF appends); a live component makes the set live first. Bit 0.
  virtual void addGeometrySet(GeometrySet* set, unsigned int index);
  /// Bounds dirty in any case; bit 1 only when the set was held.
  virtual void removeGeometrySet(GeometrySet* set);
  /// index must lie in the list. Bit 1.
  virtual void removeGeometrySetAtIndex(unsigned int index);
  unsigned int getNumGeometrySets() const { return m_geometrySets.getSize(); }
  GeometrySet* getGeometrySet(unsigned int index) const { return m_geometrySets.get(index); }
  /// The dump of each geometry set in order, under the set list's lock (the scene-graph dump).
  void printGeometrySets() const;
  /// Not checked: an index at or beyond the number of sets means no set. Bit 2.
  void setCurrentGeometrySetIndex(unsigned int index);
  unsigned int getCurrentGeometrySetIndex() const { return m_currentGeometrySetIndex.load(std::memory_order_relaxed); }
  /// The set at the current index, or null when the index is outside the list.
  GeometrySet* getCurrentGeometrySet() const;

  /// Switching on, or changing a name already known, raises bit 4; names are never removed.
  void setHighlighted(const char* name, bool active);
  /// With a name, its flag (false when unknown); with null, whether any highlight is active.
  bool isHighlighted(const char* name) const;
  void setHighlightColor(const common::Vector4& color);
  void setHighlightDiffuse(const common::Vector4& diffuse);
  void setHighlightWidth(float width);
  const common::Vector4& getHighlightColor() const { return m_highlightColor; }
  const common::Vector4& getHighlightDiffuse() const { return m_highlightDiffuse; }
  float getHighlightWidth() const { return m_highlightWidth; }

  /// Public so that the collision side can mark what it collides with. Bit 5.
  void setCollidable(bool collidable);
  bool isCollidable() const { return m_collidable; }
  bool isUsingSceneGraph() const { return m_useSceneGraph; }

  /// The HUD flag, set by the world object on all its render components; no lock, no bit.
  void setRenderedInHudEnabled(bool enabled) { m_renderedInHud = enabled; }
  bool isRenderedInHudEnabled() const { return m_renderedInHud; }
  /// Sets the constant depth bias of every render pass of every appearance of every geometry of
  /// every geometry set.
  virtual void setPassDepthBias(float bias);

  void setRenderTechniqueType(RenderTechnique::Type const& type) { m_renderTechniqueType = type; }
  RenderTechnique::Type const& getRenderTechniqueType() const { return m_renderTechniqueType; }
  /// The technique holding the component, or null; set by the technique on the render thread.
  RenderTechnique* getRenderTechnique() const { return m_renderTechnique; }
  void setRenderTechnique(RenderTechnique* technique) { m_renderTechnique = technique; }

  /// calculateBounds(true, bounds), leaving the cached bounds to be refreshed by the next update: leaves bounds
  /// alone and returns false without a current set.
  bool getLocalBounds(common::BoundingBox& bounds);
  const common::BoundingBox& getCachedLocalBounds() const { return m_cachedLocalBounds; }
  bool isBoundsDirty() const { return m_boundsDirty; }

 protected:
  /// The current set's bounds when dirty or forced; true when they were recomputed. Without a
  /// current set: false, bounds untouched. Whatever can make it return true must mark the bounds
  /// dirty (setBoundsDirty) or the geometry's: the frame's walk calls it only on flagged objects.
  virtual bool calculateBounds(bool force, common::BoundingBox& bounds);
  /// Marks the bounds dirty, whatever the argument.
  void setBoundsDirty(bool dirty);
  void clearBoundsDirty() { m_boundsDirty = false; }
  common::List<GeometrySet*>& getGeometrySetList() { return m_geometrySets; }
  /// For subclasses that apply visibility themselves: the flag alone, without lock or bit.
  void storeVisible(bool visible) { m_visible = visible; }
  /// For subclasses that flip the flag for one update.
  void setUsingSceneGraph(bool use) { m_useSceneGraph = use; }
  /// The highlight names and flags, in name order (a copy, taken under the highlight lock).
  std::map<std::string, bool> getHighlights() const;

 private:
  friend class WorldObject;

  /// Refreshes the cached local bounds; true when they changed.
  bool updateBounds(bool force) { return calculateBounds(force, m_cachedLocalBounds); }
  /// Under the update lock: runs change, raises bit.
  template <class Change>
  void change(unsigned bit, Change change);

  // What refreshing the bounds reads comes first, together; the rest follows.
  /// Written under the update lock, read under the set list's lock or none (render thread): atomic.
  std::atomic<unsigned int> m_currentGeometrySetIndex{0};
  common::AtomicBool m_boundsDirty;
  common::List<GeometrySet*> m_geometrySets;
  common::BoundingBox m_cachedLocalBounds;
  bool m_useSceneGraph;
  common::AtomicBool m_visible{true};
  std::map<std::string, bool> m_highlights;
  common::Mutex m_highlightLock;
  common::Vector4 m_highlightColor = common::Vector4::BLUE;
  common::Vector4 m_highlightDiffuse = common::Vector4::ZERO;
  float m_highlightWidth = 0.00015f;
  RenderTechnique::Type m_renderTechniqueType;
  RenderTechnique* m_renderTechnique = nullptr;
  common::AtomicBool m_collidable;
  common::AtomicBool m_renderedInHud;
};

}  // namespace engine
}  // namespace orvane
