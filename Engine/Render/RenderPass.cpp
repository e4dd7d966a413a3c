// RenderPass - setters, texture-state list, program and dump of a drawing pass; setters on any thread.
#include "Engine/Render/RenderPass.h"

#include "Engine/Render/DefaultRenderManager.h"
#include "Engine/Render/ElementDump.h"

namespace orvane {
namespace engine {

namespace {

// Keeps the drawing state of one pass: colours, blending, depth, fog and the like, with a list of
// texture states and one program. The plain setters hand their field, the new value and an update
// flag to setProperty. Changes to the texture states or the program take the update lock
// themselves, keep the child links in step with the list or pointer, and then raise their flag.
// The name tables serve print, which dumps the pass and then its children. Each table is looked up
// with the bare enum value, so its entries must keep the enum's order.
const char* const COLOR_MATERIAL_NAMES[] = {"COLOR_MATERIAL_NONE", "COLOR_MATERIAL_AMBIENT", "COLOR_MATERIAL_DIFFUSE",
                                            "COLOR_MATERIAL_SPECULAR", "COLOR_MATERIAL_EMMISIVE"};
// Serves both the source and the destination factor. Positions count from 0: BLEND_FACTOR_ONE is
// 0, BLEND_FACTOR_ZERO is 1, and BLEND_FACTOR_ONE_MINUS_SOURCE_ALPHA, the last, is 9.
const char* const BLEND_FACTOR_NAMES[] = {"BLEND_FACTOR_ONE",
                                          "BLEND_FACTOR_ZERO",
                                          "BLEND_FACTOR_DEST_COLOR",
                                          "BLEND_FACTOR_SOURCE_COLOR",
                                          "BLEND_FACTOR_ONE_MINUS_DEST_COLOR",
                                          "BLEND_FACTOR_ONE_MINUS_SOURCE_COLOR",
                                          "BLEND_FACTOR_DEST_ALPHA",
                                          "BLEND_FACTOR_SOURCE_ALPHA",
                                          "BLEND_FACTOR_ONE_MINUS_DEST_ALPHA",
                                          "BLEND_FACTOR_ONE_MINUS_SOURCE_ALPHA"};
const char* const BLEND_OPERATION_NAMES[] = {"BLEND_OPERATION_ADD", "BLEND_OPERATION_SUBTRACT",
                                             "BLEND_OPERATION_REVERSE_SUBTRACT", "BLEND_OPERATION_MIN",
                                             "BLEND_OPERATION_MAX"};
// Serves both the depth and the alpha function. GREATER_EQUAL at position 6 comes before GREATER
// at 7, while LESS at 2 comes before LESS_EQUAL at 3; sorting the entries alike would swap two
// names in the dump.
const char* const COMPARE_FUNCTION_NAMES[] = {"COMPARE_FUNCTION_ALWAYS_FAIL",   "COMPARE_FUNCTION_ALWAYS_PASS",
                                              "COMPARE_FUNCTION_LESS",          "COMPARE_FUNCTION_LESS_EQUAL",
                                              "COMPARE_FUNCTION_EQUAL",         "COMPARE_FUNCTION_NOT_EQUAL",
                                              "COMPARE_FUNCTION_GREATER_EQUAL", "COMPARE_FUNCTION_GREATER"};
const char* const CULL_MODE_NAMES[] = {"CULL_MODE_NONE", "CULL_MODE_CLOCKWISE", "CULL_MODE_COUNTER_CLOCKWISE"};
const char* const SHADE_MODEL_NAMES[] = {"SHADE_MODEL_FLAT", "SHADE_MODEL_GOURAUD", "SHADE_MODEL_PHONG"};
const char* const POLYGON_MODE_NAMES[] = {"POLYGON_MODE_POINTS", "POLYGON_MODE_LINES", "POLYGON_MODE_SOLID"};
const char* const FOG_MODE_NAMES[] = {"FOG_MODE_NONE", "FOG_MODE_EXP", "FOG_MODE_EXP2", "FOG_MODE_LINEAR"};

}  // namespace

// The manager is fixed here, from DefaultRenderManager, which is why
// RenderManager::createRenderPass hands the pass out without setting one.
RenderPass::RenderPass(const char* name) : ComponentElement(name, DefaultRenderManager::get()) {}

RenderPass::~RenderPass() {
  // Gives back the reference that setProgram took; a pass that has no program holds none.
  if (m_program) m_program->removeReference();
  m_program = nullptr;
}

// The four-number form of each colour setter only builds a vector and calls the vector form, so
// field and flag are paired in a single place per colour.
void RenderPass::setAmbientColor(float r, float g, float b, float a) { setAmbientColor(common::Vector4(r, g, b, a)); }
void RenderPass::setAmbientColor(const common::Vector4& color) {
  setProperty(m_ambientColor, color, RENDER_PASS_UPDATE_FLAG_AMBIENT_COLOR);
}

void RenderPass::setDiffuseColor(float r, float g, float b, float a) { setDiffuseColor(common::Vector4(r, g, b, a)); }
void RenderPass::setDiffuseColor(const common::Vector4& color) {
  setProperty(m_diffuseColor, color, RENDER_PASS_UPDATE_FLAG_DIFFUSE_COLOR);
}

void RenderPass::setSpecularColor(float r, float g, float b, float a) { setSpecularColor(common::Vector4(r, g, b, a)); }
void RenderPass::setSpecularColor(const common::Vector4& color) {
  setProperty(m_specularColor, color, RENDER_PASS_UPDATE_FLAG_SPECULAR_COLOR);
}

void RenderPass::setReflectiveColor(float r, float g, float b, float a) {
  setReflectiveColor(common::Vector4(r, g, b, a));
}
void RenderPass::setReflectiveColor(const common::Vector4& color) {
  setProperty(m_reflectiveColor, color, RENDER_PASS_UPDATE_FLAG_REFLECTIVE_COLOR);
}

void RenderPass::setEmissiveColor(float r, float g, float b, float a) { setEmissiveColor(common::Vector4(r, g, b, a)); }
void RenderPass::setEmissiveColor(const common::Vector4& color) {
  setProperty(m_emissiveColor, color, RENDER_PASS_UPDATE_FLAG_EMISSIVE_COLOR);
}

void RenderPass::setShininess(float shininess) {
  setProperty(m_shininess, shininess, RENDER_PASS_UPDATE_FLAG_SHININESS);
}

// Enum properties take the same route as numbers and switches: the field changes through
// setProperty with a flag of its own.
void RenderPass::setColorMaterial(ColorMaterial colorMaterial) {
  setProperty(m_colorMaterial, colorMaterial, RENDER_PASS_UPDATE_FLAG_COLOR_MATERIAL);
}

void RenderPass::setPointSize(float size) { setProperty(m_pointSize, size, RENDER_PASS_UPDATE_FLAG_POINT_SIZE); }

void RenderPass::setPointAttenuationEnabled(bool enabled) {
  setProperty(m_pointAttenuationEnabled, enabled, RENDER_PASS_UPDATE_FLAG_POINT_ATTENUATION_ENABLED);
}

void RenderPass::setConstantPointAttenuation(float attenuation) {
  setProperty(m_constantPointAttenuation, attenuation, RENDER_PASS_UPDATE_FLAG_CONSTANT_POINT_ATTENUATION);
}

void RenderPass::setLinearPointAttenuation(float attenuation) {
  setProperty(m_linearPointAttenuation, attenuation, RENDER_PASS_UPDATE_FLAG_LINEAR_POINT_ATTENUATION);
}

void RenderPass::setQuadraticPointAttenuation(float attenuation) {
  setProperty(m_quadraticPointAttenuation, attenuation, RENDER_PASS_UPDATE_FLAG_QUADRATIC_POINT_ATTENUATION);
}

// Source and destination factor share one type but have separate fields and flags. A mix-up
// between them would still compile, so field and flag must be checked as a pair when editing.
void RenderPass::setSourceBlendFactor(BlendFactor factor) {
  setProperty(m_sourceBlendFactor, factor, RENDER_PASS_UPDATE_FLAG_SOURCE_BLEND_FACTOR);
}

void RenderPass::setDestBlendFactor(BlendFactor factor) {
  setProperty(m_destBlendFactor, factor, RENDER_PASS_UPDATE_FLAG_DEST_BLEND_FACTOR);
}

void RenderPass::setBlendOperation(BlendOperation operation) {
  setProperty(m_blendOperation, operation, RENDER_PASS_UPDATE_FLAG_BLEND_OPERATION);
}

// Depth testing, depth writing and the depth function are three independent properties; changing
// one leaves the other two as they were.
void RenderPass::setDepthCheckEnabled(bool enabled) {
  setProperty(m_depthCheckEnabled, enabled, RENDER_PASS_UPDATE_FLAG_DEPTH_CHECK);
}

void RenderPass::setDepthWriteEnabled(bool enabled) {
  setProperty(m_depthWriteEnabled, enabled, RENDER_PASS_UPDATE_FLAG_DEPTH_WRITE);
}

void RenderPass::setDepthFunction(CompareFunction function) {
  setProperty(m_depthFunction, function, RENDER_PASS_UPDATE_FLAG_DEPTH_FUNCTION);
}

void RenderPass::setColorWriteEnabled(bool enabled) {
  setProperty(m_colorWriteEnabled, enabled, RENDER_PASS_UPDATE_FLAG_COLOR_WRITE);
}

void RenderPass::setCullMode(CullMode mode) { setProperty(m_cullMode, mode, RENDER_PASS_UPDATE_FLAG_CULL_MODE); }

void RenderPass::setLightingEnabled(bool enabled) {
  setProperty(m_lightingEnabled, enabled, RENDER_PASS_UPDATE_FLAG_LIGHTING);
}

void RenderPass::setShadeModel(ShadeModel model) {
  setProperty(m_shadeModel, model, RENDER_PASS_UPDATE_FLAG_SHADE_MODEL);
}

void RenderPass::setPolygonMode(PolygonMode mode) {
  setProperty(m_polygonMode, mode, RENDER_PASS_UPDATE_FLAG_POLYGON_MODE);
}

void RenderPass::setFogMode(FogMode mode) { setProperty(m_fogMode, mode, RENDER_PASS_UPDATE_FLAG_FOG_MODE); }

void RenderPass::setFogStart(float start) { setProperty(m_fogStart, start, RENDER_PASS_UPDATE_FLAG_FOG_START); }

void RenderPass::setFogEnd(float end) { setProperty(m_fogEnd, end, RENDER_PASS_UPDATE_FLAG_FOG_END); }

void RenderPass::setFogDensity(float density) {
  setProperty(m_fogDensity, density, RENDER_PASS_UPDATE_FLAG_FOG_DENSITY);
}

// This is the value that RenderComponent::setPassDepthBias sets for the passes of a whole
// component; the slope-scaled bias below is kept apart from it.
void RenderPass::setConstantDepthBias(float bias) {
  setProperty(m_constantDepthBias, bias, RENDER_PASS_UPDATE_FLAG_CONSTANT_DEPTH_BIAS);
}

void RenderPass::setSlopeScaleDepthBias(float bias) {
  setProperty(m_slopeScaleDepthBias, bias, RENDER_PASS_UPDATE_FLAG_SLOPE_SCALE_DEPTH_BIAS);
}

// Uses the same CompareFunction type as the depth function, with its own field and flag.
void RenderPass::setAlphaFunction(CompareFunction function) {
  setProperty(m_alphaFunction, function, RENDER_PASS_UPDATE_FLAG_ALPHA_FUNCTION);
}

// The reference value is an unsigned char, so it ranges from 0 to 255; a larger integer passed in
// wraps, 256 becoming 0.
void RenderPass::setAlphaValue(unsigned char value) {
  setProperty(m_alphaValue, value, RENDER_PASS_UPDATE_FLAG_ALPHA_VALUE);
}

void RenderPass::setAlphaToCoverageEnabled(bool enabled) {
  setProperty(m_alphaToCoverageEnabled, enabled, RENDER_PASS_UPDATE_FLAG_ALPHA_TO_COVERAGE);
}

void RenderPass::setNormalizeEnabled(bool enabled) {
  setProperty(m_normalizeEnabled, enabled, RENDER_PASS_UPDATE_FLAG_NORMALIZE);
}

void RenderPass::setFogColor(float r, float g, float b, float a) { setFogColor(common::Vector4(r, g, b, a)); }
void RenderPass::setFogColor(const common::Vector4& color) {
  setProperty(m_fogColor, color, RENDER_PASS_UPDATE_FLAG_FOG_COLOR);
}

// The state must not be null, since it is dereferenced for the child link. The update lock is held
// throughout, so list, child link and flag change as one step for others that take that lock.
void RenderPass::addTextureState(TextureState* state, unsigned int index) {
  // Lock: update lock, then the list's lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  {
    // The list is its own lock. It is held for the insertion alone and released before the child
    // link is made.
    std::lock_guard<common::Mutex> listLock(m_textureStates);
    m_textureStates.insert(state, index);
  }
  addChildElement(*state);
  setUpdateFlag(RENDER_PASS_UPDATE_FLAG_TEXTURE_STATE_ADDED);
}

// Finds the state's position and leaves the rest to the removal by index. A state that is not in
// the list changes nothing and raises no flag. If a state is in the list twice, one call removes
// one entry.
void RenderPass::removeTextureState(TextureState* state) {
  // Lock: update lock (recursive: the removal by index takes it again).
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  // The update lock is already held here and stays held until the removal is done. As the methods
  // that change the list here take it too, the index found cannot go stale in between.
  unsigned int index = m_textureStates.indexOf(state);
  // The list reports a missing entry as -1 converted to unsigned, 0xFFFFFFFF with 32 bits. The
  // qualified call runs this class's version even if a subclass overrides the removal by index.
  if (index != static_cast<unsigned>(-1)) RenderPass::removeTextureStateAtIndex(index);
}

// The index must lie in the list, because the entry found there is dereferenced without a check.
void RenderPass::removeTextureStateAtIndex(unsigned int index) {
  // Lock: update lock, then the list's lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  // Must come before removeAt, while the index still names the right state. With A, B, C and index
  // 1 this unlinks B; after the removal, index 1 would be C.
  removeChildElement(*m_textureStates.get(index));
  {
    std::lock_guard<common::Mutex> listLock(m_textureStates);
    m_textureStates.removeAt(index);
  }
  // Raised last, when child link and list both reflect the removal, and still under the update
  // lock.
  setUpdateFlag(RENDER_PASS_UPDATE_FLAG_TEXTURE_STATE_REMOVED);
}

// Replaces the program, or clears it when given null. The pass holds one reference to its program
// from here until the next call or its destruction. The flag is raised in every case, even when
// the same program is set again.
void RenderPass::setProgram(Program* program) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  Program* previous = m_program;
  if (program) {
    // The new reference is taken before the old one is dropped. If the same program is set again
    // and the pass holds its only reference, the count goes 1, 2, 1; the other order would reach 0
    // and could destroy the program while it is still needed.
    program->addReference();
    addChildElement(*program);
  }
  if (previous) {
    // The child link goes first, because dropping the reference may destroy the previous program
    // and it could then no longer be passed on.
    removeChildElement(*previous);
    previous->removeReference();
  }
  m_program = program;
  setUpdateFlag(RENDER_PASS_UPDATE_FLAG_PROGRAM);
}

