// SceneComponentTest - clip planes, backgrounds, plain textured rectangles and the generated lighting programs on the
// back end that draws nothing: values, factories, the renderer's lists and the shared shaders; test thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Render/BackgroundComponent.h"
#include "Engine/Render/ClipPlanesComponent.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/TexturedRectangle.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Render/tests/RecordingRendererImpl.h"
#include "Engine/Resource/ResourceRegistry.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace engine {
namespace {

using common::Plane;
using common::Vector3;
using common::Vector4;
using testing::LogCapture;
using testing::RecordingRendererImpl;
using testing::Ref;

// Builds a world on the null renderer with no audio, so the tests need neither a display nor a
// sound device. The caller owns it. Program::createUberShader takes no world argument, yet it
// gives null when no world exists, so the shader tests need one of these alive while they run.
std::unique_ptr<WorldManager> makeWorld() {
  return std::make_unique<WorldManager>("SceneComponentTest", Renderer::RENDER_IMPL_NULL, false,
                                        AudioManager::IMPLEMENTATION_NONE);
}

// Clip planes.

TEST(ClipPlanesComponent, PlanesKeepTheirOrderAndAFlagEachEnabledByDefault) {
  ClipPlanesComponent planes("Clip");
  EXPECT_EQ(planes.getType(), Component::TYPE_CLIP_PLANES);
  // The component hands back the same addresses it was given, so it holds pointers and not copies,
  // and the caller has to keep the planes alive while it reads them. The plane called stranger is
  // never added; it serves the removal of a plane that isn't held.
  Plane a(Vector3(1, 0, 0), 1.0f), b(Vector3(0, 1, 0), 2.0f), c(Vector3(0, 0, 1), 3.0f), stranger;
  planes.addPlane(&a, ClipPlanesComponent::APPEND);
  planes.addPlane(&b, ClipPlanesComponent::APPEND);
  // B is disabled at index 1 before C goes in at the front. The list turns from A, B with flags
  // true, false into C, A, B with flags true, true, false. If the flags stayed put while the
  // planes moved, A would read as disabled.
  planes.setPlaneEnabled(1, false);
  planes.addPlane(&c, 0);
  ASSERT_EQ(planes.getNumPlanes(), 3u);
  EXPECT_EQ(planes.getPlane(0), &c);
  EXPECT_EQ(planes.getPlane(1), &a);
  EXPECT_EQ(planes.getPlane(2), &b);
  EXPECT_TRUE(planes.isPlaneEnabled(0)) << "a new plane is enabled";
  EXPECT_TRUE(planes.isPlaneEnabled(1));
  EXPECT_FALSE(planes.isPlaneEnabled(2)) << "B's flag moved with B";

  // Removal by pointer from the middle: B slides from index 2 to index 1 and must bring its false
  // flag along, leaving C enabled and B disabled.
  planes.removePlane(&a);
  ASSERT_EQ(planes.getNumPlanes(), 2u);
  EXPECT_EQ(planes.getPlane(0), &c);
  EXPECT_EQ(planes.getPlane(1), &b);
  EXPECT_FALSE(planes.isPlaneEnabled(1));
  planes.removePlane(&stranger);
  EXPECT_EQ(planes.getNumPlanes(), 2u) << "a plane not held changes nothing";

  // With two planes held, index 7 is past the end, so A lands at index 2 and the order is C, B, A.
  planes.addPlane(&a, 7);
  EXPECT_EQ(planes.getPlane(2), &a) << "an index past the end appends";
  // Dropping index 0 leaves B, A. The later calls with 9 and 5 are out of range: the removal does
  // nothing and the read gives null.
  planes.removePlaneAtIndex(0);
  EXPECT_EQ(planes.getPlane(0), &b);
  planes.removePlaneAtIndex(9);
  EXPECT_EQ(planes.getNumPlanes(), 2u);
  EXPECT_EQ(planes.getPlane(5), nullptr);
}

TEST(ClipPlanesComponent, AnIndexOutsideThePlanesReadsFalseAndIsIgnoredWhenSet) {
  ClipPlanesComponent planes("Clip");
  // With no planes held, false means there is no such plane, so a caller can't tell a missing
  // plane from a disabled one by the flag alone.
  EXPECT_FALSE(planes.isPlaneEnabled(0));
  // Setting a flag for an index without a plane must not create one; the read that follows is
  // still false.
  planes.setPlaneEnabled(0, true);
  EXPECT_FALSE(planes.isPlaneEnabled(0));
  Plane plane;
  planes.addPlane(&plane, ClipPlanesComponent::APPEND);
  // Index 3 is past the single plane. The call must neither touch plane 0, which stays enabled,
  // nor make index 3 readable.
  planes.setPlaneEnabled(3, false);
  EXPECT_TRUE(planes.isPlaneEnabled(0));
  EXPECT_FALSE(planes.isPlaneEnabled(3));
  planes.setPlaneEnabled(0, false);
  EXPECT_FALSE(planes.isPlaneEnabled(0));
}

// Backgrounds.

TEST(BackgroundComponent, ANewBackgroundHasOgresSkyDefaults) {
  BackgroundComponent background("Sky");
  EXPECT_EQ(background.getType(), Component::TYPE_BACKGROUND);
  EXPECT_EQ(background.getSkyShape(), 0);
  EXPECT_EQ(background.getSkyAppearance(), nullptr);
  // The getters fill their argument. It starts at nines, so the check fails if the getter leaves
  // it untouched.
  Vector4 colour(9, 9, 9, 9);
  background.getBackgroundColor(colour);
  EXPECT_EQ(colour, Vector4(0, 0, 0, 1));
  // The expected sky plane equals a default-constructed one, so the argument starts as something
  // else; otherwise a getter that did nothing would pass.
  Plane plane(Vector3(1, 2, 3), 4.0f);
  background.getSkyPlane(plane);
  EXPECT_EQ(plane, Plane());
  EXPECT_EQ(background.getSkyPlaneScale(), 1000.0f);
  EXPECT_EQ(background.getSkyPlaneTiling(), 10.0f);
  EXPECT_EQ(background.getSkyPlaneBow(), 0.0f);
  EXPECT_EQ(background.getSkyPlaneXSegments(), 1);
  EXPECT_EQ(background.getSkyPlaneYSegments(), 1);
  EXPECT_EQ(background.getSkyBoxDistance(), 5000.0f);
  EXPECT_EQ(background.getSkyDomeCurvature(), 10.0f);
  EXPECT_EQ(background.getSkyDomeTiling(), 8.0f);
  EXPECT_EQ(background.getSkyDomeDistance(), 4000.0f);
  EXPECT_EQ(background.getSkyDomeXSegments(), 16);
  EXPECT_EQ(background.getSkyDomeYSegments(), 16);
}

TEST(BackgroundComponent, AttributesReadBackAsSet) {
  BackgroundComponent background("Sky");
  // The five values all differ, so two arguments stored in each other's place would show up in the
  // reads below.
  background.setSkyDomeAttributes(12, 6, 3000, 8, 4);
  EXPECT_EQ(background.getSkyDomeCurvature(), 12.0f);
  EXPECT_EQ(background.getSkyDomeTiling(), 6.0f);
  EXPECT_EQ(background.getSkyDomeDistance(), 3000.0f);
  EXPECT_EQ(background.getSkyDomeXSegments(), 8);
  EXPECT_EQ(background.getSkyDomeYSegments(), 4);
  Plane plane(Vector3(0, 1, 0), -5.0f);
  background.setSkyPlaneAttributes(plane, 50, 2, 0.5f, 3, 2);
  Plane out;
  background.getSkyPlane(out);
  EXPECT_EQ(out, plane);
  EXPECT_EQ(background.getSkyPlaneScale(), 50.0f);
  EXPECT_EQ(background.getSkyPlaneTiling(), 2.0f);
  EXPECT_EQ(background.getSkyPlaneBow(), 0.5f);
  EXPECT_EQ(background.getSkyPlaneXSegments(), 3);
  EXPECT_EQ(background.getSkyPlaneYSegments(), 2);
  background.setSkyBoxAttributes(700);
  EXPECT_EQ(background.getSkyBoxDistance(), 700.0f);
  // Tenths have no exact binary form, but exact comparison still holds: both sides come from the
  // same float literals, and the component stores them without arithmetic.
  background.setBackgroundColor(0.1f, 0.2f, 0.3f, 0.4f);
  Vector4 colour;
  background.getBackgroundColor(colour);
  EXPECT_EQ(colour, Vector4(0.1f, 0.2f, 0.3f, 0.4f));
  background.setSkyShape(2);
  EXPECT_EQ(background.getSkyShape(), 2);
}

// Factories and the renderer's lists.

TEST(SceneComponents, TheRendererKeepsOneReferenceAndTellsTheBackEnd) {
  // Declared before the world and so destroyed after it, because the recording back end writes
  // into this vector through a pointer.
  std::vector<RecordingRendererImpl::Call> calls;
  auto world = makeWorld();
  RenderManager* manager = world->getRenderManager();
  // The recording back end replaces the null one before any component exists, so both additions
  // further down are seen by it.
  manager->getRenderer()->setRendererImpl(new RecordingRendererImpl(&calls));
  ClipPlanesComponent* planes = manager->createClipPlanesComponent("Clip");
  BackgroundComponent* background = manager->createBackgroundComponent("Sky");
  ASSERT_NE(planes, nullptr);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(planes->getManager(), manager);
  EXPECT_EQ(background->getManager(), manager);
  EXPECT_EQ(planes->getName(), "Clip");

  // Each component starts with the one reference its create call gave the test. Adding it to the
  // object makes 2, and adding the object to the world puts it on the renderer's list, which makes
  // 3.
  auto* object = new WorldObject("Scene");
  object->addComponent(planes);
  object->addComponent(background);
  world->addWorldObject(object);
  EXPECT_EQ(planes->getReferenceCount(), 3) << "the caller, the object and the renderer's list";
  EXPECT_EQ(background->getReferenceCount(), 3);
  std::vector<std::string> operations;
  for (const auto& call : calls) operations.push_back(call.operation);
  // Sorting leaves the order of the two calls open. The test fixes which calls the back end gets
  // and that each comes once, not which component is handed over first.
  std::sort(operations.begin(), operations.end());
  EXPECT_EQ(operations, (std::vector<std::string>{"addBackgroundComponent", "addClipPlanesComponent"}));

  // Cleared so that only the calls caused by the removal are compared next.
  calls.clear();
  world->removeWorldObject(object);
  operations.clear();
  for (const auto& call : calls) operations.push_back(call.operation);
  std::sort(operations.begin(), operations.end());
  EXPECT_EQ(operations, (std::vector<std::string>{"removeBackgroundComponent", "removeClipPlanesComponent"}));
  // Only the renderer's reference has gone. The object keeps its components after leaving the
  // world, so each count drops from 3 to 2.
  EXPECT_EQ(planes->getReferenceCount(), 2);
  EXPECT_EQ(background->getReferenceCount(), 2);
  // These give back the references the test got from new and from the two create calls. The
  // components stay valid while the object is released, since the test still holds one reference
  // to each.
  object->removeReference();
  planes->removeReference();
  background->removeReference();
}

TEST(SceneComponents, APlainTexturedRectangleStoresItsValuesAndDrawsNothing) {
  auto world = makeWorld();
  // Ref takes over the reference returned by the create call, so there is no release by hand. It
  // is declared after the world, so the rectangle is let go first. The size of 2 by 1 and the
  // texture size of 64 by 32 are independent pairs.
  Ref<TexturedRectangle> rectangle(world->getRenderManager()->createTexturedRectangle("Screen", 2, 1, 64, 32, nullptr));
  ASSERT_NE(rectangle, nullptr);
  EXPECT_EQ(rectangle->getManager(), world->getRenderManager());
  EXPECT_EQ(rectangle->getType(), Component::TYPE_RENDER);
  EXPECT_EQ(rectangle->getRenderTechniqueType(), RenderTechnique::TYPE_DEFAULT);
  EXPECT_FALSE(rectangle->isUsingSceneGraph());
  EXPECT_EQ(rectangle->getWidth(), 2.0f);
  EXPECT_EQ(rectangle->getHeight(), 1.0f);
  EXPECT_EQ(rectangle->getTextureWidth(), 64u);
  EXPECT_EQ(rectangle->getTextureHeight(), 32u);
  EXPECT_EQ(rectangle->getRenderBuffer(), nullptr);
  // The width changes alone: the height stays 1, so no aspect ratio is kept.
  rectangle->setWidth(5);
  EXPECT_EQ(rectangle->getWidth(), 5.0f);
  EXPECT_EQ(rectangle->getHeight(), 1.0f);
  rectangle->setVisible(false);
  EXPECT_FALSE(rectangle->isVisible());
  // One byte for each of the four RGBA channels at the texture's full size: 64 * 32 * 4 = 8192
  // bytes. The update and the alpha change have no expectation of their own; they only have to run
  // on the null back end.
  const unsigned char pixels[64 * 32 * 4] = {};
  rectangle->updateTextureData(pixels, TexturedRectangle::PIXEL_FORMAT_RGBA);
  rectangle->setAlpha(0.5f);

  TexturedRectangle plain;
  EXPECT_EQ(plain.getName(), "");
  EXPECT_EQ(plain.getWidth(), 0.0f);
  EXPECT_EQ(plain.getTextureWidth(), 0u);
}

// The generated lighting programs.

class UberShaderTest : public ::testing::Test {
 protected:
  // Googletest makes a new fixture for each test, so each one gets its own world and registry, and
  // shaders shared in one test can't turn up in the next.
  void SetUp() override { m_world = makeWorld(); }

