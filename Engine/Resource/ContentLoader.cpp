// ContentLoader - loader base.
#include "Engine/Resource/ContentLoader.h"

#include "Engine/Resource/Content.h"

namespace orvane {
namespace engine {

// Base for the loaders: load makes nothing and returns null, while unload drops the caller's
// reference and ignores null content.
ContentLoader::~ContentLoader() = default;

Content* ContentLoader::load(const char*, const char*) { return nullptr; }

void ContentLoader::unload(Content* content) {
  if (content) content->removeReference();
}

}  // namespace engine
}  // namespace orvane
