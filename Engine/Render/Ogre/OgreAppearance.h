// OgreAppearance - one OGRE material with one technique for an appearance; render thread, pass changes recorded on
// any thread.
#pragma once

#include <OgrePrerequisites.h>
#include <OgreSharedPtr.h>

#include <string>

#include "Common/Memory/DualQueue.h"
#include "Engine/Render/AddRemoveOp.h"
#include "Engine/Render/Appearance.h"
#include "Engine/Render/Ogre/OgreBackEndLink.h"

namespace orvane {
namespace engine {

/// Creates its material at its first update and replays the queued pass changes there. A name
/// that another material already has gets a unique material name (logged); the appearance keeps
/// its own. The material is handed to the back end's deferred destruction.
class OgreRenderer;

class OgreAppearance : public Appearance {
 public:
  explicit OgreAppearance(const char* name);
  ~OgreAppearance() override;

  /// Null until the first update, or until prepareMaterial made it.
  Ogre::MaterialPtr getMaterial() const { return m_material; }
  /// Render thread: the material, made now when the appearance's own first update is still queued,
  /// so that a mesh showing the appearance hands it to its entities instead of OGRE's default. The
  /// passes follow at that update. Null once OGRE has gone.
  Ogre::MaterialPtr prepareMaterial();
  Ogre::Technique* getTechnique() const { return m_technique; }

  // Appearance
  void addRenderPass(RenderPass* pass, unsigned int index) override;
  void removeRenderPass(RenderPass* pass) override;
  void removeRenderPassAtIndex(unsigned int index) override;

 protected:
  // ComponentElement
  void updateImpl(const UpdateFlags& flags) override;

 private:
  using PassOp = AddRemoveOp<RenderPass*>;

  void updateOgreMaterial(const UpdateFlags& flags);
  void createMaterial();
  /// The element name, or the first "name#n" no material has yet.
  std::string getUniqueMaterialName() const;
  void applyPassOps();
  void applyPassOp(const PassOp& op);
  void pushPassOp(RenderPass* pass, bool add, unsigned int index);
  /// The render passes forget the OGRE passes of this appearance's technique.
  void forgetOgrePasses();
  /// Render thread, OGRE shutting down.
  void releaseOgreObjects();

  /// The default world's back end, taken at construction; it destroys the material.
  OgreRenderer* m_renderer = nullptr;
  Ogre::MaterialPtr m_material;
  Ogre::Technique* m_technique = nullptr;
  common::DualQueue<PassOp*> m_passOps;
  OgreBackEndLink m_backEndLink;
};

}  // namespace engine
}  // namespace orvane
