// OgreLightComponent - a light component as an OGRE light on its own scene node, or the scene's ambient colour;
// set on any thread, applied on the render thread.
#pragma once

#include <OgrePrerequisites.h>

#include "Engine/Render/LightComponent.h"
#include "Engine/Render/Ogre/OgreBackEndLink.h"

namespace orvane {
namespace engine {

/// The OGRE light and node are made at the first update, named after the component; a name that
/// OGRE already has gets a unique one (logged). The light goes to the back end's deferred destruction.
class OgreLightComponent : public LightComponent {
 public:
  OgreLightComponent(const char* name, LightType type);
  ~OgreLightComponent() override;

  Ogre::Light* getLight() const { return m_light; }
  Ogre::SceneNode* getSceneNode() const { return m_sceneNode; }

 protected:
  // Component
  void updateImpl(const UpdateFlags& flags) override;

 private:
  void updateOgreLight(const UpdateFlags& flags);
  void createLight();
  void applyType();
  /// The node at the cached world transform, turned so that its -Z runs along the light's direction.
  void placeNode();
  /// The component's name, or the first "name#n" that neither a light nor a scene node has.
  std::string getUniqueOgreName() const;
  /// Render thread, OGRE shutting down.
  void releaseOgreObjects();

  Ogre::Light* m_light = nullptr;
  Ogre::SceneNode* m_sceneNode = nullptr;
  Ogre::SceneManager* m_sceneManager = nullptr;
  OgreBackEndLink m_backEndLink;
};

}  // namespace engine
}  // namespace orvane
