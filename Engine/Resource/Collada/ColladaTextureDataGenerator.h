// ColladaTextureDataGenerator - one COLLADA image as texture data shared by the world; the thread of one load.
#pragma once

#include <COLLADAFWImage.h>

#include <string>

namespace orvane {
namespace engine {

class ColladaWriter;
class TextureData;

/// Image files are decoded once per world: the texture data is kept in the world's resource registry
/// under (resolved path, "ColladaTextureData") and found there by every later document.
class ColladaTextureDataGenerator {
 public:
  ColladaTextureDataGenerator(ColladaWriter* writer, const COLLADAFW::Image* image);

  /// The registry's texture data for the image (borrowed: the registry holds it), or null without a
  /// registry or renderer. An image that does not load still gets its (empty) texture data.
  TextureData* generate();

  /// The image file: its URI's folder, after the document's folder when the URI is relative,
  /// with repeated slashes merged and "." and "folder/.." segments taken out.
  std::string resolvePath() const;
  /// The path without repeated slashes, "." segments and segments undone by "..".
  static std::string normalisePath(const std::string& path);

 private:
  TextureData* createTextureData(const std::string& path) const;

  ColladaWriter* m_writer;
  const COLLADAFW::Image* m_image;
};

}  // namespace engine
}  // namespace orvane
