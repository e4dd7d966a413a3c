// Shader - one stage of GPU code as source text with its entry point; set on any thread, read on the render thread.
#pragma once

#include <memory>

#include "Engine/World/ComponentElement.h"

namespace orvane {
namespace engine {

/// A render element under the default world manager's render manager; its own update does
/// nothing: the program that holds it makes the GPU program.
class Shader : public ComponentElement {
 public:
  enum ShaderType {
    SHADER_TYPE_UNKNOWN = -1,
    SHADER_TYPE_VERTEX = 0,
    SHADER_TYPE_GEOMETRY = 1,
    SHADER_TYPE_FRAGMENT = 2,
    NUM_SHADER_TYPES
  };
  enum ShaderUpdateFlag {
    SHADER_UPDATE_FLAG_NONE = -1,
    SHADER_UPDATE_FLAG_TYPE = 0,
    SHADER_UPDATE_FLAG_SOURCE = 1,  ///< source or entry point
    NUM_SHADER_UPDATE_FLAGS
  };

  Shader(const char* name, ShaderType type);
  ~Shader() override;

  void setType(ShaderType type);
  ShaderType getType() const { return m_type; }
  /// Copies the first length characters of a non-null source and a non-null entry point; a null
  /// one keeps its old value. Bit 1 in every case.
  void setSource(const char* source, unsigned int length, const char* entryPointName);
  /// Null while unset.
  const char* getSource() const { return m_source.get(); }
  unsigned int getSourceLength() const { return m_sourceLength; }
  /// Null while unset.
  const char* getEntryPointName() const { return m_entryPointName.get(); }

  /// "SHADER_TYPE_VERTEX" ...; "SHADER_TYPE_UNKNOWN" for any other value.
  static const char* getShaderTypeName(ShaderType type);

  // ComponentElement
  void print() override;

 private:
  ShaderType m_type;
  std::unique_ptr<char[]> m_source;
  unsigned int m_sourceLength = 0;
  std::unique_ptr<char[]> m_entryPointName;
};

}  // namespace engine
}  // namespace orvane
