// OgreShader - the OGRE high-level GPU program of a shader and the parameters it feeds; render thread.
#pragma once

#include <OgreGpuProgram.h>
#include <OgrePrerequisites.h>
#include <OgreSharedPtr.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/Program.h"
#include "Engine/Render/Shader.h"

namespace orvane {
namespace engine {

/// Makes its GPU program once, the first time a render pass binds it; later changes of type or
/// source do not reach it. Keeps the parameters of every pass bound to it, per program, with
/// shared ownership, so a destroyed material never leaves a program writing through a dangling
/// pointer.
class OgreShader : public Shader {
 public:
  using Parameters = Ogre::GpuProgramParametersSharedPtr;

  OgreShader(const char* name, ShaderType type);
  ~OgreShader() override;

  /// Render thread: creates, fills and loads the GPU program (once). True when the program can be
  /// bound: a loaded program of a language this renderer runs; others are logged and left unbound.
  bool createGpuProgram(Program* program);
  void setGpuProgram(Ogre::GpuProgram* gpuProgram) { m_gpuProgram = gpuProgram; }
  Ogre::GpuProgram* getGpuProgram() const { return m_gpuProgram; }
  /// Render thread: adds the parameters of one pass bound for program; parameters only this shader
  /// still holds (their pass is gone) are dropped.
  void setGpuProgramParameters(const Program* program, const Parameters& parameters);
  /// Render thread: the parameters of every pass bound for program.
  std::vector<Parameters> getGpuProgramParameters(const Program* program) const;
  /// Any thread (a program's destructor): forgets program's parameters.
  void removeGpuProgramParameters(const Program* program);

  static Ogre::GpuProgramType getOgreProgramType(ShaderType type);
  /// "glsl", "cg", "hlsl"; "" for any other value.
  static const char* getOgreSyntaxCode(Program::ShadingLanguage language);

 private:
  Ogre::HighLevelGpuProgram* makeGpuProgram(const char* language);
  /// The element name, or the first "name#n" no GPU program has yet (logged).
  std::string getUniqueProgramName() const;
  /// Whether this renderer can bind it; logs why not.
  bool isBindable(const char* language) const;

  Ogre::GpuProgram* m_gpuProgram = nullptr;
  bool m_bindable = false;
  std::vector<std::pair<const Program*, Parameters>> m_parameters;
  /// Guards m_parameters: a program may be destroyed on any thread.
  mutable std::mutex m_parametersMutex;
};

}  // namespace engine
}  // namespace orvane
