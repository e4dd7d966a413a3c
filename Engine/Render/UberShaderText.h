// UberShaderText - the embedded GLSL texts of the per-pixel lighting programs; any thread.
#pragma once

namespace orvane {
namespace engine {

/// Each stage is a header (#version and #extension, which must come first) and a body; the
/// feature defines go between the two.
class UberShaderText {
 public:
  static const char* const VERTEX_HEADER;
  static const char* const VERTEX_BODY;
  static const char* const FRAGMENT_HEADER;
  static const char* const FRAGMENT_BODY;
};

}  // namespace engine
}  // namespace orvane
