// OgreTextureData - the OGRE texture of a texture data, its format table and its upload; render thread, setters on
// any thread.
#include "Engine/Render/Ogre/OgreTextureData.h"

#include <Ogre.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/OgreUpdateGuard.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Log.h"
#include "OVCommon/Timer.h"

namespace orvane {
namespace engine {

using common::Log;

namespace {

/// OGRE's pixel format of each TextureFormat. The byte-order aliases are spelled out for this
/// (little-endian) machine; A4L4 left OGRE with 1.8.
const Ogre::PixelFormat OGRE_PIXEL_FORMATS[TextureData::NUM_TEXTURE_FORMATS] = {
    Ogre::PF_UNKNOWN,      Ogre::PF_L8,          Ogre::PF_L8,          Ogre::PF_L16,          Ogre::PF_L16,
    Ogre::PF_A8,           Ogre::PF_A8,          Ogre::PF_UNKNOWN,     Ogre::PF_BYTE_LA,      Ogre::PF_R5G6B5,
    Ogre::PF_B5G6R5,       Ogre::PF_R3G3B2,      Ogre::PF_A4R4G4B4,    Ogre::PF_A1R5G5B5,     Ogre::PF_R8G8B8,
    Ogre::PF_B8G8R8,       Ogre::PF_A8R8G8B8,    Ogre::PF_A8B8G8R8,    Ogre::PF_B8G8R8A8,     Ogre::PF_R8G8B8A8,
    Ogre::PF_X8R8G8B8,     Ogre::PF_X8B8G8R8,    Ogre::PF_B8G8R8,      Ogre::PF_R8G8B8,       Ogre::PF_A8R8G8B8,
    Ogre::PF_A8B8G8R8,     Ogre::PF_A2R10G10B10, Ogre::PF_A2B10G10R10, Ogre::PF_DXT1,         Ogre::PF_DXT2,
    Ogre::PF_DXT3,         Ogre::PF_DXT4,        Ogre::PF_DXT5,        Ogre::PF_FLOAT16_R,    Ogre::PF_FLOAT16_RGB,
    Ogre::PF_FLOAT16_RGBA, Ogre::PF_FLOAT32_R,   Ogre::PF_FLOAT32_RGB, Ogre::PF_FLOAT32_RGBA, Ogre::PF_FLOAT16_GR,
    Ogre::PF_FLOAT32_GR,   Ogre::PF_DEPTH,       Ogre::PF_SHORT_RGBA,  Ogre::PF_SHORT_GR,     Ogre::PF_SHORT_RGB,
};

Ogre::TextureType getTextureType(unsigned int depth) { return depth > 1 ? Ogre::TEX_TYPE_3D : Ogre::TEX_TYPE_2D; }

}  // namespace

OgreTextureData::OgreTextureData(const char* name, TextureUsage usage) : TextureData(name, usage) {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  Renderer* renderer = world && world->getRenderManager() ? world->getRenderManager()->getRenderer() : nullptr;
  m_rendererImpl = renderer ? renderer->getRendererImpl() : nullptr;
  m_backEndLink.attach(dynamic_cast<OgreRenderer*>(m_rendererImpl), [this] { releaseOgreObjects(); });
}

OgreTextureData::~OgreTextureData() {
  // The texture stays with OGRE's texture manager; once OGRE has gone there is nothing left to drop.
  m_backEndLink.detach();
}

void OgreTextureData::releaseOgreObjects() {
  {
    // Lock: unit lock.
    std::lock_guard<common::Mutex> unitsLock(m_unitsLock);
    m_units.clear();
  }
  m_texture.reset();
  m_stream.reset();
  m_rendererImpl = nullptr;
}

Ogre::PixelFormat OgreTextureData::getOgrePixelFormat(TextureFormat format) {
  return format >= 0 && format < NUM_TEXTURE_FORMATS ? OGRE_PIXEL_FORMATS[format] : Ogre::PF_UNKNOWN;
}

TextureData::TextureFormat OgreTextureData::getTextureFormat(Ogre::PixelFormat pixelFormat) {
  for (int format = 0; format < NUM_TEXTURE_FORMATS; ++format)
    if (OGRE_PIXEL_FORMATS[format] == pixelFormat) return static_cast<TextureFormat>(format);
  return TEXTURE_FORMAT_UNKNOWN;
}

// Units.

void OgreTextureData::addOgreTextureUnitState(Ogre::TextureUnitState& unit) {
  // Lock: unit lock (recursive: the update below walks the units).
  std::lock_guard<common::Mutex> unitsLock(m_unitsLock);
  if (std::find(m_units.begin(), m_units.end(), &unit) == m_units.end()) m_units.push_back(&unit);
  updateOgreTextureUnitState(&unit, UpdateFlags().set());
}

void OgreTextureData::removeOgreTextureUnitState(Ogre::TextureUnitState* unit) {
  // Lock: unit lock.
  std::lock_guard<common::Mutex> unitsLock(m_unitsLock);
  m_units.erase(std::remove(m_units.begin(), m_units.end(), unit), m_units.end());
}

unsigned int OgreTextureData::getNumOgreTextureUnitStates() const {
  // Lock: unit lock.
  std::lock_guard<common::Mutex> unitsLock(m_unitsLock);
  return static_cast<unsigned>(m_units.size());
}

Ogre::TextureUnitState* OgreTextureData::getOgreTextureUnitState(unsigned int index) const {
  // Lock: unit lock.
  std::lock_guard<common::Mutex> unitsLock(m_unitsLock);
  return m_units[index];
}

void OgreTextureData::updateImpl(const UpdateFlags& flags) {
  if (!m_backEndLink.getBackEnd()) return;
  // Lock: unit lock, held while the units are walked (after the element's update lock).
  std::lock_guard<common::Mutex> unitsLock(m_unitsLock);
  OgreUpdateGuard::run(getName(), [&] {
    updateOgreTextureUnitState(nullptr, flags);
    for (Ogre::TextureUnitState* unit : m_units) applyToUnit(*unit, flags);
  });
}

void OgreTextureData::updateOgreTextureUnitState(Ogre::TextureUnitState* unit, const UpdateFlags& flags) {
  findOrCreateTexture();
  applyToTexture(flags);
  if (unit) applyToUnit(*unit, flags);
}

void OgreTextureData::applyToUnit(Ogre::TextureUnitState& unit, const UpdateFlags& flags) {
  // The texture goes first: OGRE refuses a mipmap count on a unit without one. Setting the texture
  // itself keeps the unit from making a placeholder of that name.
  if (flags[UPDATE_FLAG_NAME_CHANGED]) {
    if (m_texture)
      unit.setTexture(m_texture);
    else
      unit.setTextureName(getName(), Ogre::TEX_TYPE_2D);
  }
  if (flags[TEXTURE_DATA_UPDATE_FLAG_NUMBER_MIPMAPS] && !unit.isBlank())
    unit.setNumMipmaps(static_cast<int>(getNumberMipmaps()));
}

// The texture.

void OgreTextureData::findOrCreateTexture() {
  Ogre::TextureManager& manager = Ogre::TextureManager::getSingleton();
  if (m_texture && m_texture->getName() == getName()) return;
  m_texture = manager.getByName(getName(), Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
  // A plain resource that a unit made for the name is no use to a manual texture.
  bool manual = getTextureUsage() == TEXTURE_USAGE_DYNAMIC || getTextureUsage() == TEXTURE_USAGE_RENDER_TARGET;
  if (m_texture && manual && !m_texture->isManuallyLoaded() && !m_texture->isLoaded()) {
    manager.remove(m_texture);
    m_texture.reset();
  }
  if (m_texture) return;
  Ogre::PixelFormat format = getOgrePixelFormat(getImageFormat());
  if (!manual) {
    m_texture = manager.create(getName(), Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    return;
  }
  if (getImageWidth() == 0 || getImageHeight() == 0) return;  // made once the size is known
  if (format == Ogre::PF_UNKNOWN) {
    Log::write(Log::ENTRY_TYPE_WARNING, "Texture '%s': format %d has no OGRE pixel format; not created.\n",
               getName().c_str(), static_cast<int>(getImageFormat()));
    return;
  }
  bool renderTarget = getTextureUsage() == TEXTURE_USAGE_RENDER_TARGET;
  Ogre::TextureType type =
      renderTarget ? Ogre::TEX_TYPE_2D
                   : (m_units.empty() ? getTextureType(getImageDepth()) : m_units.front()->getTextureType());
  m_texture = manager.createManual(getName(), Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, type,
                                   getImageWidth(), getImageHeight(), renderTarget ? 1 : getImageDepth(), 0, format,
                                   renderTarget ? Ogre::TU_RENDERTARGET : Ogre::TU_DYNAMIC_WRITE_ONLY_DISCARDABLE);
  // A new texture must reach every unit that shows this data.
  for (Ogre::TextureUnitState* unit : m_units) unit->setTexture(m_texture);
}

void OgreTextureData::applyToTexture(const UpdateFlags& flags) {
  if (!m_texture) return;
  Ogre::PixelFormat format = getOgrePixelFormat(getImageFormat());
  bool sizeChanged = m_texture->getWidth() != getImageWidth() || m_texture->getHeight() != getImageHeight() ||
                     m_texture->getDepth() != getImageDepth() ||
                     (format != Ogre::PF_UNKNOWN && m_texture->getFormat() != format);
  bool resize =
      sizeChanged && (flags[TEXTURE_DATA_UPDATE_FLAG_IMAGE_WIDTH] || flags[TEXTURE_DATA_UPDATE_FLAG_IMAGE_HEIGHT] ||
                      flags[TEXTURE_DATA_UPDATE_FLAG_IMAGE_DEPTH] || flags[TEXTURE_DATA_UPDATE_FLAG_IMAGE_FORMAT]);
  bool manualLoaded = m_texture->isManuallyLoaded() && m_texture->isLoaded();
  // A loaded manual texture keeps its surfaces until they are made again at the new size.
  if (resize && manualLoaded) m_texture->freeInternalResources();
  if (flags[TEXTURE_DATA_UPDATE_FLAG_IMAGE_WIDTH]) m_texture->setWidth(getImageWidth());
  if (flags[TEXTURE_DATA_UPDATE_FLAG_IMAGE_HEIGHT]) m_texture->setHeight(getImageHeight());
  if (flags[TEXTURE_DATA_UPDATE_FLAG_IMAGE_DEPTH] && m_texture->getTextureType() == Ogre::TEX_TYPE_3D)
    m_texture->setDepth(getImageDepth());
  if (flags[TEXTURE_DATA_UPDATE_FLAG_IMAGE_FORMAT] && format != Ogre::PF_UNKNOWN) m_texture->setFormat(format);
  if (resize && manualLoaded) m_texture->createInternalResources();
  if (flags[TEXTURE_DATA_UPDATE_FLAG_IMAGE_DATA] || (resize && !m_texture->isManuallyLoaded())) uploadLevel0();
}

void OgreTextureData::uploadLevel0() {
  const unsigned char* data = TextureData::getImageData(0);
  if (!data) return;
  // Level 0 may have been stored before the size grew: never read past what it holds.
  size_t size = std::min(getLevelSize(), getImageDataSize(0));
  common::Timer timer;
  timer.start();
  if (getTextureUsage() == TEXTURE_USAGE_DYNAMIC || getTextureUsage() == TEXTURE_USAGE_RENDER_TARGET)
    writeTopLevelBuffer(data, size);
  else
    loadRawData(data, size);
  double seconds = timer.stop();
  if (getName().empty())
    Log::write(Log::ENTRY_TYPE_INFORMATION, "Loaded unnamed texture in %.2f sec.\n", seconds);
  else
    Log::write(Log::ENTRY_TYPE_INFORMATION, "Loaded texture '%s' in %.2f sec.\n", getName().c_str(), seconds);
}

void OgreTextureData::writeTopLevelBuffer(const unsigned char* data, size_t size) {
  // A manual texture has its surfaces from creation on but counts as loaded only once OGRE loads it,
  // which would come later and without these bytes: it is marked loaded here.
  if (!m_texture->isLoaded()) m_texture->load();
  if (!m_texture->isLoaded()) return;
  Ogre::HardwarePixelBufferSharedPtr buffer = m_texture->getBuffer(0, 0);
  size = std::min(size, buffer->getSizeInBytes());
  void* target = buffer->lock(Ogre::HardwareBuffer::HBL_DISCARD);
  std::memcpy(target, data, size);
  buffer->unlock();
}

void OgreTextureData::loadRawData(const unsigned char* data, size_t size) {
  Ogre::PixelFormat format = getOgrePixelFormat(getImageFormat());
  if (format == Ogre::PF_UNKNOWN) {
    Log::write(Log::ENTRY_TYPE_WARNING, "Texture '%s': format %d has no OGRE pixel format; not loaded.\n",
               getName().c_str(), static_cast<int>(getImageFormat()));
    return;
  }
  // OGRE's image reads the whole level: a short buffer is not handed over.
  if (size < Ogre::PixelUtil::getMemorySize(getImageWidth(), getImageHeight(), 1, format)) return;
  m_stream.reset(new Ogre::MemoryDataStream(const_cast<unsigned char*>(data), size, false, true));
  if (m_texture->isLoaded()) m_texture->unload();
  m_texture->loadRawData(m_stream, static_cast<Ogre::ushort>(getImageWidth()),
                         static_cast<Ogre::ushort>(getImageHeight()), format);
}

// Accessors.

Ogre::TexturePtr OgreTextureData::getOgreTexture() {
  Renderer* renderer = nullptr;
  WorldManager* world = WorldManager::getDefaultWorldManager();
  if (world && world->getRenderManager()) renderer = world->getRenderManager()->getRenderer();
  if (!m_texture && renderer && renderer->isCurrentThreadRenderer() && m_backEndLink.getBackEnd()) {
    // Lock: update lock; the pending changes are applied at once.
    std::lock_guard<common::Mutex> updateLock(getUpdateLock());
    updateImmediately();
    // Lock: unit lock, after the update lock as in every update.
    std::lock_guard<common::Mutex> unitsLock(m_unitsLock);
    if (!m_texture) updateOgreTextureUnitState(nullptr, UpdateFlags().set());
  }
  return m_texture;
}

Ogre::RenderTarget* OgreTextureData::getOgreRenderTarget() {
  if (getTextureUsage() != TEXTURE_USAGE_RENDER_TARGET || !m_texture) return nullptr;
  // A manual texture has its surfaces from createManual on, yet counts as loaded only after load(),
  // which for it only marks it loaded: every later loaded check (the read-back too) then holds.
  if (!m_texture->isLoaded()) m_texture->load();
  return m_texture->getBuffer(0, 0)->getRenderTarget(0);
}

unsigned char* OgreTextureData::getImageData(unsigned int level) {
  if (!m_texture || !m_texture->isLoaded()) return TextureData::getImageData(level);
  Ogre::HardwarePixelBufferSharedPtr buffer = m_texture->getBuffer(0, 0);
  std::vector<unsigned char> pixels(std::max<size_t>(buffer->getSizeInBytes(), getLevelSize()));
  const void* source = buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
  std::memcpy(pixels.data(), source, buffer->getSizeInBytes());
  buffer->unlock();
  setImageData(pixels.data(), level);
  return TextureData::getImageData(level);
}

}  // namespace engine
}  // namespace orvane
