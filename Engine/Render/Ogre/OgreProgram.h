// OgreProgram - writes a program's uniforms and default-uniform bindings into OGRE GPU program parameters; render
// thread, setters on any thread.
#pragma once

#include <OgreGpuProgramParams.h>
#include <OgrePrerequisites.h>

#include "Engine/Render/Program.h"

namespace orvane {
namespace engine {

/// Its uniforms reach every pass bound to its shaders when its changes are applied. A uniform the
/// GPU program does not declare is logged and skipped.
class OgreProgram : public Program {
 public:
  OgreProgram(const char* name, ShadingLanguage language);
  /// Its shaders forget the parameters kept for it.
  ~OgreProgram() override;

  /// Render thread, under the uniform lock: default uniforms, vectors, matrices, integers.
  void updateGpuProgramParameters(const Ogre::GpuProgramParametersSharedPtr& parameters);

  static Ogre::GpuProgramParameters::AutoConstantType getAutoConstantType(DefaultUniform which);
  /// 4 for the light arrays, else 0.
  static size_t getExtraData(DefaultUniform which);

 protected:
  // ComponentElement
  void updateImpl(const UpdateFlags& flags) override;

 private:
  /// Every pass bound to this program's shaders gets its uniforms.
  void updateAllParameters();
  /// True when parameters declare name; a name that no stage of the program declares is logged.
  bool isDeclared(const Ogre::GpuProgramParametersSharedPtr& parameters, const std::string& name) const;
};

}  // namespace engine
}  // namespace orvane