// This and the lookups below pair each enum type with its table; print uses them so that the dump
// shows names instead of numbers.
const char* RenderPass::getColorMaterialName(ColorMaterial value) {
  return ElementDump::name(COLOR_MATERIAL_NAMES, value);
}
const char* RenderPass::getBlendFactorName(BlendFactor value) { return ElementDump::name(BLEND_FACTOR_NAMES, value); }
const char* RenderPass::getBlendOperationName(BlendOperation value) {
  return ElementDump::name(BLEND_OPERATION_NAMES, value);
}
const char* RenderPass::getCompareFunctionName(CompareFunction value) {
  // One lookup for two properties: print calls it for the depth function and for the alpha
  // function.
  return ElementDump::name(COMPARE_FUNCTION_NAMES, value);
}
const char* RenderPass::getCullModeName(CullMode value) { return ElementDump::name(CULL_MODE_NAMES, value); }
const char* RenderPass::getShadeModelName(ShadeModel value) { return ElementDump::name(SHADE_MODEL_NAMES, value); }
const char* RenderPass::getPolygonModeName(PolygonMode value) { return ElementDump::name(POLYGON_MODE_NAMES, value); }
const char* RenderPass::getFogModeName(FogMode value) { return ElementDump::name(FOG_MODE_NAMES, value); }

