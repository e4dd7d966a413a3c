// Program - shader slots, uniform maps and dump of a GPU program; setters on any thread.
#include "Engine/Render/Program.h"

#include <algorithm>
#include <string>

#include "Engine/Render/DefaultRenderManager.h"
#include "Engine/Render/ElementDump.h"
#include "Engine/Render/UberShaderText.h"
#include "Engine/Resource/ResourceRegistry.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

namespace {

// Value setters copy into a map under the update and uniform locks and raise an update flag;
// getters search the same maps under the uniform lock alone. Shader slots go through setShader,
// which moves a reference and the child link under the update lock. createUberShader builds on
// both: it turns its arguments into a block of defines and a letter key, stores the map units as
// integer uniforms, then has attachUberShaders find or make the key's two shaders in the resource
// registry and put them in the slots.
const char* const SHADING_LANGUAGE_NAMES[] = {"SHADING_LANGUAGE_GLSL", "SHADING_LANGUAGE_CG", "SHADING_LANGUAGE_HLSL",
                                              "NUM_SHADING_LANGUAGES"};

/// The upper three rows of matrix; the fourth is the identity's.
common::Matrix4 affinePart(const common::Matrix4& matrix) {
  // Must start as the identity: the loops never write row 3.
  common::Matrix4 affine;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) affine[row][column] = matrix[row][column];
  return affine;
}

const char* const UBER_SHADER_GROUP = "Shaders";

// Indexed by DefaultUniform, so the order must follow that enum: entry 6 is "lightPosition" for
// DEFAULT_UNIFORM_LIGHT_POSITION. Entry 0, the world matrix, has no name here.
const char* const UBER_SHADER_UNIFORM_NAMES[] = {
    nullptr,          "modelViewMatrix",   "modelViewProjectionMatrix",
    "normalMatrix",   "lightColorDiffuse", "lightColorSpecular",
    "lightPosition",  "lightAttenuation",  "spotDirection",
    "spotParameters", "lightCount",        "diffuseColor",
    "specularColor",  "emissiveColor",     "shininess",
};

/// One row of the feature table: its key letter (0: none), define and map uniform (null: none).
struct UberShaderFeature {
  bool chosen;
  char letter;
  const char* define;
  const char* uniform;
  int unit;
};

/// The shared shader of name, made from text when the registry has none; the caller holds the
/// registry's lock. Null when the name holds something else.
Shader* findOrCreateShader(RenderManager& manager, ResourceRegistry& registry, const std::string& name,
                           Shader::ShaderType type, const std::string& text) {
  common::ReferenceObject* resource = registry.getSharedResource(name.c_str(), UBER_SHADER_GROUP);
  if (resource) {
    auto* shader = dynamic_cast<Shader*>(resource);
    if (!shader)
      common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Resource '%s' of group '%s' is not a shader.\n", name.c_str(),
                         UBER_SHADER_GROUP);
    return shader;
  }
  Shader* shader = manager.createShader(name.c_str(), type);
  if (!shader) return nullptr;
  shader->setSource(text.c_str(), static_cast<unsigned>(text.size()), "main");
  registry.addSharedResource(name.c_str(), shader, UBER_SHADER_GROUP);
  // Gives back the creation reference. From here the code counts on the registry's entry to keep
  // the shader alive, so the caller gets a borrowed pointer and must take its own reference before
  // unlocking.
  shader->removeReference();
  return shader;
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

// type indexes the slot array directly, so it must be a real stage. A null shader empties the
// slot.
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
  // A miss leaves this 0 in place, so a name set to 0 and one never set look the same to the
  // caller.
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
  // Searched here rather than through getEntry because the result points into the map's own
  // string, not a copy. Map nodes stay put, so setting other names does not disturb it.
  auto found = m_defaultUniformNames.find(which);
  return found == m_defaultUniformNames.end() ? nullptr : found->second.c_str();
}

void Program::setUniform(const char* name, int value) {
  setEntry(m_integerUniforms, std::string(name), value, PROGRAM_UPDATE_FLAG_UNIFORM);
}

void Program::setUniform(const char* name, const common::Matrix4& value) {
  // The last row is lost before storing: a projection whose fourth row is (0, 0, -1, 0) is kept
  // with (0, 0, 0, 1).
  setEntry(m_matrixUniforms, std::string(name), affinePart(value), PROGRAM_UPDATE_FLAG_UNIFORM);
}

void Program::setUniform(const char* name, const common::Vector4& value) {
  setEntry(m_vectorUniforms, std::string(name), value, PROGRAM_UPDATE_FLAG_UNIFORM);
}

void Program::getUniform(const char* name, int& value) const {
  if (!getEntry(m_integerUniforms, name, value)) value = 0;
}

void Program::getUniform(const char* name, common::Matrix4& value) const {
  // Read into a temporary so that the caller's fourth row survives; copying straight into value
  // would overwrite it.
  common::Matrix4 stored;
  if (!getEntry(m_matrixUniforms, name, stored)) return;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) value[row][column] = stored[row][column];
}

void Program::getUniform(const char* name, common::Vector4& value) const { getEntry(m_vectorUniforms, name, value); }

const char* Program::getShadingLanguageName(ShadingLanguage language) {
  const char* name = ElementDump::name(SHADING_LANGUAGE_NAMES, language);
  // An empty name from the lookup means no language.
  return *name ? name : "SHADING_LANGUAGE_NONE";
}

