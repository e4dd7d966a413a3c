// ColladaTextureDataGenerator - COLLADA images into shared texture data; the thread of one load, under the registry
// lock.
#include "Engine/Resource/Collada/ColladaTextureDataGenerator.h"

#include <COLLADABUURI.h>

#include <vector>

#include "Engine/Render/Image.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Resource/Collada/ColladaWriter.h"
#include "Engine/Resource/ResourceRegistry.h"
#include "Engine/World/WorldManager.h"

namespace orvane {
namespace engine {

namespace {

// Finds or makes the texture data of one image. generate resolves the image's URI to a file path
// and looks that path up in the world's resource registry; only on a miss does createTextureData
// load the file, after which the result is registered. The path is the key, so different spellings
// of one file have to come out the same, which is the task of normalisePath.
const char* const TEXTURE_DATA_GROUP = "ColladaTextureData";

/// The file name without its extension.
std::string baseName(const std::string& file) {
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

ColladaTextureDataGenerator::ColladaTextureDataGenerator(ColladaWriter* writer, const COLLADAFW::Image* image)
    : m_writer(writer), m_image(image) {}

std::string ColladaTextureDataGenerator::normalisePath(const std::string& path) {
  const bool absolute = !path.empty() && path[0] == '/';
  const bool folder = !path.empty() && path.back() == '/';
  std::vector<std::string> segments;
  size_t start = 0;
  // The bound includes path.size() so that the piece after the last slash is handled too. Empty
  // pieces, from doubled or trailing slashes, are dropped below.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    if (segment == "..") {
      // A ".." removes the segment before it, so "/a/b/../c/" becomes "/a/c/". With nothing to
      // remove, a relative path keeps it ("../x" stays) and an absolute one drops it, as nothing
      // lies above the root.
      if (!segments.empty() && segments.back() != "..")
        segments.pop_back();
      else if (!absolute)
        segments.push_back(segment);
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string result = absolute ? "/" : "";
  for (size_t i = 0; i < segments.size(); ++i) result += (i ? "/" : "") + segments[i];
  // With no segments left no slash is added: "a/../" becomes empty, since "/" would turn a
  // relative folder into the root.
  if (folder && !segments.empty()) result += "/";
  return result;
}

std::string ColladaTextureDataGenerator::resolvePath() const {
  const COLLADABU::URI& uri = m_image->getImageURI();
  std::string folder = COLLADABU::URI::uriDecode(uri.getPathDir());
  // OpenCOLLADA resolves init_from against the document already; only a path left relative gets the
  // document's folder.
  const std::string document = COLLADABU::URI::uriDecode(m_writer->getDocumentDirectory());
  if (!document.empty() && (folder.empty() || folder[0] != '/')) folder = document + "/" + folder;
  if (folder.empty()) return COLLADABU::URI::uriDecode(uri.getPathFile());
  // Document folder "models/" and image folder "tex/" arrive here as "models//tex/"; normalisePath
  // reduces that to "models/tex/" before the file name is appended.
  return normalisePath(folder + "/") + COLLADABU::URI::uriDecode(uri.getPathFile());
}

TextureData* ColladaTextureDataGenerator::generate() {
  // Lock: resource registry, from the lookup until the new data is stored.
  WorldManager* worldManager = m_writer->getWorldManager();
  ResourceRegistry* registry = worldManager ? worldManager->getResourceRegistry() : nullptr;
  if (!registry) return nullptr;
  const std::string path = resolvePath();
  auto lockedRegistry = ResourceRegistry::getLockedPtr(registry);
  if (common::ReferenceObject* shared = lockedRegistry->getSharedResource(path.c_str(), TEXTURE_DATA_GROUP))
    return dynamic_cast<TextureData*>(shared);
  TextureData* data = createTextureData(path);
  if (!data) return nullptr;
  lockedRegistry->addSharedResource(path.c_str(), data, TEXTURE_DATA_GROUP);
  // The registry holds the data from here on, so the returned pointer is borrowed, just like the
  // one from a successful lookup.
  data->removeReference();
  return data;
}

TextureData* ColladaTextureDataGenerator::createTextureData(const std::string& path) const {
  RenderManager* renderManager = m_writer->getRenderManager();
  if (!renderManager) return nullptr;
  Image* image = renderManager->createImage(m_image->getName().c_str());
  if (!image) return nullptr;
  image->load(path.c_str());
  // Without a slash, npos + 1 wraps to 0 and the folder is empty. Path "/tex/wood.png" leads to
  // the name "/tex/wood:TextureData".
  const std::string folder = path.substr(0, path.find_last_of('/') + 1);
  const std::string file = COLLADABU::URI::uriDecode(m_image->getImageURI().getPathFile());
  TextureData* data = renderManager->createTextureData((folder + baseName(file) + ":TextureData").c_str(),
                                                       TextureData::TEXTURE_USAGE_STATIC);
  if (data) {
    data->setImageWidth(image->getWidth());
    data->setImageHeight(image->getHeight());
    data->setImageFormat(image->getFormat());
    if (image->getData()) data->setImageData(image->getData(), 0);
  }
  image->removeReference();
  return data;
}

}  // namespace engine
}  // namespace orvane
