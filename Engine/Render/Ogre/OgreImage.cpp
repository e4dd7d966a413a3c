// OgreImage - loading, wrapping and saving through OGRE's codecs; any thread, loads under the load lock.
#include "Engine/Render/Ogre/OgreImage.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreImage.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreStringConverter.h>

#include <filesystem>
#include <fstream>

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
  // Lock: image load lock, around the decoding.
  if (!path) return false;
  if (!Ogre::Root::getSingletonPtr()) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "OgreImage. Cannot load '%s': OGRE is not running.", path);
    return false;
  }
  {
    std::lock_guard<std::mutex> imageLock(m_imageLock);
    common::Timer timer;
    timer.start();
    // The file at its own path: a look-up by name in a resource group would find whichever file of
    // that name the group met first.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      common::Log::write(common::Log::ENTRY_TYPE_ERROR, "OgreImage. Cannot open '%s'.", path);
      return false;
    }
    Ogre::DataStreamPtr stream(OGRE_NEW Ogre::FileStreamDataStream(path, &file, false));
    const Ogre::String extension = std::filesystem::path(path).extension().string();
    try {
      m_image->load(stream, extension.empty() ? Ogre::BLANKSTRING : extension.substr(1));
    } catch (const Ogre::Exception& exception) {
      common::Log::write(common::Log::ENTRY_TYPE_ERROR, "OgreImage. Cannot decode '%s': %s", path,
                         exception.getDescription().c_str());
      return false;
    }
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
