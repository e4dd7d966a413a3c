// Program - shader slots, uniform maps and dump of a GPU program; setters on any thread.
#include "Engine/Render/Program.h"

#include "Engine/Render/DefaultRenderManager.h"
#include "Engine/Render/ElementDump.h"

namespace orvane {
namespace engine {

namespace {

const char* const SHADING_LANGUAGE_NAMES[] = {"SHADING_LANGUAGE_GLSL", "SHADING_LANGUAGE_CG", "SHADING_LANGUAGE_HLSL",
                                              "NUM_SHADING_LANGUAGES"};

/// The upper three rows of matrix; the fourth is the identity's.
common::Matrix4 affinePart(const common::Matrix4& matrix) {
  common::Matrix4 affine;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) affine[row][column] = matrix[row][column];
  return affine;
}

}  // namespace

Program::Program(const char* name, ShadingLanguage language)
    : ComponentElement(name, DefaultRenderManager::get()), m_language(language) {}

Program::~Program() {
  for (Shader*& shader : m_shaders) {
    if (shader) shader->removeReference();
    shader = nullptr;
  }
}

void Program::setShader(Shader::ShaderType type, Shader* shader) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  Shader* previous = m_shaders[type];
  if (shader) {
    shader->addReference();
    addChildElement(*shader);
  }
  if (previous) {
    removeChildElement(*previous);
    previous->removeReference();
  }
  m_shaders[type] = shader;
}

void Program::setAttributeIndex(const char* name, int index) {
  setEntry(m_attributeIndices, std::string(name), index, PROGRAM_UPDATE_FLAG_ATTRIBUTE_INDEX);
}

int Program::getAttributeIndex(const char* name) const {
  int index = 0;
  getEntry(m_attributeIndices, name, index);
  return index;
}

void Program::setDefaultUniformName(DefaultUniform which, const char* name) {
  setEntry(m_defaultUniformNames, which, std::string(name), PROGRAM_UPDATE_FLAG_DEFAULT_UNIFORM_NAME);
}

const char* Program::getDefaultUniformName(DefaultUniform which) const {
  // Lock: uniform lock.
  std::lock_guard<common::Mutex> uniformLock(m_uniformLock);
  auto found = m_defaultUniformNames.find(which);
  return found == m_defaultUniformNames.end() ? nullptr : found->second.c_str();
}

void Program::setUniform(const char* name, int value) {
  setEntry(m_integerUniforms, std::string(name), value, PROGRAM_UPDATE_FLAG_UNIFORM);
}

void Program::setUniform(const char* name, const common::Matrix4& value) {
  setEntry(m_matrixUniforms, std::string(name), affinePart(value), PROGRAM_UPDATE_FLAG_UNIFORM);
}

void Program::setUniform(const char* name, const common::Vector4& value) {
  setEntry(m_vectorUniforms, std::string(name), value, PROGRAM_UPDATE_FLAG_UNIFORM);
}

void Program::getUniform(const char* name, int& value) const {
  if (!getEntry(m_integerUniforms, name, value)) value = 0;
}

void Program::getUniform(const char* name, common::Matrix4& value) const {
  common::Matrix4 stored;
  if (!getEntry(m_matrixUniforms, name, stored)) return;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) value[row][column] = stored[row][column];
}

void Program::getUniform(const char* name, common::Vector4& value) const { getEntry(m_vectorUniforms, name, value); }

const char* Program::getShadingLanguageName(ShadingLanguage language) {
  const char* name = ElementDump::name(SHADING_LANGUAGE_NAMES, language);
  return *name ? name : "SHADING_LANGUAGE_NONE";
}

void Program::print() {
  ElementDump dump(14, "Program");
  dump.line("shadingLanguage", getShadingLanguageName(m_language));
  dump.write();
  for (Shader* shader : m_shaders)
    if (shader) shader->print();
}

}  // namespace engine
}  // namespace orvane
