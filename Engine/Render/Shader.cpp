// Shader - source text, entry point and dump of a GPU stage; setters on any thread.
#include "Engine/Render/Shader.h"

#include <cstring>
#include <mutex>

#include "Engine/Render/DefaultRenderManager.h"
#include "Engine/Render/ElementDump.h"

namespace orvane {
namespace engine {

namespace {

const char* const SHADER_TYPE_NAMES[] = {"SHADER_TYPE_VERTEX", "SHADER_TYPE_GEOMETRY", "SHADER_TYPE_FRAGMENT",
                                         "NUM_SHADER_TYPES"};

/// A zero-terminated copy of the first length characters of text.
std::unique_ptr<char[]> copyText(const char* text, size_t length) {
  std::unique_ptr<char[]> copy(new char[length + 1]);
  std::memcpy(copy.get(), text, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

Shader::Shader(const char* name, ShaderType type) : ComponentElement(name, DefaultRenderManager::get()), m_type(type) {}

Shader::~Shader() = default;

void Shader::setType(ShaderType type) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  m_type = type;
  setUpdateFlag(SHADER_UPDATE_FLAG_TYPE);
}

void Shader::setSource(const char* source, unsigned int length, const char* entryPointName) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  if (source) {
    m_source = copyText(source, length);
    m_sourceLength = length;
  }
  if (entryPointName) m_entryPointName = copyText(entryPointName, std::strlen(entryPointName));
  setUpdateFlag(SHADER_UPDATE_FLAG_SOURCE);
}

const char* Shader::getShaderTypeName(ShaderType type) {
  const char* name = ElementDump::name(SHADER_TYPE_NAMES, type);
  return *name ? name : "SHADER_TYPE_UNKNOWN";
}

void Shader::print() {
  ElementDump dump(16, "Shader");
  dump.line("type", getShaderTypeName(m_type));
  dump.value("sourceLength", m_sourceLength);
  dump.line("entryPointName", m_entryPointName ? m_entryPointName.get() : "");
  dump.write();
}

}  // namespace engine
}  // namespace orvane