  // Copies exactly getSourceLength() characters. A missing shader or a null source gives an empty
  // string, in which every search fails, so a check that some text is absent means something only
  // beside one that finds text.
  static std::string source(Program* program, Shader::ShaderType type) {
    Shader* shader = program->getShader(type);
    return shader && shader->getSource() ? std::string(shader->getSource(), shader->getSourceLength()) : "";
  }

  std::unique_ptr<WorldManager> m_world;
  // Constructed with the fixture, so it exists before SetUp builds the world, and as the last
  // member it is destroyed before the world.
  LogCapture m_log;
};

/// The positions of each text in source, -1 where absent.
std::vector<size_t> positions(const std::string& source, const std::vector<std::string>& texts) {
  // Results follow the order of texts, so callers can compare neighbours. Only the first match
  // counts, and an absent text gives npos, the largest size_t, which compares greater than any
  // real position.
  std::vector<size_t> found;
  for (const std::string& text : texts) found.push_back(source.find(text));
  return found;
}

TEST_F(UberShaderTest, ADiffuseMapWithSpotlightsGivesKeyDlAndItsDefinesInTableOrder) {
  // The six integers are texture units for the diffuse, specular, emission, normal, reflection and
  // opacity maps, with -1 for no map. The flags are alpha, parallax, spotlight, shadows, correct
  // lighting and left-handed. Here the diffuse map gives d and the spotlight gives l; correct
  // lighting adds a define but no letter.
  Ref<Program> program(Program::createUberShader(0, -1, -1, -1, -1, -1, false, false, true, false, true, false));
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->getName(), "UberShader:Program");
  EXPECT_EQ(program->getShadingLanguage(), Program::SHADING_LANGUAGE_GLSL);
  ASSERT_NE(program->getShader(Shader::SHADER_TYPE_VERTEX), nullptr);
  ASSERT_NE(program->getShader(Shader::SHADER_TYPE_FRAGMENT), nullptr);
  EXPECT_EQ(program->getShader(Shader::SHADER_TYPE_VERTEX)->getName(), "UberShader:dl:VertexShader");
  EXPECT_EQ(program->getShader(Shader::SHADER_TYPE_FRAGMENT)->getName(), "UberShader:dl:FragmentShader");
  EXPECT_STREQ(program->getShader(Shader::SHADER_TYPE_VERTEX)->getEntryPointName(), "main");
  int unit = -1;
  program->getUniform("diffuseMap", unit);
  EXPECT_EQ(unit, 0);
  for (Shader::ShaderType type : {Shader::SHADER_TYPE_VERTEX, Shader::SHADER_TYPE_FRAGMENT}) {
    const std::string text = source(program.get(), type);
    // rfind with position 0 can match only at the very start, so this is a starts-with test. GLSL
    // allows nothing but white space and comments ahead of #version.
    EXPECT_EQ(text.rfind("#version", 0), 0u) << "#version comes first";
    // The newline in each text matters: without it, USE_DIFFUSE_MAP would also match
    // USE_DIFFUSE_MAP_ALPHA.
    const std::vector<size_t> at =
        positions(text, {"#define USE_DIFFUSE_MAP\n", "#define USE_CORRECT_LIGHTING\n", "#define USE_SPOTLIGHT\n",
                         "bool use_dl() { return true; }\n", "#line 0\n"});
    // Presence comes before order, because a missing last text would be npos and still compare as
    // later than its neighbour.
    for (size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], std::string::npos) << i;
    for (size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << "line " << i << " in order";
    EXPECT_EQ(text.find("#define USE_NORMAL_MAP"), std::string::npos);
    EXPECT_EQ(text.find("#define USE_DIFFUSE_MAP_ALPHA"), std::string::npos);
  }
  // GLSL wants #extension ahead of any token that isn't a preprocessor directive; the generated
  // source puts it even before the first define.
  EXPECT_NE(source(program.get(), Shader::SHADER_TYPE_FRAGMENT).find("#extension"), std::string::npos);
  EXPECT_LT(source(program.get(), Shader::SHADER_TYPE_FRAGMENT).find("#extension"),
            source(program.get(), Shader::SHADER_TYPE_FRAGMENT).find("#define"));
}

