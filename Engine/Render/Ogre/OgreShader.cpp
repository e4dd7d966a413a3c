// OgreShader - creation of the OGRE GPU program of a shader and the parameters of its bindings; render thread.
#include "Engine/Render/Ogre/OgreShader.h"

#include <Ogre.h>

#include <algorithm>
#include <string>

#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

namespace {

// Indexed by ShaderType, so the rows must stay in the enum's order. OGRE's Cg program takes the
// first profile in its row that the hardware supports, which makes the order within a row a
// preference.
const char* const PROFILES[Shader::NUM_SHADER_TYPES] = {
    "vs_1_1 vs_2_0 vs_2_x vs_3_0 arbvp1 vp20 vp30 vp40",
    "gpu_gp gp4_gp",
    "arbfp1 fp40 ps_1_1 ps_1_2 ps_1_3 ps_1_4 ps_2_0 ps_2_x ps_3_0 ps_3_x arbfp1 fp20 fp30 fp40",
};

}  // namespace

OgreShader::OgreShader(const char* name, ShaderType type) : Shader(name, type) {}

OgreShader::~OgreShader() = default;

// The first call that gets a program made settles the outcome; later calls return the stored
// result without looking at their program argument. If making it throws, nothing is stored and the
// next call tries again. OGRE's exceptions are logged here and don't reach the caller.
bool OgreShader::createGpuProgram(Program* program) {
  if (m_gpuProgram) return m_bindable;
  const char* language = getOgreSyntaxCode(program->getShadingLanguage());
  try {
    Ogre::HighLevelGpuProgram* gpuProgram = makeGpuProgram(language);
    // Stored before the checks below, so a shader that fails them isn't created again under
    // another name on the next call.
    m_gpuProgram = gpuProgram;
    if (!isBindable(language)) return false;
    gpuProgram->load();
    // A load that returns without throwing doesn't prove that the source compiled, so the program
    // is asked as well.
    m_bindable = gpuProgram->isSupported() && !gpuProgram->hasCompileError();
    if (!m_bindable)
      Log::write(Log::ENTRY_TYPE_WARNING, "Shader '%s' did not compile; it is left unbound.\n", getName().c_str());
  } catch (const std::exception& exception) {
    Log::write(Log::ENTRY_TYPE_WARNING, "Shader '%s': %s\n", getName().c_str(), exception.what());
  }
  return m_bindable;
}

std::string OgreShader::getUniqueProgramName() const {
  Ogre::HighLevelGpuProgramManager& manager = Ogre::HighLevelGpuProgramManager::getSingleton();
  std::string name = getName();
  // OGRE refuses a second resource of the same name in a group. With "sky" and "sky#1" taken, the
  // loop ends at "sky#2".
  for (unsigned int n = 1; manager.resourceExists(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME); ++n)
    name = getName() + "#" + std::to_string(n);
  if (name != getName())
    Log::write(Log::ENTRY_TYPE_WARNING, "GPU program '%s' exists already; shader uses program '%s'.\n",
               getName().c_str(), name.c_str());
  return name;
}

Ogre::HighLevelGpuProgram* OgreShader::makeGpuProgram(const char* language) {
  Ogre::HighLevelGpuProgramPtr gpuProgram = Ogre::HighLevelGpuProgramManager::getSingleton().createProgram(
      getUniqueProgramName(), Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, language,
      getOgreProgramType(getType()));
  // OGRE takes a std::string here, which must not be built from a null pointer.
  gpuProgram->setSource(getSource() ? getSource() : "");
  // The range check protects the table lookup; a type outside it gets no profile list.
  if (getType() >= 0 && getType() < NUM_SHADER_TYPES) gpuProgram->setParameter("profiles", PROFILES[getType()]);
  if (getEntryPointName()) gpuProgram->setParameter("entry_point", getEntryPointName());
  // OGRE's manager keeps the program; the pointer stays valid while OGRE runs.
  return gpuProgram.get();
}

bool OgreShader::isBindable(const char* language) const {
  if (Ogre::HighLevelGpuProgramManager::getSingleton().isLanguageSupported(language)) return true;
  Log::write(Log::ENTRY_TYPE_WARNING, "Shader '%s': no support for '%s' programs here; it is left unbound.\n",
             getName().c_str(), language);
  return false;
}

void OgreShader::setGpuProgramParameters(const Program* program, const Parameters& parameters) {
  // Lock: parameters mutex.
  std::lock_guard<std::mutex> parametersLock(m_parametersMutex);
  // A use count of 1 means that only this list still holds the parameters, so no binding uses
  // them. Such entries go only here, on the next registration.
  m_parameters.erase(
      std::remove_if(m_parameters.begin(), m_parameters.end(),
                     [](const std::pair<const Program*, Parameters>& entry) { return entry.second.use_count() == 1; }),
      m_parameters.end());
  for (const auto& entry : m_parameters)
    if (entry.first == program && entry.second == parameters) return;
  m_parameters.emplace_back(program, parameters);
}

// Returns shared pointers, so the caller can use the parameters after the lock is released, and
// they stay alive even if their entry is removed meanwhile.
std::vector<OgreShader::Parameters> OgreShader::getGpuProgramParameters(const Program* program) const {
  // Lock: parameters mutex.
  std::lock_guard<std::mutex> parametersLock(m_parametersMutex);
  std::vector<Parameters> found;
  for (const auto& entry : m_parameters)
    if (entry.first == program) found.push_back(entry.second);
  return found;
}

// The program pointer serves only as a key and is never dereferenced. Entries that other programs
// have for this shader stay.
void OgreShader::removeGpuProgramParameters(const Program* program) {
  // Lock: parameters mutex.
  std::lock_guard<std::mutex> parametersLock(m_parametersMutex);
  m_parameters.erase(
      std::remove_if(m_parameters.begin(), m_parameters.end(),
                     [program](const std::pair<const Program*, Parameters>& entry) { return entry.first == program; }),
      m_parameters.end());
}

Ogre::GpuProgramType OgreShader::getOgreProgramType(ShaderType type) {
  switch (type) {
    case SHADER_TYPE_VERTEX:
      return Ogre::GPT_VERTEX_PROGRAM;
    case SHADER_TYPE_GEOMETRY:
      return Ogre::GPT_GEOMETRY_PROGRAM;
    case SHADER_TYPE_FRAGMENT:
      return Ogre::GPT_FRAGMENT_PROGRAM;
    default:
      return static_cast<Ogre::GpuProgramType>(-1);
  }
}

// The codes follow the order of ShadingLanguage: value 1 gives "cg". A value out of range gives an
// empty string instead of reading past the table.
const char* OgreShader::getOgreSyntaxCode(Program::ShadingLanguage language) {
  static const char* const CODES[] = {"glsl", "cg", "hlsl"};
  return language >= 0 && language < Program::NUM_SHADING_LANGUAGES ? CODES[language] : "";
}

}  // namespace engine
}  // namespace orvane
