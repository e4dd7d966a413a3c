// OgreHighlightPrograms - the built-in GPU programs of the outline, grid and dots highlights; render thread.
#pragma once

#include <OgreGpuProgramParams.h>
#include <OgrePrerequisites.h>

namespace orvane {
namespace engine {

/// "Outline Vertex", "Outline Fragment", "Grid Vertex", "Grid Fragment", "Dots Vertex" and
/// "Dots Fragment", GLSL here: each is made once in OGRE's default resource group and shared by
/// every highlight material that asks for it.
class OgreHighlightPrograms {
 public:
  /// Sets the program of name as the pass's program of its stage (with parameter reset) and
  /// returns the pass's parameters of that stage; a vertex program gets "worldViewProjectionMatrix"
  /// bound. Throws Ogre::Exception when OGRE refuses the program.
  static Ogre::GpuProgramParametersSharedPtr use(Ogre::Pass* pass, const char* name);

 private:
  /// The program of name, made and loaded when OGRE has none.
  static void findOrCreate(const char* name, const char* source, bool vertex);
};

}  // namespace engine
}  // namespace orvane