TEST_F(UberShaderTest, EveryProgramNamesTheFourteenDefaultUniforms) {
  // No map and no flag still gives a program, because leaving out correct lighting puts an f in
  // the key. With correct lighting on and nothing else chosen, the result is null instead.
  Ref<Program> program(Program::createUberShader(-1, -1, -1, -1, -1, -1, false, false, false, false, false, false));
  ASSERT_NE(program, nullptr);
  // Listed in the order of the enumeration from value 1, so value n is checked against names[n -
  // 1]. A new default uniform needs a new entry here, or the loop would read past the array.
  const char* const names[] = {"modelViewMatrix",    "modelViewProjectionMatrix",
                               "normalMatrix",       "lightColorDiffuse",
                               "lightColorSpecular", "lightPosition",
                               "lightAttenuation",   "spotDirection",
                               "spotParameters",     "lightCount",
                               "diffuseColor",       "specularColor",
                               "emissiveColor",      "shininess"};
  // The world matrix has no uniform name, so it is checked apart and the loop starts after it.
  EXPECT_EQ(program->getDefaultUniformName(Program::DEFAULT_UNIFORM_WORLD_MATRIX), nullptr);
  for (int which = 1; which < Program::NUM_DEFAULT_UNIFORMS; ++which) {
    const char* name = program->getDefaultUniformName(static_cast<Program::DefaultUniform>(which));
    ASSERT_NE(name, nullptr) << which;
    EXPECT_STREQ(name, names[which - 1]);
  }
}

