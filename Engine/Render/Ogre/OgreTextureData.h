// OgreTextureData - the OGRE texture of a texture data, found by name or created, and its upload; render thread,
// setters on any thread.
#pragma once

#include <OgrePixelFormat.h>
#include <OgrePrerequisites.h>
#include <OgreSharedPtr.h>

#include <vector>

#include "Engine/Render/Ogre/OgreBackEndLink.h"
#include "Engine/Render/TextureData.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace engine {

class RendererImpl;

/// Creates or finds its OGRE texture (named after the element) in its own update, whether or not a
/// texture unit shows it, and uploads level 0 there. The texture stays with OGRE's texture manager
/// when this object goes, so a later texture data of the same name reuses it.
class OgreTextureData : public TextureData {
 public:
  OgreTextureData(const char* name, TextureUsage usage);
  ~OgreTextureData() override;

  /// Render thread: appends unit and applies every property to it.
  void addOgreTextureUnitState(Ogre::TextureUnitState& unit);
  /// Any thread (a texture state given up elsewhere forgets its units): forgets every occurrence of
  /// unit.
  void removeOgreTextureUnitState(Ogre::TextureUnitState* unit);
  unsigned int getNumOgreTextureUnitStates() const;
  /// index must be below the count.
  Ogre::TextureUnitState* getOgreTextureUnitState(unsigned int index) const;

  /// On the render thread a missing texture is made at once from the pending changes; null while
  /// there is none.
  Ogre::TexturePtr getOgreTexture();
  /// The render target of the top-level surface of a render-target texture; null otherwise.
  Ogre::RenderTarget* getOgreRenderTarget();

  /// OGRE's pixel format of format; unknown outside the table and for A4L4, which OGRE no longer
  /// has.
  static Ogre::PixelFormat getOgrePixelFormat(TextureFormat format);
  /// The first format of the table that maps to pixelFormat; 0 for formats not in the table.
  static TextureFormat getTextureFormat(Ogre::PixelFormat pixelFormat);

  // TextureData
  /// Reads the texture's top-level surface back into the buffer of level (bit 5 again); needs an
  /// existing texture, else as the base.
  unsigned char* getImageData(unsigned int level) override;

 protected:
  // ComponentElement
  void updateImpl(const UpdateFlags& flags) override;

 private:
  /// Finds or creates the texture, then applies flags to it and to unit (which may be null).
  void updateOgreTextureUnitState(Ogre::TextureUnitState* unit, const UpdateFlags& flags);
  void applyToUnit(Ogre::TextureUnitState& unit, const UpdateFlags& flags);
  void findOrCreateTexture();
  void applyToTexture(const UpdateFlags& flags);
  /// Uploads level 0 and logs how long it took.
  void uploadLevel0();
  void writeTopLevelBuffer(const unsigned char* data, size_t size);
  void loadRawData(const unsigned char* data, size_t size);
  /// Render thread, OGRE shutting down.
  void releaseOgreObjects();

  /// Guards m_units: they are changed on any thread and walked on the render thread.
  mutable common::Mutex m_unitsLock;
  std::vector<Ogre::TextureUnitState*> m_units;
  RendererImpl* m_rendererImpl = nullptr;
  Ogre::TexturePtr m_texture;
  Ogre::DataStreamPtr m_stream;
  OgreBackEndLink m_backEndLink;
};

}  // namespace engine
}  // namespace orvane
