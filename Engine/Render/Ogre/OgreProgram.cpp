// OgreProgram - a program's uniforms written into OGRE GPU program parameters; render thread.
#include "Engine/Render/Ogre/OgreProgram.h"

#include <Ogre.h>

#include <mutex>

#include "Engine/Render/Ogre/OgreShader.h"
#include "Engine/Render/Ogre/OgreUpdateGuard.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;
using AutoConstant = Ogre::GpuProgramParameters;

OgreProgram::OgreProgram(const char* name, ShadingLanguage language) : Program(name, language) {}

// The shaders keep parameter sets under this program's address, so the entries must go before the
// address becomes invalid. The cast gives null for an empty stage, which is skipped.
OgreProgram::~OgreProgram() {
  for (int type = 0; type < Shader::NUM_SHADER_TYPES; ++type)
    if (auto* shader = dynamic_cast<OgreShader*>(getShader(static_cast<Shader::ShaderType>(type))))
      shader->removeGpuProgramParameters(this);
}

// The flags are not consulted: every run rewrites all uniforms, whatever changed.
void OgreProgram::updateImpl(const UpdateFlags& flags) {
  OgreUpdateGuard::run(getName(), [&] { updateAllParameters(); });
}

// Visits each stage's shader and every parameter set it holds for this program; one shader can
// hold several sets.
void OgreProgram::updateAllParameters() {
  for (int type = 0; type < Shader::NUM_SHADER_TYPES; ++type)
    if (auto* shader = dynamic_cast<OgreShader*>(getShader(static_cast<Shader::ShaderType>(type))))
      for (const OgreShader::Parameters& parameters : shader->getGpuProgramParameters(this))
        updateGpuProgramParameters(parameters);
}

// True only when this very parameter set has the name, so the caller may write it. A uniform used
// by the fragment stage alone gives false for the vertex parameters, without a log entry, and true
// for the fragment ones.
bool OgreProgram::isDeclared(const Ogre::GpuProgramParametersSharedPtr& parameters, const std::string& name) const {
  if (parameters->_findNamedConstantDefinition(name, false)) return true;
  // Each stage declares its own uniforms: only a name that no stage declares is a fault.
  for (int type = 0; type < Shader::NUM_SHADER_TYPES; ++type) {
    auto* shader = dynamic_cast<OgreShader*>(getShader(static_cast<Shader::ShaderType>(type)));
    Ogre::GpuProgram* gpuProgram = shader ? shader->getGpuProgram() : nullptr;
    // Definitions are read only from loaded programs, so a name declared solely by a stage not yet
    // loaded counts as undeclared and is logged.
    if (gpuProgram && gpuProgram->isLoaded() && gpuProgram->getConstantDefinitions().map.count(name)) return false;
  }
  Log::write(Log::ENTRY_TYPE_WARNING, "Program '%s': uniform '%s' is not declared; skipped.\n", getName().c_str(),
             name.c_str());
  return false;
}

// Default uniforms are bound as auto constants, whose values OGRE supplies at draw time; the other
// three kinds are copied as they stand now. The uniform lock is held throughout, since the loops
// walk the program's own containers.
void OgreProgram::updateGpuProgramParameters(const Ogre::GpuProgramParametersSharedPtr& parameters) {
  if (!parameters) return;
  // Lock: uniform lock.
  std::lock_guard<common::Mutex> uniformLock(getUniformLock());
  // An undeclared default uniform is passed over without a warning, unlike the kinds below. The
  // false argument makes the look-up return null instead of throwing.
  for (const auto& entry : getDefaultUniformNames())
    if (parameters->_findNamedConstantDefinition(entry.second, false))
      parameters->setNamedAutoConstant(entry.second, getAutoConstantType(entry.first), getExtraData(entry.first));
  for (const auto& entry : getVectorUniforms())
    if (isDeclared(parameters, entry.first))
      parameters->setNamedConstant(entry.first,
                                   Ogre::Vector4(entry.second.x, entry.second.y, entry.second.z, entry.second.w));
  // Four groups of four floats: the 16 values of the matrix.
  for (const auto& entry : getMatrixUniforms())
    if (isDeclared(parameters, entry.first)) parameters->setNamedConstant(entry.first, entry.second.ptr(), 4, 4);
  for (const auto& entry : getIntegerUniforms())
    if (isDeclared(parameters, entry.first)) parameters->setNamedConstant(entry.first, entry.second);
}

// The enum value is the index, so the order of TYPES must match DefaultUniform. A new enumerator
// needs its entry at the same position: a shorter list still compiles and fills the tail with
// zero. A value out of range gets the world-view-projection matrix.
Ogre::GpuProgramParameters::AutoConstantType OgreProgram::getAutoConstantType(DefaultUniform which) {
  static const AutoConstant::AutoConstantType TYPES[NUM_DEFAULT_UNIFORMS] = {
      AutoConstant::ACT_WORLD_MATRIX,
      AutoConstant::ACT_WORLDVIEW_MATRIX,
      AutoConstant::ACT_WORLDVIEWPROJ_MATRIX,
      AutoConstant::ACT_INVERSE_TRANSPOSE_WORLDVIEW_MATRIX,
      AutoConstant::ACT_LIGHT_DIFFUSE_COLOUR_ARRAY,
      AutoConstant::ACT_LIGHT_SPECULAR_COLOUR_ARRAY,
      AutoConstant::ACT_LIGHT_POSITION_VIEW_SPACE_ARRAY,
      AutoConstant::ACT_LIGHT_ATTENUATION_ARRAY,
      AutoConstant::ACT_LIGHT_DIRECTION_VIEW_SPACE_ARRAY,
      AutoConstant::ACT_SPOTLIGHT_PARAMS_ARRAY,
      AutoConstant::ACT_LIGHT_COUNT,
      AutoConstant::ACT_SURFACE_DIFFUSE_COLOUR,
      AutoConstant::ACT_SURFACE_SPECULAR_COLOUR,
      AutoConstant::ACT_SURFACE_EMISSIVE_COLOUR,
      AutoConstant::ACT_SURFACE_SHININESS,
  };
  return which >= 0 && which < NUM_DEFAULT_UNIFORMS ? TYPES[which] : AutoConstant::ACT_WORLDVIEWPROJ_MATRIX;
}

// For OGRE's light array constants the extra value is the number of lights to write, so those
// uniforms cover 4 lights. The range test relies on the light uniforms being consecutive in the
// enum; the others get 0.
size_t OgreProgram::getExtraData(DefaultUniform which) {
  return which >= DEFAULT_UNIFORM_LIGHT_COLOR_DIFFUSE && which <= DEFAULT_UNIFORM_SPOT_PARAMETERS ? 4 : 0;
}

}  // namespace engine
}  // namespace orvane
