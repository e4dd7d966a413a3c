// RenderComponent - makes its world object visible; set on any thread, applied and bounded on the render thread.
#pragma once

#include <string>

#include "Engine/Render/RenderTechnique.h"
#include "Engine/World/Component.h"
#include "OVCommon/AtomicBool.h"
#include "OVCommon/BoundingBox.h"

namespace orvane {
namespace engine {

class WorldObject;

/// Component type 11. Its geometry, and the local bounds computed from it, are filled in by
/// subclasses through calculateBounds; the base holds none.
class RenderComponent : public Component {
 public:
  enum RenderUpdateFlag {
    RENDER_UPDATE_FLAG_NONE = -1,
    RENDER_UPDATE_FLAG_VISIBLE = 3,
  };

  /// techniqueType names the render technique the renderer hands the component to.
  explicit RenderComponent(const std::string& name,
                           RenderTechnique::Type const& techniqueType = RenderTechnique::TYPE_DEFAULT);
  ~RenderComponent() override;

  /// Takes the update lock: stores the flag, marks the bounds dirty, raises bit 3.
  virtual void setVisible(bool visible);
  bool isVisible() const { return m_visible; }

  /// The HUD flag, set by the world object on all its render components; no lock, no bit.
  void setRenderedInHudEnabled(bool enabled) { m_renderedInHud = enabled; }
  bool isRenderedInHudEnabled() const { return m_renderedInHud; }
  /// Sets the constant depth bias of every render pass of every appearance of every geometry of
  /// every geometry set. The base holds no geometry and does nothing.
  virtual void setPassDepthBias(float bias);

  RenderTechnique::Type const& getRenderTechniqueType() const { return m_renderTechniqueType; }
  /// The technique holding the component, or null; set by the technique on the render thread.
  RenderTechnique* getRenderTechnique() const { return m_renderTechnique; }
  void setRenderTechnique(RenderTechnique* technique) { m_renderTechnique = technique; }

  /// calculateBounds(true, bounds): leaves bounds alone and returns false without geometry.
  bool getLocalBounds(common::BoundingBox& bounds);
  const common::BoundingBox& getCachedLocalBounds() const { return m_cachedLocalBounds; }
  bool isBoundsDirty() const { return m_boundsDirty; }

 protected:
  /// Merges the local bounds of the current geometry into bounds when they are dirty or forced;
  /// true when they were recomputed. The base has no geometry: false, bounds untouched.
  virtual bool calculateBounds(bool force, common::BoundingBox& bounds);
  /// Marks the bounds dirty, whatever the argument.
  void setBoundsDirty(bool dirty);
  void clearBoundsDirty() { m_boundsDirty = false; }

 private:
  friend class WorldObject;

  /// Refreshes the cached local bounds; true when they changed.
  bool updateBounds(bool force) { return calculateBounds(force, m_cachedLocalBounds); }

  common::AtomicBool m_visible{true};
  common::BoundingBox m_cachedLocalBounds;
  common::AtomicBool m_boundsDirty;
  common::AtomicBool m_renderedInHud;
  RenderTechnique::Type m_renderTechniqueType;
  RenderTechnique* m_renderTechnique = nullptr;
};

}  // namespace engine
}  // namespace orvane
