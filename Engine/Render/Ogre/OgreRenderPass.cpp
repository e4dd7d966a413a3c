// OgreRenderPass - the state of a render pass applied to its OGRE passes, its texture units and GPU programs; render
// thread.
#include "Engine/Render/Ogre/OgreRenderPass.h"

#include <Ogre.h>

#include <algorithm>
#include <utility>

#include "Engine/Render/Ogre/OgreProgram.h"
#include "Engine/Render/Ogre/OgreShader.h"
#include "Engine/Render/Ogre/OgreTextureState.h"
#include "Engine/Render/Ogre/OgreUpdateGuard.h"

namespace orvane {
namespace engine {

namespace {

/// An enumeration value as the index of a table of OGRE values of the same order; -1 outside.
template <class Ogre, size_t N>
Ogre mapValue(const Ogre (&table)[N], int value) {
  // The sign is tested before the cast to size_t, which would turn a negative value into a huge
  // one. With a four-entry table, 3 gives the last entry, while 4 and -2 both give -1 cast to the
  // OGRE type, which callers pass on unchecked.
  return value >= 0 && static_cast<size_t>(value) < N ? table[value] : static_cast<Ogre>(-1);
}

// The components go over in order: x is red, y green, z blue and w alpha.
Ogre::ColourValue toColour(const common::Vector4& color) {
  return Ogre::ColourValue(color.x, color.y, color.z, color.w);
}

// Tests the bits from first to last, both included. Callers name just the two ends of a group, so
// the flags of a group have to stay next to each other in their enumeration; a flag moved out of
// the range would no longer trigger the group's update.
bool any(const ComponentElement::UpdateFlags& flags, int first, int last) {
  for (int bit = first; bit <= last; ++bit)
    if (flags[bit]) return true;
  return false;
}

}  // namespace

OgreRenderPass::OgreRenderPass(const char* name) : RenderPass(name) {}

OgreRenderPass::~OgreRenderPass() = default;

// OGRE passes.

void OgreRenderPass::addOgrePass(Ogre::Pass* pass) {
  // Lock: pass mutex.
  std::lock_guard<std::mutex> passLock(m_passMutex);
  // A pass already held is left as it is: its state is not applied again and the list keeps one
  // entry per pass, which lets removeOgrePass stop at the first match.
  if (std::find(m_ogrePasses.begin(), m_ogrePasses.end(), pass) != m_ogrePasses.end()) return;
  // With every bit set, each property is written whether or not it changed, because a new OGRE
  // pass still has OGRE's defaults. updateOgrePass does not look at the texture-state bits, so the
  // units are made separately below.
  updateOgrePass(pass, UpdateFlags().set());
  m_ogrePasses.push_back(pass);
  addMissingTextureUnits(pass);
}

// A pass that is not held returns early, before the texture states are searched. The OGRE pass
// itself is not changed: its units stay on it and just the states' pointers to them are dropped.
void OgreRenderPass::removeOgrePass(Ogre::Pass* pass) {
  // Lock: pass mutex.
  std::lock_guard<std::mutex> passLock(m_passMutex);
  auto found = std::find(m_ogrePasses.begin(), m_ogrePasses.end(), pass);
  if (found == m_ogrePasses.end()) return;
  m_ogrePasses.erase(found);
  // The units go with the OGRE pass: their states must not keep them.
  for (unsigned int i = 0; i < getNumTextureStates(); ++i)
    if (auto* state = dynamic_cast<OgreTextureState*>(getTextureState(i)))
      if (Ogre::TextureUnitState* unit = state->findTextureUnitState(pass)) state->removeOgreTextureUnitState(unit);
}

std::vector<Ogre::Pass*> OgreRenderPass::getOgrePasses() {
  // Lock: pass mutex.
  std::lock_guard<std::mutex> passLock(m_passMutex);
  // The list is copied while the mutex is held, so passes added or removed later do not show in
  // the caller's copy.
  return m_ogrePasses;
}

// Properties are written first, then the queued texture-state changes. The queue is drained just
// when an added or removed bit is set; otherwise the operations wait in it for a later update.
void OgreRenderPass::updateImpl(const UpdateFlags& flags) {
  // Lock: pass mutex.
  std::lock_guard<std::mutex> passLock(m_passMutex);
  OgreUpdateGuard::run(getName(), [&] {
    for (Ogre::Pass* pass : m_ogrePasses) updateOgrePass(pass, flags);
    if (flags[RENDER_PASS_UPDATE_FLAG_TEXTURE_STATE_ADDED] || flags[RENDER_PASS_UPDATE_FLAG_TEXTURE_STATE_REMOVED])
      applyTextureStateOps();
  });
}

// Texture-state changes.

void OgreRenderPass::pushTextureStateOp(TextureState* state, bool add, unsigned int index) {
  // The reference that comes with creation is given up after the push. From then on the queue
  // alone decides how long the operation lives, so op must not be used past that point.
  TextureStateOp* op = new TextureStateOp(state, add, index);
  {
    // Lock: texture-state operation queue.
    std::lock_guard<common::Mutex> queueLock(m_textureStateOps);
    m_textureStateOps.push(op);
  }
  op->removeReference();
}

void OgreRenderPass::addTextureState(TextureState* state, unsigned int index) {
  // Queued before the base class changes its list, so an update that follows the change finds the
  // operation waiting.
  pushTextureStateOp(state, true, index);
  RenderPass::addTextureState(state, index);
}

void OgreRenderPass::removeTextureState(TextureState* state) {
  // Lock: update lock, so that the index stays the state's until it is removed.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  // An unknown state gives -1 and the call does nothing. The qualified call below skips virtual
  // dispatch and takes the update lock a second time on this thread, which is why that lock has to
  // be recursive.
  unsigned int index = getTextureStateList().indexOf(state);
  if (index != static_cast<unsigned>(-1)) OgreRenderPass::removeTextureStateAtIndex(index);
}

void OgreRenderPass::removeTextureStateAtIndex(unsigned int index) {
  // Lock: update lock (recursive).
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  // The state is read from the list before the base class removes it; afterwards the index would
  // name the next state or none.
  pushTextureStateOp(getTextureState(index), false, index);
  RenderPass::removeTextureStateAtIndex(index);
}

// The swap puts the queued operations on the side that is drained here, so other threads can go on
// pushing while OGRE is being changed. Operations pushed after the swap wait for the next call.
// They are applied in the order queued, so an add followed by a remove of one state leaves no
// unit.
void OgreRenderPass::applyTextureStateOps() {
  {
    // Lock: texture-state operation queue, for the swap only.
    std::lock_guard<common::Mutex> queueLock(m_textureStateOps);
    m_textureStateOps.swap();
  }
  while (!m_textureStateOps.isEmpty()) {
    // op refers into the front entry, so the pop has to come last. A state of another class is
    // skipped, but its operation is still popped, or the loop would not end.
    const TextureStateOp& op = *m_textureStateOps.getFront();
    if (auto* state = dynamic_cast<OgreTextureState*>(op.getElement()))
      for (Ogre::Pass* pass : m_ogrePasses) op.isAdd() ? addTextureUnit(pass, *state) : removeTextureUnit(pass, *state);
    m_textureStateOps.pop();
  }
}

// Brings a newly added pass level with the current list of states. An add operation still queued
// for one of them later finds the unit made here and leaves this pass alone.
void OgreRenderPass::addMissingTextureUnits(Ogre::Pass* pass) {
  for (unsigned int i = 0; i < getNumTextureStates(); ++i)
    if (auto* state = dynamic_cast<OgreTextureState*>(getTextureState(i))) addTextureUnit(pass, *state);
}

void OgreRenderPass::addTextureUnit(Ogre::Pass* pass, OgreTextureState& state) {
  // One unit per state and pass: a state can arrive both through the list and through a queued
  // operation.
  if (state.findTextureUnitState(pass)) return;
  // OGRE appends the new unit to the pass, so units stand in the order they were made. The state
  // is told of the unit last, and from then on findTextureUnitState returns it for this pass.
  Ogre::TextureUnitState* unit = pass->createTextureUnitState();
  unit->setName(state.getName());
  state.addOgreTextureUnitState(unit);
}

void OgreRenderPass::removeTextureUnit(Ogre::Pass* pass, OgreTextureState& state) {
  // Without a unit on this pass there is nothing to undo, for instance when the pass was added
  // after the state had left the list.
  Ogre::TextureUnitState* unit = state.findTextureUnitState(pass);
  if (!unit) return;
  // The state forgets the unit first, because removing it from the pass destroys it and would
  // leave the state with a dangling pointer.
  state.removeOgreTextureUnitState(unit);
  // OGRE removes units by index, so the pointer is searched for. The loop ends right after the
  // removal, as unit no longer exists and the later indices have moved down by one.
  for (unsigned short i = 0; i < pass->getNumTextureUnitStates(); ++i)
    if (pass->getTextureUnitState(i) == unit) {
      pass->removeTextureUnitState(i);
      return;
    }
}

// Properties.

void OgreRenderPass::updateOgrePass(Ogre::Pass* pass, const UpdateFlags& flags) {
  if (!pass) return;
  if (flags[UPDATE_FLAG_NAME_CHANGED]) pass->setName(getName());
  updateColors(pass, flags);
  bindProgram(pass, flags);
  updateBlendingAndDepth(pass, flags);
  updateRasterState(pass, flags);
}

// Ambient and emissive are passed as three numbers, so their w is not used; diffuse and specular
// go through toColour and keep w as alpha.
void OgreRenderPass::updateColors(Ogre::Pass* pass, const UpdateFlags& flags) {
  if (flags[RENDER_PASS_UPDATE_FLAG_AMBIENT_COLOR])
    pass->setAmbient(getAmbientColor().x, getAmbientColor().y, getAmbientColor().z);
  if (flags[RENDER_PASS_UPDATE_FLAG_DIFFUSE_COLOR]) pass->setDiffuse(toColour(getDiffuseColor()));
  if (flags[RENDER_PASS_UPDATE_FLAG_SPECULAR_COLOR]) pass->setSpecular(toColour(getSpecularColor()));
  if (flags[RENDER_PASS_UPDATE_FLAG_EMISSIVE_COLOR])
    pass->setSelfIllumination(getEmissiveColor().x, getEmissiveColor().y, getEmissiveColor().z);
  if (flags[RENDER_PASS_UPDATE_FLAG_SHININESS]) pass->setShininess(getShininess());
  if (flags[RENDER_PASS_UPDATE_FLAG_COLOR_MATERIAL])
    pass->setVertexColourTracking(getOgreColorMaterial(getColorMaterial()));
  if (flags[RENDER_PASS_UPDATE_FLAG_POINT_SIZE]) pass->setPointSize(getPointSize());
  // OGRE takes the switch and the three factors in one call, so a change to one of them sends all
  // four.
  if (any(flags, RENDER_PASS_UPDATE_FLAG_POINT_ATTENUATION_ENABLED,
          RENDER_PASS_UPDATE_FLAG_QUADRATIC_POINT_ATTENUATION))
    pass->setPointAttenuation(isPointAttenuationEnabled(), getConstantPointAttenuation(), getLinearPointAttenuation(),
                              getQuadraticPointAttenuation());
}

void OgreRenderPass::bindProgram(Ogre::Pass* pass, const UpdateFlags& flags) {
  // Null when no program is set or when it is not an OGRE one; the pass then keeps whatever
  // programs it has.
  auto* program = dynamic_cast<OgreProgram*>(getProgram());
  if (!program || !flags[RENDER_PASS_UPDATE_FLAG_PROGRAM]) return;
  // Every stage's GPU program exists before any stage gets the uniforms, so a uniform is judged
  // against all of them.
  std::vector<std::pair<OgreShader*, Ogre::GpuProgramType>> toBind;
  // Stages without a shader are passed over, and so are those whose GPU program could not be made,
  // so toBind holds just the stages that can really be bound.
  for (int type = 0; type < Shader::NUM_SHADER_TYPES; ++type) {
    auto* shader = dynamic_cast<OgreShader*>(program->getShader(static_cast<Shader::ShaderType>(type)));
    Ogre::GpuProgramType ogreType = OgreShader::getOgreProgramType(static_cast<Shader::ShaderType>(type));
    // A pass that has a program of a kind keeps it.
    if (shader && !pass->hasGpuProgram(ogreType) && shader->createGpuProgram(program))
      toBind.emplace_back(shader, ogreType);
  }
  // Binding with true resets the parameters, so they are fetched after setGpuProgram and filled
  // afterwards: first by the shader, then with the program's own uniforms. Filling them earlier
  // would lose the values.
  for (const auto& binding : toBind) {
    pass->setGpuProgram(binding.second, binding.first->getGpuProgram()->getName(), true);
    const Ogre::GpuProgramParametersSharedPtr& parameters = pass->getGpuProgramParameters(binding.second);
    binding.first->setGpuProgramParameters(program, parameters);
    program->updateGpuProgramParameters(parameters);
  }
  // The parents are the technique and then its material. The reload is skipped when no stage was
  // newly bound, so a program bit on a pass that already has its programs costs nothing here.
  if (!toBind.empty()) pass->getParent()->getParent()->reload();
}

void OgreRenderPass::updateBlendingAndDepth(Ogre::Pass* pass, const UpdateFlags& flags) {
  // OGRE sets both factors in one call, so a change of one resends the other with its current
  // value.
  if (flags[RENDER_PASS_UPDATE_FLAG_SOURCE_BLEND_FACTOR] || flags[RENDER_PASS_UPDATE_FLAG_DEST_BLEND_FACTOR])
    pass->setSceneBlending(getOgreBlendFactor(getSourceBlendFactor()), getOgreBlendFactor(getDestBlendFactor()));
  if (flags[RENDER_PASS_UPDATE_FLAG_BLEND_OPERATION])
    pass->setSceneBlendingOperation(getOgreBlendOperation(getBlendOperation()));
  if (flags[RENDER_PASS_UPDATE_FLAG_DEPTH_CHECK]) pass->setDepthCheckEnabled(isDepthCheckEnabled());
  if (flags[RENDER_PASS_UPDATE_FLAG_DEPTH_WRITE]) pass->setDepthWriteEnabled(isDepthWriteEnabled());
  if (flags[RENDER_PASS_UPDATE_FLAG_DEPTH_FUNCTION]) pass->setDepthFunction(getOgreCompareFunction(getDepthFunction()));
}

void OgreRenderPass::updateRasterState(Ogre::Pass* pass, const UpdateFlags& flags) {
  if (flags[RENDER_PASS_UPDATE_FLAG_COLOR_WRITE]) pass->setColourWriteEnabled(isColorWriteEnabled());
  if (flags[RENDER_PASS_UPDATE_FLAG_CULL_MODE]) pass->setCullingMode(getOgreCullMode(getCullMode()));
  if (flags[RENDER_PASS_UPDATE_FLAG_LIGHTING]) pass->setLightingEnabled(isLightingEnabled());
  if (flags[RENDER_PASS_UPDATE_FLAG_SHADE_MODEL]) pass->setShadingMode(getOgreShadeModel(getShadeModel()));
  if (flags[RENDER_PASS_UPDATE_FLAG_POLYGON_MODE]) pass->setPolygonMode(getOgrePolygonMode(getPolygonMode()));
  // The first argument makes the pass override the scene's fog, so a mode of none switches fog off
  // for this pass even where the scene has it. Mode, colour and distances travel together, hence
  // one test over the range of fog bits.
  if (any(flags, RENDER_PASS_UPDATE_FLAG_FOG_MODE, RENDER_PASS_UPDATE_FLAG_FOG_DENSITY))
    pass->setFog(true, getOgreFogMode(getFogMode()), toColour(getFogColor()), getFogDensity(), getFogStart(),
                 getFogEnd());
  // Both biases share one OGRE call, so either bit sends the pair.
  if (flags[RENDER_PASS_UPDATE_FLAG_CONSTANT_DEPTH_BIAS] || flags[RENDER_PASS_UPDATE_FLAG_SLOPE_SCALE_DEPTH_BIAS])
    pass->setDepthBias(getConstantDepthBias(), getSlopeScaleDepthBias());
  if (flags[RENDER_PASS_UPDATE_FLAG_ALPHA_FUNCTION])
    pass->setAlphaRejectFunction(getOgreCompareFunction(getAlphaFunction()));
  if (flags[RENDER_PASS_UPDATE_FLAG_ALPHA_VALUE]) pass->setAlphaRejectValue(getAlphaValue());
  if (flags[RENDER_PASS_UPDATE_FLAG_ALPHA_TO_COVERAGE]) pass->setAlphaToCoverageEnabled(isAlphaToCoverageEnabled());
}

// Converters.

Ogre::TrackVertexColourType OgreRenderPass::getOgreColorMaterial(ColorMaterial value) {
  // The table is indexed by the engine's value, so its order is the mapping: 2 gives TVC_DIFFUSE.
  // An entry added to the enumeration needs one at the same place here.
  static const Ogre::TrackVertexColourType TABLE[] = {Ogre::TVC_NONE, Ogre::TVC_AMBIENT, Ogre::TVC_DIFFUSE,
                                                      Ogre::TVC_SPECULAR, Ogre::TVC_EMISSIVE};
  return mapValue(TABLE, value);
}

Ogre::SceneBlendFactor OgreRenderPass::getOgreBlendFactor(BlendFactor value) {
  // One comes before zero in this table: 0 gives SBF_ONE and 1 gives SBF_ZERO. Further on, 7 gives
  // SBF_SOURCE_ALPHA and 9 the last entry; 10 is outside.
  static const Ogre::SceneBlendFactor TABLE[] = {Ogre::SBF_ONE,
                                                 Ogre::SBF_ZERO,
                                                 Ogre::SBF_DEST_COLOUR,
                                                 Ogre::SBF_SOURCE_COLOUR,
                                                 Ogre::SBF_ONE_MINUS_DEST_COLOUR,
                                                 Ogre::SBF_ONE_MINUS_SOURCE_COLOUR,
                                                 Ogre::SBF_DEST_ALPHA,
                                                 Ogre::SBF_SOURCE_ALPHA,
                                                 Ogre::SBF_ONE_MINUS_DEST_ALPHA,
                                                 Ogre::SBF_ONE_MINUS_SOURCE_ALPHA};
  return mapValue(TABLE, value);
}

Ogre::SceneBlendOperation OgreRenderPass::getOgreBlendOperation(BlendOperation value) {
  static const Ogre::SceneBlendOperation TABLE[] = {Ogre::SBO_ADD, Ogre::SBO_SUBTRACT, Ogre::SBO_REVERSE_SUBTRACT,
                                                    Ogre::SBO_MIN, Ogre::SBO_MAX};
  return mapValue(TABLE, value);
}

Ogre::CompareFunction OgreRenderPass::getOgreCompareFunction(CompareFunction value) {
  // Serves both the depth test and the alpha test. Greater-or-equal stands before greater: 6 gives
  // CMPF_GREATER_EQUAL and 7 CMPF_GREATER.
  static const Ogre::CompareFunction TABLE[] = {Ogre::CMPF_ALWAYS_FAIL,   Ogre::CMPF_ALWAYS_PASS, Ogre::CMPF_LESS,
                                                Ogre::CMPF_LESS_EQUAL,    Ogre::CMPF_EQUAL,       Ogre::CMPF_NOT_EQUAL,
                                                Ogre::CMPF_GREATER_EQUAL, Ogre::CMPF_GREATER};
  return mapValue(TABLE, value);
}

Ogre::ShadeOptions OgreRenderPass::getOgreShadeModel(ShadeModel value) {
  static const Ogre::ShadeOptions TABLE[] = {Ogre::SO_FLAT, Ogre::SO_GOURAUD, Ogre::SO_PHONG};
  return mapValue(TABLE, value);
}

Ogre::CullingMode OgreRenderPass::getOgreCullMode(CullMode value) {
  // OGRE numbers its culling modes from 1, so a plain cast would be off by one: 0 here has to
  // become CULL_NONE, whose own value is 1.
  static const Ogre::CullingMode TABLE[] = {Ogre::CULL_NONE, Ogre::CULL_CLOCKWISE, Ogre::CULL_ANTICLOCKWISE};
  return mapValue(TABLE, value);
}

Ogre::PolygonMode OgreRenderPass::getOgrePolygonMode(PolygonMode value) {
  // OGRE's polygon modes also start at 1, so the table shifts them: 2 gives PM_SOLID, whose own
  // value is 3.
  static const Ogre::PolygonMode TABLE[] = {Ogre::PM_POINTS, Ogre::PM_WIREFRAME, Ogre::PM_SOLID};
  return mapValue(TABLE, value);
}

Ogre::FogMode OgreRenderPass::getOgreFogMode(FogMode value) {
  // Linear fog comes last: 3 gives FOG_LINEAR, and 4 is out of range.
  static const Ogre::FogMode TABLE[] = {Ogre::FOG_NONE, Ogre::FOG_EXP, Ogre::FOG_EXP2, Ogre::FOG_LINEAR};
  return mapValue(TABLE, value);
}

}  // namespace engine
}  // namespace orvane
