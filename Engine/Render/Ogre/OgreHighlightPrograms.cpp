// OgreHighlightPrograms - sources and one-time creation of the highlight programs; render thread.
#include "Engine/Render/Ogre/OgreHighlightPrograms.h"

#include <Ogre.h>

#include <cstring>

#include "Engine/Render/Ogre/OgreProgram.h"
#include "Engine/Render/Ogre/OgreShader.h"

namespace orvane {
namespace engine {

namespace {

// Pushes each vertex out along its normal in model space, before the projection, so the outline
// grows and shrinks with the object's scale and its distance. The shift is twice outlineWidth:
// with 0.5 and a unit normal the vertex moves 1.0 model unit.
const char* const OUTLINE_VERTEX = R"GLSL(#version 120
attribute vec4 vertex;
attribute vec4 normal;
uniform mat4 worldViewProjectionMatrix;
uniform float outlineWidth;
void main() {
  gl_Position = worldViewProjectionMatrix * vec4(vertex.xyz + 2.0 * outlineWidth * normal.xyz, 1.0);
}
)GLSL";

const char* const OUTLINE_FRAGMENT = R"GLSL(#version 120
uniform vec4 outlineColor;
void main() { gl_FragColor = outlineColor; }
)GLSL";

// The grid and the dots share the vertex text: they pattern the model-space position.
const char* const PATTERN_VERTEX = R"GLSL(#version 120
attribute vec4 vertex;
attribute vec4 normal;
uniform mat4 worldViewProjectionMatrix;
varying vec3 modelPosition;
void main() {
  gl_Position = worldViewProjectionMatrix * vertex;
  modelPosition = vertex.xyz;
}
)GLSL";

// Transparent black off the lines: with additive blending it leaves the image as it was.
const char* const GRID_FRAGMENT = R"GLSL(#version 120
uniform float gridWidth;
uniform vec4 gridColor;
varying vec3 modelPosition;
void main() {
  float spacing = 20.0 * gridWidth;
  vec3 r = fract(abs(modelPosition) / spacing);
  float edge = gridWidth / spacing;
  bool line = any(lessThan(r, vec3(edge))) || any(greaterThan(r, vec3(1.0 - edge)));
  gl_FragColor = line ? gridColor : vec4(0.0);
}
)GLSL";

// Dots sit on a cubic lattice in model space with a spacing of three dot widths. Folding r with
// min gives the distance to the nearest lattice point on each axis, so dotWidth is the dot's
// radius. With dotWidth 2 the spacing is 6: x = 7 gives r = 0.17, below the limit of 1/3, and is
// coloured; x = 9 gives 0.5 and stays transparent.
const char* const DOTS_FRAGMENT = R"GLSL(#version 120
uniform float dotWidth;
uniform vec4 dotColor;
varying vec3 modelPosition;
void main() {
  float spacing = 3.0 * dotWidth;
  vec3 r = fract(abs(modelPosition) / spacing);
  r = min(r, 1.0 - r);
  gl_FragColor = length(r) < dotWidth / spacing ? dotColor : vec4(0.0);
}
)GLSL";

struct ProgramText {
  const char* name;
  const char* source;
  // Selects the stage: true for a vertex program, false for a fragment program.
  bool vertex;
};

// The names are the keys that use() compares exactly, and also the OGRE resource names.
// PATTERN_VERTEX stands under two names, so OGRE holds two separate programs with the same text.
const ProgramText PROGRAMS[] = {
    {"Outline Vertex", OUTLINE_VERTEX, true}, {"Outline Fragment", OUTLINE_FRAGMENT, false},
    {"Grid Vertex", PATTERN_VERTEX, true},    {"Grid Fragment", GRID_FRAGMENT, false},
    {"Dots Vertex", PATTERN_VERTEX, true},    {"Dots Fragment", DOTS_FRAGMENT, false},
};

}  // namespace

void OgreHighlightPrograms::findOrCreate(const char* name, const char* source, bool vertex) {
  Ogre::HighLevelGpuProgramManager& manager = Ogre::HighLevelGpuProgramManager::getSingleton();
  const std::string& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
  // Only the name is compared: a program that is already there is kept even if its source differs.
  if (manager.resourceExists(name, group)) return;
  const char* language = OgreShader::getOgreSyntaxCode(Program::SHADING_LANGUAGE_GLSL);
  Ogre::NameValuePairList parameters;
  // The manager picks the factory for the program from this entry, so it has to be in the list
  // before createResource.
  parameters["language"] = language;
  auto program = Ogre::static_pointer_cast<Ogre::HighLevelGpuProgram>(
      manager.createResource(name, group, false, nullptr, &parameters));
  program->setType(vertex ? Ogre::GPT_VERTEX_PROGRAM : Ogre::GPT_FRAGMENT_PROGRAM);
  program->setSyntaxCode(language);
  // Type and source must be set before load, which compiles the text for that stage.
  program->setSource(source);
  program->load();
}

Ogre::GpuProgramParametersSharedPtr OgreHighlightPrograms::use(Ogre::Pass* pass, const char* name) {
  for (const ProgramText& text : PROGRAMS) {
    if (std::strcmp(text.name, name) != 0) continue;
    findOrCreate(text.name, text.source, text.vertex);
    if (!text.vertex) {
      // The reset discards values set earlier on this pass's stage, so callers set their uniforms
      // on the returned parameters after each call.
      pass->setFragmentProgram(name, true);
      return pass->getFragmentProgramParameters();
    }
    pass->setVertexProgram(name, true);
    Ogre::GpuProgramParametersSharedPtr parameters = pass->getVertexProgramParameters();
    // Bound after setVertexProgram, because the reset there would drop an earlier binding. OGRE
    // then refreshes the matrix for each object drawn. The fragment texts do not declare this
    // uniform, which is why their branch returns before it.
    parameters->setNamedAutoConstant(
        "worldViewProjectionMatrix",
        OgreProgram::getAutoConstantType(Program::DEFAULT_UNIFORM_MODEL_VIEW_PROJECTION_MATRIX));
    return parameters;
  }
  // Reached only when no table entry has this name.
  OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, std::string("No highlight program ") + name,
              "OgreHighlightPrograms::use");
}

}  // namespace engine
}  // namespace orvane