TEST_F(UberShaderTest, KeysAreSortedAndMapUnitsBecomeIntegerUniforms) {
  // The fields follow the parameter order of createUberShader and are passed on one to one. A null
  // key means that no program is expected.
  struct Case {
    int diffuse, specular, emission, normal, reflection, opacity;
    bool alpha, parallax, spotlight, shadows, correct, leftHanded;
    const char* key;
  };
  // The key holds one letter per option, in alphabetical order. In the first row diffuse,
  // specular, spotlight and left-handed give d, s, l and t, sorted to dlst. In the second, the
  // lack of correct lighting adds f and drops the normal map and the spotlight, leaving df. In the
  // third, alpha without a diffuse map counts for nothing, so there is no key. Shadows give the b
  // in the fourth.
  const Case cases[] = {
      {0, 1, -1, -1, -1, -1, false, false, true, false, true, true, "dlst"},
      {0, -1, -1, 3, -1, -1, false, false, true, false, false, false, "df"},
      {-1, -1, -1, -1, -1, -1, true, false, false, false, true, false, nullptr},
      {2, 3, 4, 5, 6, 7, true, true, true, true, true, true, "abdelnoprst"},
      {-1, -1, -1, 1, -1, -1, false, true, false, false, true, false, "np"},
  };
  for (const Case& c : cases) {
    Ref<Program> program(Program::createUberShader(c.diffuse, c.specular, c.emission, c.normal, c.reflection, c.opacity,
                                                   c.alpha, c.parallax, c.spotlight, c.shadows, c.correct,
                                                   c.leftHanded));
    if (!c.key) {
      EXPECT_EQ(program, nullptr) << "nothing chosen";
      continue;
    }
    ASSERT_NE(program, nullptr) << c.key;
    EXPECT_EQ(program->getShader(Shader::SHADER_TYPE_VERTEX)->getName(),
              std::string("UberShader:") + c.key + ":VertexShader");
    // The key also becomes part of a function name in the generated GLSL, which ties the source
    // text to the key and not just the shader's name.
    EXPECT_NE(source(program.get(), Shader::SHADER_TYPE_VERTEX).find(std::string("bool use_") + c.key + "()"),
              std::string::npos);
  }
  // The units run from 2 to 7, so each differs from the others and from 0, which is what a uniform
  // that was never set reads as.
  Ref<Program> all(Program::createUberShader(2, 3, 4, 5, 6, 7, true, true, true, true, true, true));
  const std::pair<const char*, int> units[] = {{"diffuseMap", 2}, {"specularMap", 3},   {"emissionMap", 4},
                                               {"normalMap", 5},  {"reflectionMap", 6}, {"opacityMap", 7}};
  for (const auto& unit : units) {
    int value = -1;
    all->getUniform(unit.first, value);
    EXPECT_EQ(value, unit.second) << unit.first;
  }
  const std::string defines = source(all.get(), Shader::SHADER_TYPE_FRAGMENT);
  // With every option on, the defines follow neither the key's letters nor the parameters: correct
  // lighting stands before the normal map, parallax and spotlight defines, the three options that
  // are dropped without it.
  const std::vector<size_t> at =
      positions(defines, {"USE_DIFFUSE_MAP\n", "USE_DIFFUSE_MAP_ALPHA\n", "USE_SPECULAR_MAP\n", "USE_EMISSION_MAP\n",
                          "USE_REFLECTION_MAP\n", "USE_OPACITY_MAP\n", "USE_SHADOWS\n", "USE_CORRECT_LIGHTING\n",
                          "USE_NORMAL_MAP\n", "USE_PARALLAX\n", "USE_SPOTLIGHT\n", "USE_LEFT_HANDED_TBN\n"});
  for (size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << "define " << i << " in table order";
}

TEST_F(UberShaderTest, WithoutCorrectLightingTheNormalMapParallaxAndSpotlightsAreIgnored) {
  // The normal map on unit 2, parallax and spotlight all need correct lighting, and alpha needs a
  // diffuse map. None of them survives, so the key is f alone.
  Ref<Program> program(Program::createUberShader(-1, -1, -1, 2, -1, -1, true, true, true, false, false, false));
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(program->getShader(Shader::SHADER_TYPE_VERTEX)->getName(), "UberShader:f:VertexShader");
  const std::string text = source(program.get(), Shader::SHADER_TYPE_FRAGMENT);
  for (const char* define : {"#define USE_NORMAL_MAP", "#define USE_PARALLAX", "#define USE_SPOTLIGHT",
                             "#define USE_CORRECT_LIGHTING", "#define USE_DIFFUSE_MAP_ALPHA"})
    EXPECT_EQ(text.find(define), std::string::npos) << define;
  // The read replaces the -1 with 0, not with the 2 passed above: getUniform writes to its
  // argument even when the uniform was never set.
  int unit = -1;
  program->getUniform("normalMap", unit);
  EXPECT_EQ(unit, 0) << "never set";
}

TEST_F(UberShaderTest, OneKeysProgramsShareTheirShadersThroughTheRegistry) {
  Ref<Program> first(Program::createUberShader(0, -1, -1, -1, -1, -1, false, false, true, false, true, false));
  Ref<Program> second(Program::createUberShader(0, -1, -1, -1, -1, -1, false, false, true, false, true, false));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get()) << "a new program on every call";
  EXPECT_EQ(first->getShader(Shader::SHADER_TYPE_VERTEX), second->getShader(Shader::SHADER_TYPE_VERTEX));
  EXPECT_EQ(first->getShader(Shader::SHADER_TYPE_FRAGMENT), second->getShader(Shader::SHADER_TYPE_FRAGMENT));
  ResourceRegistry* registry = m_world->getResourceRegistry();
  // The registry files a shader under its own name in the group "Shaders", so any code that knows
  // the key can find it.
  EXPECT_EQ(registry->getSharedResource("UberShader:dl:VertexShader", "Shaders"),
            first->getShader(Shader::SHADER_TYPE_VERTEX));
  // A plain pointer that adds no reference. It stays valid after both programs are released only
  // because the registry still holds the shader.
  Shader* shared = first->getShader(Shader::SHADER_TYPE_VERTEX);
  first.reset();
  second.reset();
  EXPECT_EQ(shared->getReferenceCount(), 1) << "the registry's alone once the programs are gone";
}