// Collects the pass's own values first, enums by name through line and the others through value,
// and then lets the children print themselves.
void RenderPass::print() {
  ElementDump dump(12, "RenderPass");
  dump.line("colorMaterial", getColorMaterialName(m_colorMaterial));
  dump.value("emissiveColor", m_emissiveColor);
  dump.value("ambientColor", m_ambientColor);
  dump.value("diffuseColor", m_diffuseColor);
  dump.value("specularColor", m_specularColor);
  dump.value("shininess", m_shininess);
  dump.value("pointSize", m_pointSize);
  dump.value("isPointAttenuationEnabled", m_pointAttenuationEnabled);
  dump.value("constantPointAttenuation", m_constantPointAttenuation);
  dump.value("linearPointAttenuation", m_linearPointAttenuation);
  dump.value("quadraticPointAttenuation", m_quadraticPointAttenuation);
  dump.line("sourceBlendFactor", getBlendFactorName(m_sourceBlendFactor));
  dump.line("destBlendFactor", getBlendFactorName(m_destBlendFactor));
  dump.line("blendOperation", getBlendOperationName(m_blendOperation));
  dump.value("isDepthCheckEnabled", m_depthCheckEnabled);
  dump.value("isDepthWriteEnabled", m_depthWriteEnabled);
  dump.line("depthFunction", getCompareFunctionName(m_depthFunction));
  dump.value("isColorWriteEnabled", m_colorWriteEnabled);
  dump.line("cullMode", getCullModeName(m_cullMode));
  dump.value("isLightingEnabled", m_lightingEnabled);
  dump.line("shadeModel", getShadeModelName(m_shadeModel));
  dump.line("polgonMode", getPolygonModeName(m_polygonMode));
  dump.line("fogMode", getFogModeName(m_fogMode));
  dump.value("fogColor", m_fogColor);
  dump.value("fogStart", m_fogStart);
  dump.value("fogEnd", m_fogEnd);
  dump.value("fogDensity", m_fogDensity);
  dump.value("constantDepthBias", m_constantDepthBias);
  dump.value("slopeScaleDepthBias", m_slopeScaleDepthBias);
  dump.line("alphaFunction", getCompareFunctionName(m_alphaFunction));
  // Widened so that it is dumped as a number; an unsigned char of 65 could otherwise come out as
  // the letter A.
  dump.value("alphaValue", static_cast<unsigned>(m_alphaValue));
  dump.value("isAlphaToCoverageEnabled", m_alphaToCoverageEnabled);
  dump.value("isNormalizeEnabled", m_normalizeEnabled);
  // Written before the children print, so that the pass's own block comes ahead of theirs.
  dump.write();
  // The texture states follow in list order, so the dump also shows the order that the insertion
  // indices produced.
  for (TextureState* state : m_textureStates) state->print();
  // A pass may have no program, in which case the dump ends with the texture states.
  if (m_program) m_program->print();
}

}  // namespace engine
}  // namespace orvane
