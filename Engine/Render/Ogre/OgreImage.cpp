// OgreImage - loading, wrapping and saving through OGRE's codecs; any thread, loads under the load lock.
#include "Engine/Render/Ogre/OgreImage.h"

#include <OgreImage.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>

#include "Engine/Render/Ogre/OgreTextureData.h"
#include "OVCommon/Log.h"
#include "OVCommon/Timer.h"

namespace orvane {
namespace engine {

std::mutex OgreImage::m_imageLock;

OgreImage::OgreImage(const char* name) : Image(name), m_image(OGRE_NEW Ogre::Image()) {}

OgreImage::~OgreImage() {
  OgreImage::unload();
  OGRE_DELETE m_image;
}

bool OgreImage::setData(const unsigned char* data) {
  // OGRE wants a writable pointer; the image never writes through it.
  auto* pixels = const_cast<unsigned char*>(data);
  m_image->loadDynamicImage(pixels, getWidth(), getHeight(), 1, OgreTextureData::getOgrePixelFormat(getFormat()), false,
                            1, 0);
  setDataPointer(m_image->getData());
  return getData() != nullptr;
}

bool OgreImage::load(const char* path) {
  {
    // Lock: image load lock.
    std::lock_guard<std::mutex> imageLock(m_imageLock);
    common::Timer timer;
    timer.start();
    Ogre::String fileName, folder;
    Ogre::StringUtil::splitFilename(path, fileName, folder);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    const Ogre::String group = "General";
    if (!groups.resourceLocationExists(folder, group)) groups.addResourceLocation(folder, "FileSystem", group, false);
    m_image->load(fileName, group);
    setWidth(m_image->getWidth());
    setHeight(m_image->getHeight());
    setFormat(OgreTextureData::getTextureFormat(m_image->getFormat()));
    setDataPointer(m_image->getData());
    double seconds = timer.stop();
    common::Log::write(common::Log::ENTRY_TYPE_INFORMATION, "Loaded image '%s' in %.2f sec.", path, seconds);
  }
  return getData() != nullptr;
}

bool OgreImage::unload() {
  setDataPointer(nullptr);
  m_image->freeMemory();
  return true;
}

bool OgreImage::save(const char* path) {
  m_image->save(path);
  return true;
}

}  // namespace engine
}  // namespace orvane
