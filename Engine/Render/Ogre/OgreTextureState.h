// OgreTextureState - drives the OGRE texture units that render passes create for a texture state; render thread,
// setters on any thread.
#pragma once

#include <OgreCommon.h>
#include <OgrePrerequisites.h>
#include <OgreTextureUnitState.h>

#include <mutex>
#include <vector>

#include "Engine/Render/TextureState.h"

namespace orvane {
namespace engine {

/// Remembers and updates the units; the render passes create and destroy them. The unit mutex
/// serialises adding, removing and updating units.
class OgreTextureData;

class OgreTextureState : public TextureState {
 public:
  OgreTextureState(const char* name, TextureType type);
  /// The texture data it gave units to forget them.
  ~OgreTextureState() override;

  /// Render thread: a unit not yet held gets every property, then joins the list.
  void addOgreTextureUnitState(Ogre::TextureUnitState* unit);
  /// Render thread: forgets unit here and in this state's texture data.
  void removeOgreTextureUnitState(Ogre::TextureUnitState* unit);
  /// This state's unit on pass, or null.
  Ogre::TextureUnitState* findTextureUnitState(const Ogre::Pass* pass);
  unsigned int getNumTextureUnitStates();
  Ogre::TextureUnitState* getTextureUnitState(unsigned int index);

  static Ogre::TextureUnitState::BindingType getBindingType(ShaderBinding binding);
  static Ogre::TextureAddressingMode getTextureAddressingMode(AddressMode mode);
  static Ogre::FilterOptions getFilterOptions(FilterMode mode);
  static Ogre::LayerBlendOperation getLayerBlendOperation(BlendMode mode);

 protected:
  // ComponentElement
  void updateImpl(const UpdateFlags& flags) override;

 private:
  /// The caller holds the unit mutex.
  void updateOgreTextureUnitState(Ogre::TextureUnitState* unit, const UpdateFlags& flags);
  /// A texture data that left the list forgets this state's units, which it would otherwise keep
  /// after their passes are gone. The caller holds the unit mutex.
  void detachRemovedTextureData();
  void detach(OgreTextureData* data);

  std::vector<Ogre::TextureUnitState*> m_units;
  /// The texture data that were given this state's units, each with a reference.
  std::vector<OgreTextureData*> m_attachedData;
  std::mutex m_unitMutex;
};

}  // namespace engine
}  // namespace orvane