TEST_F(UberShaderTest, ThreadsBuildingOneKeyShareOnePairOfShaders) {
  // The vector has its full size before any thread starts, and each thread writes only its own
  // slot, so the slots need no lock. The index is captured by value because the loop goes on
  // changing it.
  const int count = 8;
  std::vector<Program*> programs(count, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i)
    threads.emplace_back([&programs, i] {
      programs[i] = Program::createUberShader(0, 1, -1, -1, -1, -1, false, false, false, false, true, false);
    });
  // Joining comes before any slot is read, and it makes the threads' writes visible here.
  for (std::thread& thread : threads) thread.join();
  for (Program* program : programs) {
    ASSERT_NE(program, nullptr);
    // The threads may all find the registry without this key at the same moment, yet they must end
    // up with one pair. The programs themselves are separate, so each is released on its own
    // below.
    EXPECT_EQ(program->getShader(Shader::SHADER_TYPE_VERTEX), programs[0]->getShader(Shader::SHADER_TYPE_VERTEX));
    EXPECT_EQ(program->getShader(Shader::SHADER_TYPE_FRAGMENT), programs[0]->getShader(Shader::SHADER_TYPE_FRAGMENT));
  }
  for (Program* program : programs) program->removeReference();
}

TEST_F(UberShaderTest, ANameHoldingSomethingElseIsLoggedAndGivesNoProgram) {
  Ref<Program> impostor(m_world->getRenderManager()->createProgram("Impostor", Program::SHADING_LANGUAGE_GLSL));
  // A program is filed under the name that the vertex shader of key e would use: an emission map
  // on unit 0 with correct lighting. It has to be there before createUberShader looks the name up.
  // The wrong type must give null and a log entry, not a cast to Shader.
  m_world->getResourceRegistry()->addSharedResource("UberShader:e:VertexShader", impostor.get(), "Shaders");
  Ref<Program> program(Program::createUberShader(-1, -1, 0, -1, -1, -1, false, false, false, false, true, false));
  EXPECT_EQ(program, nullptr);
  EXPECT_TRUE(m_log.contains("is not a shader")) << m_log.text();
}

// A plain TEST, because the fixture would build a world. The same arguments would give key d with
// one alive, so the null comes from the missing world. Earlier tests must therefore have destroyed
// theirs.
TEST(UberShader, WithoutAWorldThereIsNoProgram) {
  EXPECT_EQ(Program::createUberShader(0, -1, -1, -1, -1, -1, false, false, false, false, true, false), nullptr);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