Program* Program::createUberShader(int diffuseMapUnit, int specularMapUnit, int emissionMapUnit, int normalMapUnit,
                                   int reflectionMapUnit, int opacityMapUnit, bool useDiffuseMapAlpha, bool useParallax,
                                   bool useSpotlight, bool useShadows, bool useCorrectLighting, bool useLeftHandedTbn) {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  RenderManager* manager = world ? world->getRenderManager() : nullptr;
  Program* program = manager ? manager->createProgram("UberShader:Program", SHADING_LANGUAGE_GLSL) : nullptr;
  if (!program) return nullptr;
  // Starts at 1 to skip the null entry, from which setDefaultUniformName could not build a string.
  for (int which = DEFAULT_UNIFORM_MODEL_VIEW_MATRIX; which < NUM_DEFAULT_UNIFORMS; ++which)
    program->setDefaultUniformName(static_cast<DefaultUniform>(which), UBER_SHADER_UNIFORM_NAMES[which]);

  // Normal mapping counts only with correct lighting. Without it a normal map unit adds no define,
  // letter or uniform, and parallax falls away too.
  const bool normalMap = useCorrectLighting && normalMapUnit >= 0;
  // Each set of defines must give its own key, or different sources would share one shader name.
  // Correct lighting needs no letter because its absence adds 'f'.
  const UberShaderFeature features[] = {
      {diffuseMapUnit >= 0, 'd', "#define USE_DIFFUSE_MAP\n", "diffuseMap", diffuseMapUnit},
      {diffuseMapUnit >= 0 && useDiffuseMapAlpha, 'a', "#define USE_DIFFUSE_MAP_ALPHA\n", nullptr, 0},
      {specularMapUnit >= 0, 's', "#define USE_SPECULAR_MAP\n", "specularMap", specularMapUnit},
      {emissionMapUnit >= 0, 'e', "#define USE_EMISSION_MAP\n", "emissionMap", emissionMapUnit},
      {reflectionMapUnit >= 0, 'r', "#define USE_REFLECTION_MAP\n", "reflectionMap", reflectionMapUnit},
      {opacityMapUnit >= 0, 'o', "#define USE_OPACITY_MAP\n", "opacityMap", opacityMapUnit},
      {useShadows, 'b', "#define USE_SHADOWS\n", nullptr, 0},
      {useCorrectLighting, 0, "#define USE_CORRECT_LIGHTING\n", nullptr, 0},
      {normalMap, 'n', "#define USE_NORMAL_MAP\n", "normalMap", normalMapUnit},
      {normalMap && useParallax, 'p', "#define USE_PARALLAX\n", nullptr, 0},
      {useCorrectLighting && useSpotlight, 'l', "#define USE_SPOTLIGHT\n", nullptr, 0},
      {!useCorrectLighting, 'f', nullptr, nullptr, 0},
      {useLeftHandedTbn, 't', "#define USE_LEFT_HANDED_TBN\n", nullptr, 0},
  };
  std::string defines;
  std::string key;
  for (const UberShaderFeature& feature : features) {
    if (!feature.chosen) continue;
    if (feature.define) defines += feature.define;
    if (feature.letter) key += feature.letter;
    // Units are uniforms of this program and stay out of the key, so programs that differ only in
    // units share their shaders.
    if (feature.uniform) program->setUniform(feature.uniform, feature.unit);
  }
  // Happens when correct lighting is on and no other row is chosen; without it 'f' is always in
  // the key.
  if (key.empty()) {
    program->removeReference();
    return nullptr;
  }
  // Makes the key independent of the row order. Diffuse, specular and normal maps with correct
  // lighting collect "dsn", which becomes "dns" and names "UberShader:dns:VertexShader".
  std::sort(key.begin(), key.end());
  // The line directive restarts numbering after the defines, so compile messages count from the
  // shader body however many features are chosen.
  defines += "bool use_" + key + "() { return true; }\n#line 0\n";
  return attachUberShaders(program, *manager, world->getResourceRegistry(), key, defines);
}

Program* Program::attachUberShaders(Program* program, RenderManager& manager, ResourceRegistry* registry,
                                    const std::string& key, const std::string& defines) {
  // Lock: the resource registry, from the first lookup to the second registration.
  ResourceRegistry::LockedPtr locked = ResourceRegistry::getLockedPtr(registry);
  // Held until return, the registry lock covers the borrowed shaders until setShader has
  // referenced them. setShader takes the program's update lock inside it, so the order is registry
  // first, then program.
  Shader* vertex =
      locked ? findOrCreateShader(manager, *locked, "UberShader:" + key + ":VertexShader", Shader::SHADER_TYPE_VERTEX,
                                  UberShaderText::VERTEX_HEADER + defines + UberShaderText::VERTEX_BODY)
             : nullptr;
  Shader* fragment =
      locked
          ? findOrCreateShader(manager, *locked, "UberShader:" + key + ":FragmentShader", Shader::SHADER_TYPE_FRAGMENT,
                               UberShaderText::FRAGMENT_HEADER + defines + UberShaderText::FRAGMENT_BODY)
          : nullptr;
  // Also reached when the registry could not be locked. A vertex shader registered before the
  // fragment one failed stays in the registry for later calls.
  if (!vertex || !fragment) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "UberShader:%s: no shaders to share; no program.\n", key.c_str());
    program->removeReference();
    return nullptr;
  }
  program->setShader(Shader::SHADER_TYPE_VERTEX, vertex);
  program->setShader(Shader::SHADER_TYPE_FRAGMENT, fragment);
  return program;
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
