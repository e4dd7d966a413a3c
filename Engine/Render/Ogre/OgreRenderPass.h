// OgreRenderPass - drives the OGRE passes that show a render pass, one per appearance holding it; render thread,
// texture-state changes recorded on any thread.
#pragma once

#include <OgreBlendMode.h>
#include <OgreCommon.h>
#include <OgreMaterial.h>
#include <OgrePrerequisites.h>

#include <mutex>
#include <vector>

#include "Common/Memory/DualQueue.h"
#include "Engine/Render/AddRemoveOp.h"
#include "Engine/Render/RenderPass.h"

namespace orvane {
namespace engine {

class OgreTextureState;

/// Every OGRE pass gets the full state when added and the changed bits afterwards; queued
/// texture-state changes reach every OGRE pass. The pass mutex serialises adding, removing and
/// updating OGRE passes.
class OgreRenderPass : public RenderPass {
 public:
  explicit OgreRenderPass(const char* name);
  /// Forgets its OGRE passes without touching them.
  ~OgreRenderPass() override;

  /// Render thread: a pass not yet held gets every property, then joins the list.
  void addOgrePass(Ogre::Pass* pass);
  /// Forgets pass and the texture units of this pass's texture states on it.
  void removeOgrePass(Ogre::Pass* pass);
  std::vector<Ogre::Pass*> getOgrePasses();

  // RenderPass
  void addTextureState(TextureState* state, unsigned int index) override;
  void removeTextureState(TextureState* state) override;
  void removeTextureStateAtIndex(unsigned int index) override;

  static Ogre::TrackVertexColourType getOgreColorMaterial(ColorMaterial value);
  static Ogre::SceneBlendFactor getOgreBlendFactor(BlendFactor value);
  static Ogre::SceneBlendOperation getOgreBlendOperation(BlendOperation value);
  static Ogre::CompareFunction getOgreCompareFunction(CompareFunction value);
  static Ogre::ShadeOptions getOgreShadeModel(ShadeModel value);
  static Ogre::CullingMode getOgreCullMode(CullMode value);
  static Ogre::PolygonMode getOgrePolygonMode(PolygonMode value);
  static Ogre::FogMode getOgreFogMode(FogMode value);

 protected:
  // ComponentElement
  void updateImpl(const UpdateFlags& flags) override;

 private:
  using TextureStateOp = AddRemoveOp<TextureState*>;

  /// The caller holds the pass mutex.
  void updateOgrePass(Ogre::Pass* pass, const UpdateFlags& flags);
  void updateColors(Ogre::Pass* pass, const UpdateFlags& flags);
  void bindProgram(Ogre::Pass* pass, const UpdateFlags& flags);
  void updateBlendingAndDepth(Ogre::Pass* pass, const UpdateFlags& flags);
  void updateRasterState(Ogre::Pass* pass, const UpdateFlags& flags);
  /// Drains the queued texture-state changes into every OGRE pass; the caller holds the pass mutex.
  void applyTextureStateOps();
  /// Gives pass a unit for every texture state of the list that has none there.
  void addMissingTextureUnits(Ogre::Pass* pass);
  static void addTextureUnit(Ogre::Pass* pass, OgreTextureState& state);
  static void removeTextureUnit(Ogre::Pass* pass, OgreTextureState& state);
  void pushTextureStateOp(TextureState* state, bool add, unsigned int index);

  std::vector<Ogre::Pass*> m_ogrePasses;
  std::mutex m_passMutex;
  common::DualQueue<TextureStateOp*> m_textureStateOps;
};

}  // namespace engine
}  // namespace orvane
