// OgreTexturedRectangle - a textured rectangle's OGRE plane, mesh, entity, materials and texture; render thread.
#pragma once

#include <OgreMaterial.h>
#include <OgreMesh.h>
#include <OgrePrerequisites.h>
#include <OgreQuaternion.h>
#include <OgreTexture.h>

#include <string>

#include "Engine/Render/Ogre/OgreBackEndLink.h"
#include "Engine/Render/TexturedRectangle.h"

namespace orvane {
namespace engine {

class OgreRenderer;

/// Builds its OGRE objects in the constructor, which must run on the render thread (the back end's
/// factory sees to that); the node is attached by the back end when the rectangle joins the
/// renderer. setVisible, setAlpha and updateTextureData work on OGRE at once: render thread only.
/// The destructor hands every OGRE object to the back end's deferred destruction, so that the
/// rectangle's names can be used again; after OGRE has gone it touches nothing of it.
class OgreTexturedRectangle : public TexturedRectangle {
 public:
  OgreTexturedRectangle(Ogre::Root* root, const char* name, float width, float height, unsigned int textureWidth,
                        unsigned int textureHeight, RenderBuffer* renderBuffer);
  ~OgreTexturedRectangle() override;

  // RenderComponent
  /// Cascades to the node's children.
  void setVisible(bool visible) override;
  // TexturedRectangle
  /// Writes into the texture row by row with the locked buffer's row pitch; a format outside the
  /// four, or null data, is logged and refused.
  void updateTextureData(const unsigned char* data, PixelFormat format) override;
  /// Keeps the diffuse red, green and blue of every material on the node's entities.
  void setAlpha(float alpha) override;

  /// Null when OGRE refused to build it.
  Ogre::SceneNode* getSceneNode() const { return m_sceneNode; }
  const Ogre::TexturePtr& getTexture() const { return m_texture; }

  /// Writes count pixels of format as blue, green, red, alpha; false for a format outside the four.
  static bool convertToBgra(const unsigned char* source, PixelFormat format, unsigned char* target, size_t count);

 protected:
  // Component
  /// Bit 30: the node takes the cached world transform.
  void updateImpl(const UpdateFlags& flags) override;

 private:
  /// The objects named after the rectangle; the node is returned unattached. An OGRE refusal is
  /// logged and leaves what was made for the destructor.
  Ogre::SceneNode* createTexturedRectangle(Ogre::Root* root, const std::string& name, float width, float height,
                                           unsigned int textureWidth, unsigned int textureHeight, RenderBuffer* buffer);
  void buildPlane(Ogre::SceneManager* scene, const std::string& name, float width, float height);
  void buildMaterials(const std::string& name, unsigned int textureWidth, unsigned int textureHeight,
                      RenderBuffer* buffer);
  /// True when the buffer's texture was taken.
  bool useBufferTexture(Ogre::Pass* pass, RenderBuffer* buffer);
  void setAlphaRecursive(Ogre::SceneNode* node, float alpha);
  void writeRows(const Ogre::PixelBox& target, const unsigned char* data, PixelFormat format);
  void checkRenderThread() const;
  /// Any thread, under the link lock: every OGRE object goes to the back end's deferred destruction.
  void giveUpOgreObjects(OgreRenderer& backEnd);
  /// Render thread, OGRE shutting down: OGRE destroys what it made; the plane is the rectangle's own.
  void releaseOgreObjects(OgreRenderer& backEnd);

  Ogre::SceneNode* m_sceneNode = nullptr;
  Ogre::TexturePtr m_texture;
  Ogre::Quaternion m_orientation = Ogre::Quaternion::IDENTITY;
  Ogre::SceneManager* m_sceneManager = nullptr;
  Ogre::MovablePlane* m_plane = nullptr;
  Ogre::MeshPtr m_mesh;
  Ogre::Entity* m_entity = nullptr;
  Ogre::MaterialPtr m_material;
  Ogre::MaterialPtr m_highlightMaterial;
  /// The manual texture is the rectangle's own; a render buffer's stays with the buffer.
  bool m_ownsTexture = false;
  OgreBackEndLink m_backEndLink;
};

}  // namespace engine
}  // namespace orvane
