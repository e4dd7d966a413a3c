// Appearance - the engine's material: an ordered list of render passes and a transparency flag; set on any thread,
// applied on the render thread.
#pragma once

#include "Common/Memory/List.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/World/ComponentElement.h"

namespace orvane {
namespace engine {

/// A render element under the default world manager's render manager. Holds one reference on each
/// pass, which are its child elements. Not copyable.
class Appearance : public ComponentElement {
 public:
  enum AppearanceUpdateFlag {
    APPEARANCE_UPDATE_FLAG_NONE = -1,
    APPEARANCE_UPDATE_FLAG_CREATED = 0,
    APPEARANCE_UPDATE_FLAG_RENDER_PASS_ADDED = 1,
    APPEARANCE_UPDATE_FLAG_RENDER_PASS_REMOVED = 2,
    APPEARANCE_UPDATE_FLAG_TRANSPARENT = 3,
    NUM_APPEARANCE_UPDATE_FLAGS
  };

  /// No passes, not transparent; raises bit 0.
  explicit Appearance(const char* name);
  ~Appearance() override;

  /// Inserts at index (0xFFFFFFFF appends). Bit 1.
  virtual void addRenderPass(RenderPass* pass, unsigned int index);
  /// Nothing when pass is not held; else bit 2.
  virtual void removeRenderPass(RenderPass* pass);
  /// index must lie in the list. Bit 2.
  virtual void removeRenderPassAtIndex(unsigned int index);
  virtual unsigned int getNumRenderPasses() const { return m_renderPasses.getSize(); }
  virtual RenderPass* getRenderPass(unsigned int index) const { return m_renderPasses.get(index); }
  /// Stored and printed only. Bit 3.
  virtual void setTransparent(bool transparent);
  virtual bool isTransparent() const { return m_transparent; }

  // ComponentElement
  /// The appearance, then each pass.
  void print() override;

 protected:
  common::List<RenderPass*>& getRenderPassList() { return m_renderPasses; }

 private:
  common::List<RenderPass*> m_renderPasses;
  bool m_transparent = false;
};

}  // namespace engine
}  // namespace orvane
