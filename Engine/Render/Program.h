// Program - up to one shader per stage with the uniforms and attribute indices fed into them; set on any thread,
// read on the render thread.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "Engine/Render/Shader.h"
#include "Engine/World/ComponentElement.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

class RenderManager;
class ResourceRegistry;

/// A render element under the default world manager's render manager. Holds one reference on each
/// of its shaders, which are its child elements. Names are copied and keyed by their text.
/// Lock order: the update lock, then the uniform lock.
class Program : public ComponentElement {
 public:
  enum ShadingLanguage {
    SHADING_LANGUAGE_NONE = -1,
    SHADING_LANGUAGE_GLSL = 0,
    SHADING_LANGUAGE_CG = 1,
    SHADING_LANGUAGE_HLSL = 2,
    NUM_SHADING_LANGUAGES
  };
  /// Values the back end binds to the renderer's automatic constants.
  enum DefaultUniform {
    DEFAULT_UNIFORM_NONE = -1,
    DEFAULT_UNIFORM_WORLD_MATRIX = 0,
    DEFAULT_UNIFORM_MODEL_VIEW_MATRIX = 1,
    DEFAULT_UNIFORM_MODEL_VIEW_PROJECTION_MATRIX = 2,
    DEFAULT_UNIFORM_NORMAL_MATRIX = 3,
    DEFAULT_UNIFORM_LIGHT_COLOR_DIFFUSE = 4,
    DEFAULT_UNIFORM_LIGHT_COLOR_SPECULAR = 5,
    DEFAULT_UNIFORM_LIGHT_POSITION = 6,
    DEFAULT_UNIFORM_LIGHT_ATTENUATION = 7,
    DEFAULT_UNIFORM_SPOT_DIRECTION = 8,
    DEFAULT_UNIFORM_SPOT_PARAMETERS = 9,
    DEFAULT_UNIFORM_LIGHT_COUNT = 10,
    DEFAULT_UNIFORM_DIFFUSE_COLOR = 11,
    DEFAULT_UNIFORM_SPECULAR_COLOR = 12,
    DEFAULT_UNIFORM_EMISSIVE_COLOR = 13,
    DEFAULT_UNIFORM_SHININESS = 14,
    NUM_DEFAULT_UNIFORMS
  };
  enum ProgramUpdateFlag {
    PROGRAM_UPDATE_FLAG_NONE = -1,
    PROGRAM_UPDATE_FLAG_ATTRIBUTE_INDEX = 0,
    PROGRAM_UPDATE_FLAG_DEFAULT_UNIFORM_NAME = 1,
    PROGRAM_UPDATE_FLAG_UNIFORM = 2,
    NUM_PROGRAM_UPDATE_FLAGS
  };

  Program(const char* name, ShadingLanguage language);
  /// Drops the shader references.
  ~Program() override;

  /// The slot type takes shader (a reference, a child); the previous one is released. No bit.
  virtual void setShader(Shader::ShaderType type, Shader* shader);
  virtual Shader* getShader(Shader::ShaderType type) const { return m_shaders[type]; }
  virtual ShadingLanguage getShadingLanguage() const { return m_language; }
  virtual void setAttributeIndex(const char* name, int index);
  /// 0 for a name never set.
  virtual int getAttributeIndex(const char* name) const;
  virtual void setDefaultUniformName(DefaultUniform which, const char* name);
  /// Null when unset; valid while the program lives and the name is not set again.
  virtual const char* getDefaultUniformName(DefaultUniform which) const;
  virtual void setUniform(const char* name, int value);
  /// Stores the upper three rows (an affine transform).
  virtual void setUniform(const char* name, const common::Matrix4& value);
  virtual void setUniform(const char* name, const common::Vector4& value);
  /// 0 for a name never set.
  virtual void getUniform(const char* name, int& value) const;
  /// Writes the stored three rows into value; unchanged for a name never set.
  virtual void getUniform(const char* name, common::Matrix4& value) const;
  /// Unchanged for a name never set.
  virtual void getUniform(const char* name, common::Vector4& value) const;

  static const char* getShadingLanguageName(ShadingLanguage language);

  /// A new GLSL program "UberShader:Program" (one reference for the caller) for per-pixel lighting
  /// with the chosen maps (a unit below 0: none) and features, or null when nothing is chosen or
  /// there is no default world. Its two shaders are shared per feature key through group "Shaders"
  /// of the default world's resource registry, under the registry's lock. Touches no OGRE object.
  static Program* createUberShader(int diffuseMapUnit, int specularMapUnit, int emissionMapUnit, int normalMapUnit,
                                   int reflectionMapUnit, int opacityMapUnit, bool useDiffuseMapAlpha, bool useParallax,
                                   bool useSpotlight, bool useShadows, bool useCorrectLighting, bool useLeftHandedTbn);

  // ComponentElement
  /// The program, then each present shader in stage order.
  void print() override;

 protected:
  using AttributeIndices = std::map<std::string, int>;
  using DefaultUniformNames = std::map<DefaultUniform, std::string>;
  using VectorUniforms = std::map<std::string, common::Vector4>;
  using MatrixUniforms = std::map<std::string, common::Matrix4>;
  using IntegerUniforms = std::map<std::string, int>;

  /// Guards the five maps; readers hold it while they read.
  common::Mutex& getUniformLock() const { return m_uniformLock; }
  const DefaultUniformNames& getDefaultUniformNames() const { return m_defaultUniformNames; }
  const VectorUniforms& getVectorUniforms() const { return m_vectorUniforms; }
  const MatrixUniforms& getMatrixUniforms() const { return m_matrixUniforms; }
  const IntegerUniforms& getIntegerUniforms() const { return m_integerUniforms; }

 private:
  /// Sets the key's shared shaders on program, or releases it and returns null.
  static Program* attachUberShaders(Program* program, RenderManager& manager, ResourceRegistry* registry,
                                    const std::string& key, const std::string& defines);
  /// Under the update lock, then the uniform lock: map[key] = value and flag.
  template <class Map, class Key, class Value>
  void setEntry(Map& map, const Key& key, const Value& value, ProgramUpdateFlag flag) {
    // Lock: update lock, then uniform lock.
    std::lock_guard<common::Mutex> updateLock(getUpdateLock());
    std::lock_guard<common::Mutex> uniformLock(m_uniformLock);
    map[key] = value;
    setUpdateFlag(flag);
  }
  /// Under the uniform lock: value = map[key] when present; returns whether it was.
  template <class Map, class Value>
  bool getEntry(const Map& map, const char* key, Value& value) const {
    // Lock: uniform lock.
    std::lock_guard<common::Mutex> uniformLock(m_uniformLock);
    auto found = map.find(key);
    if (found == map.end()) return false;
    value = found->second;
    return true;
  }

  ShadingLanguage m_language;
  Shader* m_shaders[Shader::NUM_SHADER_TYPES] = {nullptr, nullptr, nullptr};
  AttributeIndices m_attributeIndices;
  DefaultUniformNames m_defaultUniformNames;
  VectorUniforms m_vectorUniforms;
  MatrixUniforms m_matrixUniforms;
  IntegerUniforms m_integerUniforms;
  mutable common::Mutex m_uniformLock;
};

}  // namespace engine
}  // namespace orvane
