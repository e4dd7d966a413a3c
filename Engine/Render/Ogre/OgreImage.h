// OgreImage - an image read and written through OGRE's image codecs; loads serialised process-wide, any thread.
#pragma once

#include <OgrePrerequisites.h>

#include <mutex>

#include "Engine/Render/Image.h"

namespace orvane {
namespace engine {

/// The pixels live in an Ogre::Image: decoded by load, or the caller's wrapped by setData.
class OgreImage : public Image {
 public:
  explicit OgreImage(const char* name);
  /// As unload, then the Ogre::Image goes.
  ~OgreImage() override;

  // Image
  /// Wraps data without copying: it must outlive the image's use of it.
  bool setData(const unsigned char* data) override;
  /// Under the load lock: decodes the file at path (codec by extension) and logs the time taken.
  /// A file that is missing or cannot be decoded, or no running OGRE, is logged: false.
  bool load(const char* path) override;
  bool unload() override;
  /// Format by the extension; OGRE's exceptions reach the caller.
  bool save(const char* path) override;

 private:
  /// OGRE's resource groups and codecs are shared by the loader threads and the render thread.
  static std::mutex m_imageLock;

  Ogre::Image* m_image;
};

}  // namespace engine
}  // namespace orvane
