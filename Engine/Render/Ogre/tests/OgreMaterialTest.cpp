// OgreMaterialTest - appearances, render passes, GLSL programs and textures drawn by OGRE into a render texture on a
// threaded world's render thread, read back as pixels; test thread and render thread.
#include <Ogre.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Render/Appearance.h"
#include "Engine/Render/Ogre/OgreAppearance.h"
#include "Engine/Render/Ogre/OgreRenderPass.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/OgreTextureData.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/TextureState.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;
using ::orvane::testing::runOnRenderThread;

namespace orvane {
namespace engine {
namespace {

using common::Vector4;
using testing::LogCapture;

// Width and height of the square target in pixels. It is also the row stride of the buffer
// drawTarget() fills: 32 * 32 * 4 = 4096 bytes, with no padding between rows. draw() samples the
// centre (16, 16) unless told otherwise.
const int SIZE = 32;

// Uses the built-in vertex attributes of GLSL 1.20, so quads need only a position and texture
// coordinate set 0. The name worldViewProj must match the string makeProgram() registers. An
// undeclared default uniform is skipped without a log line, so a mismatch would show up as wrong
// pixels and not as a message.
const char VERTEX_SOURCE[] =
    "#version 120\n"
    "uniform mat4 worldViewProj;\n"
    "void main() {\n"
    "  gl_Position = worldViewProj * gl_Vertex;\n"
    "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "}\n";
// Ignores the texture coordinates, so every covered pixel has the same colour and the sampled
// position does not matter. The tests set tint by this exact name.
const char COLOUR_SOURCE[] =
    "#version 120\n"
    "uniform vec4 tint;\n"
    "void main() { gl_FragColor = tint; }\n";
// Samples with the coordinates handed over in gl_TexCoord[0]. The sampler has to be pointed at a
// texture unit by the test, which sets "image" to 0.
const char TEXTURE_SOURCE[] =
    "#version 120\n"
    "uniform sampler2D image;\n"
    "void main() { gl_FragColor = texture2D(image, gl_TexCoord[0].xy); }\n";

// Channels on the 0 to 255 scale of the target's bytes, kept as int so that draw() can return -1
// for a drawing that did not happen. Alpha is dropped.
struct Colour {
  int r, g, b;
};

/// One threaded OGRE world for the whole binary; each test draws full-view quads with its
/// materials into a render texture that only the test updates.
class OgreMaterialTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without a display s_world stays null, which is the signal for SetUp() to skip and for
    // TearDown() to do nothing.
    if (!std::getenv("DISPLAY")) return;
    s_fixture = new orvane::testing::OgreTestWorld("OgreMaterialTest");
    // Has to be set before the first onRenderThread() call, which finds the renderer through
    // s_world.
    s_world = s_fixture->world();
    s_ogre = s_fixture->ogre();
    onRenderThread([] {
      Ogre::Root* root = s_ogre->getRoot();
      // OGRE's GL render systems get their context with the first render window, so this small
      // window comes before the texture is created. Nothing is read back from it.
      root->createRenderWindow("MaterialContext", 16, 16, false);
      // A render texture without mipmaps. The local pointer ends with this function, but the
      // texture manager keeps its own reference, so the raw render target taken from the texture
      // stays usable.
      Ogre::TexturePtr target =
          Ogre::TextureManager::getSingleton().createManual("MaterialTarget", Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D,
                                                            SIZE, SIZE, 0, Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET);
      s_target = target->getBuffer()->getRenderTarget();
      // Keeps the world's regular frames from drawing the target, so its content comes from the
      // update() in drawTarget() and from the quads of the current test.
      s_target->setAutoUpdated(false);
      Ogre::SceneManager* scene = s_ogre->getSceneManager();
      Ogre::Camera* camera = scene->createCamera("MaterialCamera");
      camera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
      // A 2 by 2 orthographic window around the view axis makes x and y from -1 to 1 span the
      // target exactly. The camera stays at the origin looking down negative z, so quads at z = -1
      // and z = -2 lie between the clip distances 0.1 and 10.
      camera->setOrthoWindow(2.0f, 2.0f);
      camera->setNearClipDistance(0.1f);
      camera->setFarClipDistance(10.0f);
      scene->getRootSceneNode()->createChildSceneNode("MaterialCameraNode")->attachObject(camera);
      Ogre::Viewport* viewport = s_target->addViewport(camera);
      // Blue marks pixels no quad has covered: the culling test expects (0, 0, 255) where a face
      // is dropped, and the blending test adds its red to this colour.
      viewport->setBackgroundColour(Ogre::ColourValue::Blue);
      viewport->setOverlaysEnabled(false);
    });
  }

  // Deleting the fixture ends the world the other static pointers refer to. When setup stopped for
  // lack of a display, the fixture is null and the delete does nothing.
  static void TearDownTestSuite() {
    delete s_fixture;
    s_fixture = nullptr;
    s_world = nullptr;
  }

  void SetUp() override {
    if (!s_world) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    // Made before the test body runs, so messages from creating objects and going live can be
    // checked as well.
    m_log = std::make_unique<LogCapture>();
  }

  void TearDown() override {
    // GoogleTest calls TearDown() for a skipped test too, and then there is no render thread to
    // call.
    if (!s_world) return;
    // The quads go first because they refer to the materials of the appearances. m_live is cleared
    // next, while m_held still keeps the appearances alive, and the log capture ends after both.
    onRenderThread([] { s_ogre->getSceneManager()->destroyAllManualObjects(); });
    m_live.clear();
    m_log.reset();
  }

  // The tests pass lambdas that capture locals by reference and read the results in the next
  // statement, so they rely on function having run by the time this returns.
  static void onRenderThread(std::function<void()> function) {
    runOnRenderThread(s_world->getRenderManager()->getRenderer(), function);
  }

  /// Lets the queued element updates run: a whole frame after the current one.
  static void waitForFrames() {
    // A single empty job could run in the frame already under way, ahead of updates queued a
    // moment ago. The second job falls in a later frame, which puts a full round of updates
    // between the two.
    onRenderThread([] {});
    onRenderThread([] {});
  }

  RenderManager* manager() const { return s_world->getRenderManager(); }

  /// A GLSL program of the vertex shader and a fragment shader, the matrix bound as a default uniform.
  Ref<Program> makeProgram(const std::string& name, const char* fragmentSource) {
    // The suffixes keep the engine names apart and show up in log messages: for the name
    // "Undeclared" the log speaks of 'UndeclaredProgram'.
    Ref<Program> program(manager()->createProgram((name + "Program").c_str(), Program::SHADING_LANGUAGE_GLSL));
    Ref<Shader> vertex(manager()->createShader((name + "Vertex").c_str(), Shader::SHADER_TYPE_VERTEX));
    Ref<Shader> fragment(manager()->createShader((name + "Fragment").c_str(), Shader::SHADER_TYPE_FRAGMENT));
    // The length leaves out the terminating zero, hence sizeof minus one. The fragment source
    // arrives as a pointer, where sizeof would give the pointer's size, so its length is taken
    // with strlen.
    vertex->setSource(VERTEX_SOURCE, sizeof(VERTEX_SOURCE) - 1, "main");
    fragment->setSource(fragmentSource, static_cast<unsigned>(std::strlen(fragmentSource)), "main");
    program->setShader(Shader::SHADER_TYPE_VERTEX, vertex.get());
    program->setShader(Shader::SHADER_TYPE_FRAGMENT, fragment.get());
    // Without this binding the shader's matrix would get no value and the quads would not land on
    // the view as addQuad() plans.
    program->setDefaultUniformName(Program::DEFAULT_UNIFORM_MODEL_VIEW_PROJECTION_MATRIX, "worldViewProj");
    return program;
  }

  /// An appearance of one unlit pass drawing tint through the colour program.
  Ref<Appearance> makeColourAppearance(const std::string& name, const Vector4& tint, RenderPass** passOut = nullptr) {
    // The program is made for this appearance alone, so a later change of tint through its pass
    // leaves other appearances untouched. A name used twice also gives two programs and two passes
    // of equal names, which the duplicate name test makes use of.
    Ref<Appearance> appearance(manager()->createAppearance(name.c_str()));
    Ref<RenderPass> pass(manager()->createRenderPass((name + "Pass").c_str()));
    Ref<Program> program = makeProgram(name, COLOUR_SOURCE);
    program->setUniform("tint", tint);
    pass->setLightingEnabled(false);
    pass->setProgram(program.get());
    appearance->addRenderPass(pass.get(), 0xFFFFFFFF);
    // The pointer is borrowed. The local Ref ends on return and the appearance then keeps the
    // pass, so the caller may use it as long as the appearance holds it.
    if (passOut) *passOut = pass.get();
    return appearance;
  }

  /// Makes appearance live (its passes, programs and textures with it) and waits for its update.
  void goLive(Appearance* appearance) {
    // The live count is what gets the appearance updated on the render thread. It is raised here
    // and lowered again by the m_live entry added next.
    appearance->incrementLiveCount();
    // The unique_ptr serves as a scope guard: its deleter lowers the live count and does not
    // delete the appearance.
    m_live.emplace_back(appearance, [](Appearance* live) { live->decrementLiveCount(); });
    // A Ref built from a raw pointer takes over one reference without adding its own, so the
    // reference m_held will give back has to be added first. It keeps the appearance alive after
    // the test's local Ref is gone, until TearDown() has lowered the live count.
    appearance->addReference();
    m_held.emplace_back(appearance);
    waitForFrames();
  }

  // Gives an empty string when there is no OGRE material, so call it after goLive() or
  // waitForFrames(). The result can differ from the appearance's own name, as it does for a
  // duplicate.
  static std::string materialName(Appearance* appearance) {
    auto* ogre = dynamic_cast<OgreAppearance*>(appearance);
    return ogre && ogre->getMaterial() ? ogre->getMaterial()->getName() : "";
  }

  /// Render thread: a quad over the whole view at depth z, counter-clockwise as seen unless reversed,
  /// with texture coordinates from (0, 0) at the top left.
  static void addQuad(const std::string& material, float z, bool reversed = false,
                      Ogre::uint8 queue = Ogre::RENDER_QUEUE_MAIN) {
    Ogre::ManualObject* quad = s_ogre->getSceneManager()->createManualObject();
    quad->begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // Each row is x, y, u, v, in the order bottom left, bottom right, top right, top left. v is 1
    // at the bottom and 0 at the top, which puts the image's first row at the top of the view.
    const float corners[4][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {1, 1, 1, 0}, {-1, 1, 0, 0}};
    for (const auto& corner : corners) {
      quad->position(corner[0], corner[1], z);
      quad->textureCoord(corner[2], corner[3]);
    }
    // OGRE splits quad(0, 1, 2, 3) into the triangles 0-1-2 and 2-3-0, counter-clockwise from the
    // camera. The reversed order gives 3-2-1 and 1-0-3, the same area with clockwise winding.
    reversed ? quad->quad(3, 2, 1, 0) : quad->quad(0, 1, 2, 3);
    quad->end();
    // Groups are drawn in ascending order, so a caller can fix which of two quads is drawn later
    // whatever their depth.
    quad->setRenderQueueGroup(queue);
    // The root node has no transform here, so the corner positions are world positions. The quad
    // stays in the scene until destroyAllManualObjects() is called.
    s_ogre->getSceneManager()->getRootSceneNode()->attachObject(quad);
  }

  /// Render thread: draws the target once and returns its pixels, four bytes each, RGBA.
  static std::vector<unsigned char> drawTarget() {
    s_target->update();
    std::vector<unsigned char> pixels(SIZE * SIZE * 4);
    Ogre::PixelBox box(SIZE, SIZE, 1, Ogre::PF_BYTE_RGBA, pixels.data());
    // The box is passed twice with different roles: first as the region to read from the target,
    // then as the memory to write to. Both cover the full 32 by 32 pixels.
    s_target->copyContentsToMemory(box, box);
    return pixels;
  }

  /// Draws the quads that scene adds and returns the pixel at (x, y) from the top left.
  Colour draw(std::function<void()> scene, int x = SIZE / 2, int y = SIZE / 2) {
    std::vector<unsigned char> pixels;
    onRenderThread([&] {
      // Quads of an earlier draw() in the same test would otherwise still be in the scene and
      // cover or blend with the new ones.
      s_ogre->getSceneManager()->destroyAllManualObjects();
      scene();
      pixels = drawTarget();
    });
    // An empty buffer means the job never reached drawTarget(). The failure is recorded here
    // because -1 alone could pass: it is within expectColour()'s tolerance of an expected 0.
    if (pixels.empty()) {
      ADD_FAILURE() << "the render thread did not draw: " << m_log->text();
      return Colour{-1, -1, -1};
    }
    // Four bytes per pixel, rows from the top. For (24, 16) the offset is (16 * 32 + 24) * 4 =
    // 2144, and the three bytes from there are red, green and blue.
    const unsigned char* pixel = &pixels[(y * SIZE + x) * 4];
    return Colour{pixel[0], pixel[1], pixel[2]};
  }

  // Static because one world serves the whole suite. s_world and s_ogre are borrowed from
  // s_fixture, the one pointer here that is deleted.
  static WorldManager* s_world;
  static OgreRenderer* s_ogre;
  static Ogre::RenderTarget* s_target;
  static orvane::testing::OgreTestWorld* s_fixture;
  std::unique_ptr<LogCapture> m_log;
  std::vector<std::unique_ptr<Appearance, void (*)(Appearance*)>> m_live;
  // Declared after m_live and therefore destroyed before it, so TearDown() has to empty m_live
  // explicitly. Otherwise the live counts would be lowered after these references had gone.
  std::vector<Ref<Appearance>> m_held;
};

WorldManager* OgreMaterialTest::s_world = nullptr;
OgreRenderer* OgreMaterialTest::s_ogre = nullptr;
Ogre::RenderTarget* OgreMaterialTest::s_target = nullptr;
orvane::testing::OgreTestWorld* OgreMaterialTest::s_fixture = nullptr;

// The tolerance of 3 absorbs rounding: a tint of 0.5 is 127.5 on the byte scale and may be stored
// as 127 or 128. The channels are checked separately, so a failure names each one that is off.
void expectColour(const Colour& actual, const Colour& expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 3) << what;
  EXPECT_NEAR(actual.g, expected.g, 3) << what;
  EXPECT_NEAR(actual.b, expected.b, 3) << what;
}

TEST_F(OgreMaterialTest, AGlslUniformColourIsDrawnAndFollowsLaterChanges) {
  RenderPass* pass = nullptr;
  Ref<Appearance> appearance = makeColourAppearance("Tinted", Vector4(1.0f, 0.5f, 0.0f, 1.0f), &pass);
  goLive(appearance.get());
  const std::string material = materialName(appearance.get());
  // A fatal check, since without the material the drawing below would say nothing about the
  // uniform.
  ASSERT_EQ(material, "Tinted") << m_log->text();
  expectColour(draw([&] { addQuad(material, -1.0f); }), Colour{255, 128, 0}, "the uniform's colour");

  // Set on a program that is already bound, so this covers the later update and not the first
  // binding. The old orange and the new green differ by far more than the tolerance in red and
  // green.
  pass->getProgram()->setUniform("tint", Vector4(0.0f, 1.0f, 0.0f, 1.0f));
  waitForFrames();
  expectColour(draw([&] { addQuad(material, -1.0f); }), Colour{0, 255, 0}, "the changed uniform");
}

TEST_F(OgreMaterialTest, ABoundPassKeepsItsFirstGpuPrograms) {
  RenderPass* pass = nullptr;
  Ref<Appearance> appearance = makeColourAppearance("FirstBound", Vector4(1.0f, 0.0f, 0.0f, 1.0f), &pass);
  goLive(appearance.get());
  const std::string material = materialName(appearance.get());
  const char green[] = "#version 120\nvoid main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
  // The first of two attempts to turn the bound pass green: new source for the shader already in
  // use. The second hands the pass a whole new program. The pixel would turn green if either took
  // effect, so the one red result covers both.
  pass->getProgram()->getShader(Shader::SHADER_TYPE_FRAGMENT)->setSource(green, sizeof(green) - 1, nullptr);
  Ref<Program> replacement = makeProgram("Replacement", green);
  pass->setProgram(replacement.get());
  waitForFrames();
  expectColour(draw([&] { addQuad(material, -1.0f); }), Colour{255, 0, 0},
               "neither new source nor a new program rebinds a bound pass");
}

TEST_F(OgreMaterialTest, AnUndeclaredUniformIsLoggedAndSkipped) {
  RenderPass* pass = nullptr;
  Ref<Appearance> appearance = makeColourAppearance("Undeclared", Vector4(1.0f, 0.0f, 0.0f, 1.0f), &pass);
  // Both names are set before going live, so the first update meets them together with the valid
  // tint.
  pass->getProgram()->setUniform("notInTheShader", Vector4(1.0f, 1.0f, 1.0f, 1.0f));
  pass->getProgram()->setDefaultUniformName(Program::DEFAULT_UNIFORM_LIGHT_COUNT, "noLightCount");
  goLive(appearance.get());
  // The two kinds of uniform are told apart: one the caller named explicitly is reported, while a
  // default uniform the shader does not declare stays out of the log.
  EXPECT_TRUE(m_log->contains("Program 'UndeclaredProgram': uniform 'notInTheShader' is not declared; skipped.\n"))
      << m_log->text();
  EXPECT_FALSE(m_log->contains("noLightCount")) << "an undeclared default uniform is skipped silently";
  const std::string material = materialName(appearance.get());
  // Shows that skipping an unknown name does not stop the remaining uniforms from being applied.
  expectColour(draw([&] { addQuad(material, -1.0f); }), Colour{255, 0, 0}, "the declared uniform still applies");
}

TEST_F(OgreMaterialTest, ATextureOfKnownPixelsIsSampledBack) {
  Ref<Appearance> appearance(manager()->createAppearance("Textured"));
  Ref<RenderPass> pass(manager()->createRenderPass("TexturedPass"));
  Ref<TextureState> state(manager()->createTextureState("TexturedUnit", TextureState::TEXTURE_TYPE_2D));
  Ref<TextureData> data(manager()->createTextureData("TexturedImage", TextureData::TEXTURE_USAGE_STATIC));
  // Left texel red, right texel green, in bytes R, G, B, A.
  const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
  data->setImageWidth(2);
  data->setImageHeight(1);
  data->setImageFormat(TextureData::TEXTURE_FORMAT_BYTE_RGBA);
  data->setImageData(texels, 0);
  // Point filtering keeps the texels pure. At pixel 8 the coordinate u is 8.5 / 32 = 0.266; linear
  // filtering would mix in about 3 percent of the right texel there, a green of 8, which is beyond
  // the tolerance of 3.
  state->setMinFilter(TextureState::FILTER_MODE_POINT);
  state->setMagFilter(TextureState::FILTER_MODE_POINT);
  state->setMipFilter(TextureState::FILTER_MODE_NONE);
  state->addTextureData(data.get(), 0xFFFFFFFF);
  Ref<Program> program = makeProgram("Textured", TEXTURE_SOURCE);
  // An integer value, because a sampler uniform takes the index of a texture unit. The state added
  // below is the pass's first, so its unit has index 0.
  program->setUniform("image", 0);
  pass->setLightingEnabled(false);
  pass->addTextureState(state.get(), 0xFFFFFFFF);
  pass->setProgram(program.get());
  appearance->addRenderPass(pass.get(), 0xFFFFFFFF);
  goLive(appearance.get());
  EXPECT_TRUE(m_log->contains("Loaded texture 'TexturedImage' in ")) << m_log->text();
  // The vertex shader does not declare the sampler. Finding it in one stage has to be enough for
  // no message to appear.
  EXPECT_FALSE(m_log->contains("not declared")) << "the sampler is the fragment stage's: " << m_log->text();
  const std::string material = materialName(appearance.get());
  // Two columns, a quarter and three quarters across, give u of about 0.27 and 0.77, one on each
  // side of the border between the texels at 0.5. Swapped texels or mirrored coordinates would
  // exchange the two colours.
  expectColour(draw([&] { addQuad(material, -1.0f); }, SIZE / 4, SIZE / 2), Colour{255, 0, 0}, "left half");
  expectColour(draw([&] { addQuad(material, -1.0f); }, 3 * SIZE / 4, SIZE / 2), Colour{0, 255, 0}, "right half");
}

TEST_F(OgreMaterialTest, BlendingAddsTheQuadToTheBackground) {
  RenderPass* pass = nullptr;
  Ref<Appearance> appearance = makeColourAppearance("Blended", Vector4(1.0f, 0.0f, 0.0f, 1.0f), &pass);
  goLive(appearance.get());
  const std::string material = materialName(appearance.get());
  expectColour(draw([&] { addQuad(material, -1.0f); }), Colour{255, 0, 0}, "one/zero replaces the background");
  // The result is source * 1 + destination * 1, so red (255, 0, 0) over blue (0, 0, 255) gives
  // (255, 0, 255). With the destination factor zero checked before, the blue was multiplied away.
  pass->setDestBlendFactor(RenderPass::BLEND_FACTOR_ONE);
  waitForFrames();
  expectColour(draw([&] { addQuad(material, -1.0f); }), Colour{255, 0, 255}, "one/one adds the blue background");
}

TEST_F(OgreMaterialTest, DepthCheckHidesAFartherQuadDrawnLater) {
  RenderPass* farPass = nullptr;
  Ref<Appearance> nearLook = makeColourAppearance("Near", Vector4(0.0f, 1.0f, 0.0f, 1.0f));
  Ref<Appearance> farLook = makeColourAppearance("Far", Vector4(1.0f, 0.0f, 0.0f, 1.0f), &farPass);
  goLive(nearLook.get());
  goLive(farLook.get());
  const std::string nearMaterial = materialName(nearLook.get()), farMaterial = materialName(farLook.get());
  // The far quad goes into the next render queue group, so it is drawn after the near one. Drawn
  // first, it would be covered whether or not its depth was checked, and the test would prove
  // nothing.
  auto scene = [&] {
    addQuad(nearMaterial, -1.0f, false, Ogre::RENDER_QUEUE_MAIN);
    addQuad(farMaterial, -2.0f, false, Ogre::RENDER_QUEUE_MAIN + 1);
  };
  expectColour(draw(scene), Colour{0, 255, 0}, "the nearer quad stays in front");
  // Changed on the far pass alone. Its quad is drawn last, so its own depth check decides whether
  // it may overwrite the nearer green one.
  farPass->setDepthCheckEnabled(false);
  waitForFrames();
  expectColour(draw(scene), Colour{255, 0, 0}, "without depth check the later quad covers it");
}

TEST_F(OgreMaterialTest, CullingDropsTheFacesOfTheCulledWinding) {
  RenderPass* pass = nullptr;
  Ref<Appearance> appearance = makeColourAppearance("Culled", Vector4(1.0f, 1.0f, 0.0f, 1.0f), &pass);
  goLive(appearance.get());
  const std::string material = materialName(appearance.get());
  const Colour yellow{255, 255, 0}, blue{0, 0, 255};
  expectColour(draw([&] { addQuad(material, -1.0f); }), yellow, "counter-clockwise faces stay by default");
  // Blue is the bare background, so it means no pixel of the quad was drawn at the centre.
  expectColour(draw([&] { addQuad(material, -1.0f, true); }), blue, "clockwise faces are culled by default");
  // The mode names the winding that is dropped, not the one that is kept, so both results swap
  // compared with the default.
  pass->setCullMode(RenderPass::CULL_MODE_COUNTER_CLOCKWISE);
  waitForFrames();
  expectColour(draw([&] { addQuad(material, -1.0f); }), blue, "counter-clockwise culled");
  expectColour(draw([&] { addQuad(material, -1.0f, true); }), yellow, "clockwise kept");
  pass->setCullMode(RenderPass::CULL_MODE_NONE);
  waitForFrames();
  // Checked with the reversed quad because that is the one the default mode drops.
  expectColour(draw([&] { addQuad(material, -1.0f, true); }), yellow, "nothing culled");
}

TEST_F(OgreMaterialTest, APassAddedBeforeGoingLiveHasEveryPropertyAfterTheFirstUpdate) {
  Ref<Appearance> appearance(manager()->createAppearance("Configured"));
  Ref<RenderPass> first(manager()->createRenderPass("ConfiguredFirst"));
  Ref<RenderPass> second(manager()->createRenderPass("ConfiguredSecond"));
  // The values are set before the appearance goes live, so they must all arrive with the first
  // update. None equals the starting value of the matching local below.
  first->setDiffuseColor(0.25f, 0.5f, 0.75f, 1.0f);
  first->setDepthFunction(RenderPass::COMPARE_FUNCTION_GREATER);
  first->setFogMode(RenderPass::FOG_MODE_LINEAR);
  first->setFogEnd(50.0f);
  first->setAlphaFunction(RenderPass::COMPARE_FUNCTION_GREATER_EQUAL);
  first->setAlphaValue(128);
  first->setPolygonMode(RenderPass::POLYGON_MODE_LINES);
  first->setSourceBlendFactor(RenderPass::BLEND_FACTOR_SOURCE_ALPHA);
  first->setDestBlendFactor(RenderPass::BLEND_FACTOR_ONE_MINUS_SOURCE_ALPHA);
  appearance->addRenderPass(first.get(), 0xFFFFFFFF);
  // Inserted at index 0 after the other pass was added, so it moves ahead of it. The configured
  // pass therefore ends up at index 1, which is where the checks read.
  appearance->addRenderPass(second.get(), 0);
  goLive(appearance.get());

  std::vector<std::string> names;
  Ogre::ColourValue diffuse;
  // The locals start with values other than the expected ones, so a read that did not run on the
  // render thread fails the test and cannot pass by chance.
  Ogre::CompareFunction depthFunction = Ogre::CMPF_ALWAYS_PASS, alphaFunction = Ogre::CMPF_ALWAYS_PASS;
  Ogre::FogMode fogMode = Ogre::FOG_NONE;
  float fogEnd = 0.0f;
  int alphaValue = 0;
  Ogre::PolygonMode polygonMode = Ogre::PM_SOLID;
  Ogre::SceneBlendFactor source = Ogre::SBF_ONE, dest = Ogre::SBF_ZERO;
  // OGRE's objects are read on the render thread and copied into locals, so the checks run on the
  // test thread without touching OGRE.
  onRenderThread([&] {
    Ogre::Technique* technique = dynamic_cast<OgreAppearance*>(appearance.get())->getTechnique();
    for (unsigned short i = 0; i < technique->getNumPasses(); ++i) names.push_back(technique->getPass(i)->getName());
    Ogre::Pass* pass = technique->getPass(1);
    diffuse = pass->getDiffuse();
    depthFunction = pass->getDepthFunction();
    fogMode = pass->getFogMode();
    fogEnd = pass->getFogEnd();
    alphaFunction = pass->getAlphaRejectFunction();
    alphaValue = pass->getAlphaRejectValue();
    polygonMode = pass->getPolygonMode();
    source = pass->getSourceBlendFactor();
    dest = pass->getDestBlendFactor();
  });
  EXPECT_EQ(names, (std::vector<std::string>{"ConfiguredSecond", "ConfiguredFirst"})) << "index 0 goes first";
  EXPECT_EQ(diffuse, Ogre::ColourValue(0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_EQ(depthFunction, Ogre::CMPF_GREATER);
  EXPECT_EQ(fogMode, Ogre::FOG_LINEAR);
  EXPECT_EQ(fogEnd, 50.0f);
  EXPECT_EQ(alphaFunction, Ogre::CMPF_GREATER_EQUAL);
  EXPECT_EQ(alphaValue, 128);
  EXPECT_EQ(polygonMode, Ogre::PM_WIREFRAME);
  EXPECT_EQ(source, Ogre::SBF_SOURCE_ALPHA);
  EXPECT_EQ(dest, Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);

  // Changed after the pass exists in OGRE, so this covers renaming a bound pass and not naming it
  // at creation.
  first->setName("Renamed");
  waitForFrames();
  std::string renamed;
  onRenderThread(
      [&] { renamed = dynamic_cast<OgreAppearance*>(appearance.get())->getTechnique()->getPass(1)->getName(); });
  EXPECT_EQ(renamed, "Renamed");
}

TEST_F(OgreMaterialTest, ADuplicateMaterialNameGetsAUniqueOneAndRenderingGoesOn) {
  Ref<Appearance> first = makeColourAppearance("Twin", Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  Ref<Appearance> second = makeColourAppearance("Twin", Vector4(0.0f, 1.0f, 0.0f, 1.0f));
  // The order matters: goLive() waits for the update, so the first appearance has already taken
  // the name "Twin" when the second one asks for it.
  goLive(first.get());
  goLive(second.get());
  EXPECT_EQ(materialName(first.get()), "Twin");
  EXPECT_EQ(materialName(second.get()), "Twin#1");
  EXPECT_EQ(second->getName(), "Twin") << "the engine object keeps its name";
  EXPECT_TRUE(m_log->contains("Material 'Twin' exists already; appearance uses material 'Twin#1'.\n")) << m_log->text();
  // The draw has to use the OGRE name "Twin#1". The engine name would select the first
  // appearance's material and give red.
  const std::string material = materialName(second.get());
  expectColour(draw([&] { addQuad(material, -1.0f); }), Colour{0, 255, 0}, "the second material draws");
}

TEST_F(OgreMaterialTest, TextureUnitChangesReachEveryOgrePassOfARenderPass) {
  Ref<RenderPass> shared(manager()->createRenderPass("SharedPass"));
  Ref<Appearance> one(manager()->createAppearance("SharedOne"));
  Ref<Appearance> two(manager()->createAppearance("SharedTwo"));
  // One engine pass in two appearances stands for two OGRE passes, one in each material's
  // technique, so a change to it has to reach both.
  one->addRenderPass(shared.get(), 0xFFFFFFFF);
  two->addRenderPass(shared.get(), 0xFFFFFFFF);
  goLive(one.get());
  goLive(two.get());
  // Created and added after both appearances are live, so the unit has to arrive through a later
  // update. It needs no texture data to be counted.
  Ref<TextureState> state(manager()->createTextureState("SharedUnit", TextureState::TEXTURE_TYPE_2D));
  shared->addTextureState(state.get(), 0xFFFFFFFF);
  waitForFrames();
  std::vector<int> units;
  auto countUnits = [&] {
    // The lambda is used twice, and the counts of the first call would otherwise stay in front of
    // those of the second.
    units.clear();
    onRenderThread([&] {
      for (Appearance* look : {one.get(), two.get()})
        units.push_back(dynamic_cast<OgreAppearance*>(look)->getTechnique()->getPass(0)->getNumTextureUnitStates());
    });
  };
  countUnits();
  EXPECT_EQ(units, (std::vector<int>{1, 1})) << "the added unit reaches both OGRE passes";
  shared->removeTextureState(state.get());
  waitForFrames();
  countUnits();
  EXPECT_EQ(units, (std::vector<int>{0, 0})) << "and so does its removal";
}

TEST_F(OgreMaterialTest, CgProgramsAreCreatedLoggedAndLeftUnbound) {
  Ref<Appearance> appearance(manager()->createAppearance("CgLook"));
  Ref<RenderPass> pass(manager()->createRenderPass("CgPass"));
  Ref<Program> program(manager()->createProgram("CgProgram", Program::SHADING_LANGUAGE_CG));
  Ref<Shader> shader(manager()->createShader("CgFragment", Shader::SHADER_TYPE_FRAGMENT));
  const char source[] = "float4 main() : COLOR { return float4(1, 0, 0, 1); }";
  shader->setSource(source, sizeof(source) - 1, "main");
  program->setShader(Shader::SHADER_TYPE_FRAGMENT, shader.get());
  pass->setProgram(program.get());
  appearance->addRenderPass(pass.get(), 0xFFFFFFFF);
  goLive(appearance.get());
  EXPECT_TRUE(m_log->contains("Shader 'CgFragment': no support for 'cg' programs here; it is left unbound.\n"))
      << m_log->text();
  // Starts as true so that the check fails if the render thread never looked at the pass.
  bool bound = true;
  onRenderThread([&] {
    bound = dynamic_cast<OgreAppearance*>(appearance.get())->getTechnique()->getPass(0)->hasFragmentProgram();
  });
  EXPECT_FALSE(bound);
}

TEST_F(OgreMaterialTest, ADynamicTextureIsMadeInItsOwnUpdateAndRewrittenInPlace) {
  Ref<TextureData> data(manager()->createTextureData("DynamicImage", TextureData::TEXTURE_USAGE_DYNAMIC));
  // Has the same name but no size, no pixels and no live count. It is there to show that a lookup
  // by name finds the texture made for data.
  Ref<TextureData> twin(manager()->createTextureData("DynamicImage", TextureData::TEXTURE_USAGE_DYNAMIC));
  data->setImageWidth(2);
  data->setImageHeight(2);
  data->setImageFormat(TextureData::TEXTURE_FORMAT_BYTE_RGBA);
  std::vector<unsigned char> pixels(16);
  // Sixteen different bytes, 0 to 150 in steps of 10, for 2 * 2 pixels of 4 bytes. Swapped
  // channels or rows would show in the comparison.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 10);
  data->setImageData(pixels.data(), 0);
  // Made live directly, without an appearance, pass or texture state, so the texture has to come
  // from the data's own update.
  data->incrementLiveCount();
  waitForFrames();
  auto* ogreData = dynamic_cast<OgreTextureData*>(data.get());
  auto* ogreTwin = dynamic_cast<OgreTextureData*>(twin.get());
  bool exists = false, shared = false;
  size_t width = 0;
  std::vector<unsigned char> readBack;
  onRenderThread([&] {
    exists = Ogre::TextureManager::getSingleton().resourceExists("DynamicImage", Ogre::RGN_DEFAULT);
    shared = ogreTwin->getOgreTexture() == ogreData->getOgreTexture();
    width = ogreData->getOgreTexture()->getWidth();
    unsigned char* read = ogreData->getImageData(0);
    // The bytes are copied before the job ends, so the test thread never reads through the pointer
    // getImageData() returned.
    readBack.assign(read, read + 16);
  });
  EXPECT_TRUE(exists) << "made without any texture unit showing it: " << m_log->text();
  EXPECT_TRUE(shared) << "a texture data of the same name finds the same OGRE texture";
  EXPECT_EQ(width, 2u);
  EXPECT_EQ(readBack, pixels) << "level 0 reached the texture";

  // A larger size with the old, smaller level: the texture is made again at the new size and
  // only the bytes the level holds are uploaded.
  data->setImageWidth(4);
  waitForFrames();
  onRenderThread([&] { width = ogreData->getOgreTexture()->getWidth(); });
  EXPECT_EQ(width, 4u);
  std::vector<unsigned char> larger(32, 200);
  data->setImageData(larger.data(), 0);
  waitForFrames();
  onRenderThread([&] {
    unsigned char* read = ogreData->getImageData(0);
    readBack.assign(read, read + 32);
  });
  EXPECT_EQ(readBack, larger);
  // Balances the increment above. goLive() handles appearances, so m_live has no entry for this
  // texture data.
  data->decrementLiveCount();
}

TEST_F(OgreMaterialTest, DestroyingOneMaterialLeavesAnotherUserOfTheProgramDrawing) {
  Ref<Program> program = makeProgram("SharedProgram", COLOUR_SOURCE);
  program->setUniform("tint", Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  // The pass's local Ref ends on return and the appearance keeps the pass. The program is captured
  // from outside, so both appearances share the same one.
  auto makeLook = [&](const char* name) {
    Ref<Appearance> look(manager()->createAppearance(name));
    Ref<RenderPass> pass(manager()->createRenderPass((std::string(name) + "Pass").c_str()));
    pass->setLightingEnabled(false);
    pass->setProgram(program.get());
    look->addRenderPass(pass.get(), 0xFFFFFFFF);
    return look;
  };
  Ref<Appearance> kept = makeLook("Kept");
  // Taken out of its Ref so that the test can drop the reference itself on the render thread.
  // goLive() is not used here because its entry in m_held would keep the appearance alive.
  Appearance* dropped = makeLook("Dropped").release();
  kept->incrementLiveCount();
  dropped->incrementLiveCount();
  waitForFrames();
  const std::string material = materialName(kept.get());
  // Read now, since the appearance can no longer be asked once its last reference is gone.
  const std::string droppedMaterial = materialName(dropped);
  // Released on the render thread, its material goes at once.
  bool droppedExists = true;
  onRenderThread([&] {
    dropped->decrementLiveCount();
    dropped->removeReference();
    // Asked within the same job as the release, so no frame lies between them and the material has
    // to be gone already, not at a later update.
    droppedExists = Ogre::MaterialManager::getSingleton().resourceExists(droppedMaterial, Ogre::RGN_DEFAULT);
  });
  EXPECT_FALSE(droppedExists);
  // Two changes without waiting in between. White is expected at the end, so the later value has
  // to win over this blue as well as over the original red.
  program->setUniform("tint", Vector4(0.0f, 0.0f, 1.0f, 1.0f));
  program->setUniform("tint", Vector4(1.0f, 1.0f, 1.0f, 1.0f));
  waitForFrames();
  expectColour(draw([&] { addQuad(material, -1.0f); }), Colour{255, 255, 255}, "the kept material has the new tint");
  kept->decrementLiveCount();
}

TEST_F(OgreMaterialTest, TheFirstTextureDataNamesTheUnitAndRemovedDataForgetIt) {
  Ref<Appearance> appearance(manager()->createAppearance("TwoImages"));
  Ref<RenderPass> pass(manager()->createRenderPass("TwoImagesPass"));
  Ref<TextureState> state(manager()->createTextureState("TwoImagesUnit", TextureState::TEXTURE_TYPE_2D));
  std::vector<Ref<TextureData>> images;
  for (const char* name : {"FirstImage", "SecondImage"}) {
    images.emplace_back(manager()->createTextureData(name, TextureData::TEXTURE_USAGE_DYNAMIC));
    images.back()->setImageWidth(1);
    images.back()->setImageHeight(1);
    images.back()->setImageFormat(TextureData::TEXTURE_FORMAT_BYTE_RGBA);
    // Both images go into the same state, in order, so FirstImage has index 0 and SecondImage
    // index 1.
    state->addTextureData(images.back().get(), 0xFFFFFFFF);
  }
  pass->addTextureState(state.get(), 0xFFFFFFFF);
  appearance->addRenderPass(pass.get(), 0xFFFFFFFF);
  goLive(appearance.get());
  auto* first = dynamic_cast<OgreTextureData*>(images[0].get());
  auto* second = dynamic_cast<OgreTextureData*>(images[1].get());
  std::string shown;
  std::vector<unsigned> units;
  auto look = [&] {
    onRenderThread([&] {
      Ogre::Pass* ogrePass = dynamic_cast<OgreAppearance*>(appearance.get())->getTechnique()->getPass(0);
      // A pass without units gives an empty name. Asking for unit 0 without this test would be out
      // of range once the state has been removed.
      shown = ogrePass->getNumTextureUnitStates() ? ogrePass->getTextureUnitState(0)->getTextureName() : "";
      units = {first->getNumOgreTextureUnitStates(), second->getNumOgreTextureUnitStates()};
    });
  };
  look();
  EXPECT_EQ(shown, "FirstImage");
  EXPECT_EQ(units, (std::vector<unsigned>{1, 1})) << "each data holds the unit once";
  // Takes out FirstImage, so its count falls to 0 while SecondImage still holds the unit.
  state->removeTextureData(0);
  waitForFrames();
  look();
  EXPECT_EQ(units, (std::vector<unsigned>{0, 1})) << "the removed data forgets the unit";
  // Removes the whole unit while SecondImage is still in the state. The data has to drop its
  // entry, or it would keep pointing to a unit that no longer exists.
  pass->removeTextureState(state.get());
  waitForFrames();
  look();
  EXPECT_EQ(shown, "");
  EXPECT_EQ(units, (std::vector<unsigned>{0, 0})) << "a destroyed unit leaves every data";
}

TEST_F(OgreMaterialTest, TextureStatesGivenUpOnAnotherThreadLeaveTheirDataWhileItIsUpdated) {
  Ref<Appearance> appearance(manager()->createAppearance("ManyUnits"));
  Ref<RenderPass> pass(manager()->createRenderPass("ManyUnitsPass"));
  Ref<TextureData> image(manager()->createTextureData("ManyUnitsImage", TextureData::TEXTURE_USAGE_DYNAMIC));
  image->setImageWidth(1);
  image->setImageHeight(1);
  image->setImageFormat(TextureData::TEXTURE_FORMAT_BYTE_RGBA);
  // Many units on one image make the removal take a number of steps, which gives the two threads
  // time to overlap.
  constexpr int UNITS = 32;
  std::vector<Ref<TextureState>> states;
  for (int i = 0; i < UNITS; ++i) {
    states.emplace_back(
        manager()->createTextureState(("ManyUnits" + std::to_string(i)).c_str(), TextureState::TEXTURE_TYPE_2D));
    states.back()->addTextureData(image.get(), 0xFFFFFFFF);
    pass->addTextureState(states.back().get(), 0xFFFFFFFF);
  }
  appearance->addRenderPass(pass.get(), 0xFFFFFFFF);
  goLive(appearance.get());
  auto* data = dynamic_cast<OgreTextureData*>(image.get());
  unsigned units = 0;
  onRenderThread([&] { units = data->getNumOgreTextureUnitStates(); });
  // Fatal, and placed before the thread starts: returning from the test while a std::thread is
  // still joinable would end the process.
  ASSERT_EQ(units, static_cast<unsigned>(UNITS));

  // The states go on a thread of their own while the render thread keeps updating the data.
  std::atomic<bool> done{false};
  // Each state is taken from the pass before the test's own reference is dropped. The states
  // vector belongs to this thread until join(), and the test thread does not touch it meanwhile.
  std::thread giver([&] {
    for (Ref<TextureState>& state : states) {
      pass->removeTextureState(state.get());
      state.reset();
      std::this_thread::yield();
    }
    // Set after the last state has gone, so the loop below keeps updating the data for as long as
    // states are being removed.
    done = true;
  });
  // The count alternates 0, 1, 0, 1, so each round gives the image a value different from the
  // round before. The empty job holds the loop to the render thread's pace, so changes do not pile
  // up.
  for (unsigned mipmaps = 0; !done; mipmaps = (mipmaps + 1) % 2) {
    image->setNumberMipmaps(mipmaps);
    onRenderThread([] {});
  }
  giver.join();
  // Gives the removals queued last a frame to run before the final count is read.
  waitForFrames();
  onRenderThread([&] { units = data->getNumOgreTextureUnitStates(); });
  EXPECT_EQ(units, 0u);
}

// A plain test without the fixture: it calls static conversions and OGRE's pixel tables, so it
// needs no world and also runs without a display.
TEST(OgreTextureFormatTest, EveryFormatMapsToItsOgreFormatAndBack) {
  using TF = TextureData::TextureFormat;
  // Indexed by the value of the engine's format, so the rows must keep the order of that enum.
  // Some entries repeat: indices 1 and 2 both map to PF_L8, so the way back cannot be unique.
  const Ogre::PixelFormat expected[TextureData::NUM_TEXTURE_FORMATS] = {
      Ogre::PF_UNKNOWN,      Ogre::PF_L8,          Ogre::PF_L8,          Ogre::PF_L16,          Ogre::PF_L16,
      Ogre::PF_A8,           Ogre::PF_A8,          Ogre::PF_UNKNOWN,     Ogre::PF_BYTE_LA,      Ogre::PF_R5G6B5,
      Ogre::PF_B5G6R5,       Ogre::PF_R3G3B2,      Ogre::PF_A4R4G4B4,    Ogre::PF_A1R5G5B5,     Ogre::PF_R8G8B8,
      Ogre::PF_B8G8R8,       Ogre::PF_A8R8G8B8,    Ogre::PF_A8B8G8R8,    Ogre::PF_B8G8R8A8,     Ogre::PF_R8G8B8A8,
      Ogre::PF_X8R8G8B8,     Ogre::PF_X8B8G8R8,    Ogre::PF_BYTE_RGB,    Ogre::PF_BYTE_BGR,     Ogre::PF_BYTE_BGRA,
      Ogre::PF_BYTE_RGBA,    Ogre::PF_A2R10G10B10, Ogre::PF_A2B10G10R10, Ogre::PF_DXT1,         Ogre::PF_DXT2,
      Ogre::PF_DXT3,         Ogre::PF_DXT4,        Ogre::PF_DXT5,        Ogre::PF_FLOAT16_R,    Ogre::PF_FLOAT16_RGB,
      Ogre::PF_FLOAT16_RGBA, Ogre::PF_FLOAT32_R,   Ogre::PF_FLOAT32_RGB, Ogre::PF_FLOAT32_RGBA, Ogre::PF_FLOAT16_GR,
      Ogre::PF_FLOAT32_GR,   Ogre::PF_DEPTH,       Ogre::PF_SHORT_RGBA,  Ogre::PF_SHORT_GR,     Ogre::PF_SHORT_RGB,
  };
  for (int format = 0; format < TextureData::NUM_TEXTURE_FORMATS; ++format) {
    Ogre::PixelFormat ogre = OgreTextureData::getOgrePixelFormat(static_cast<TF>(format));
    EXPECT_EQ(ogre, expected[format]) << "format " << format;
    // Bytes per pixel agree with OGRE's wherever OGRE has a plain (uncompressed) format; depth
    // keeps the half-byte layout of the 0-byte formats.
    if (ogre != Ogre::PF_UNKNOWN && ogre != Ogre::PF_DEPTH && !Ogre::PixelUtil::isCompressed(ogre)) {
      EXPECT_EQ(TextureData::getNumBytes(static_cast<TF>(format)), Ogre::PixelUtil::getNumElemBytes(ogre))
          << "format " << format;
    }
  }
  // NUM_TEXTURE_FORMATS is one past the last valid format and has to give PF_UNKNOWN instead of
  // reading beyond a table.
  EXPECT_EQ(OgreTextureData::getOgrePixelFormat(TextureData::NUM_TEXTURE_FORMATS), Ogre::PF_UNKNOWN);
  struct Back {
    Ogre::PixelFormat ogre;
    TF format;
  };
  // Where several engine formats share an OGRE format, the row fixes which one comes back.
  // PF_BYTE_RGB and PF_BYTE_BGR are OGRE aliases of packed 24-bit formats, and the packed names
  // are expected here. The last two rows are OGRE formats that must come back as unknown.
  const Back back[] = {{Ogre::PF_L8, TextureData::TEXTURE_FORMAT_L8},
                       {Ogre::PF_L16, TextureData::TEXTURE_FORMAT_L16},
                       {Ogre::PF_A8, TextureData::TEXTURE_FORMAT_A8},
                       {Ogre::PF_R8G8B8, TextureData::TEXTURE_FORMAT_R8G8B8},
                       {Ogre::PF_B8G8R8, TextureData::TEXTURE_FORMAT_B8G8R8},
                       {Ogre::PF_A8R8G8B8, TextureData::TEXTURE_FORMAT_A8R8G8B8},
                       {Ogre::PF_A8B8G8R8, TextureData::TEXTURE_FORMAT_A8B8G8R8},
                       {Ogre::PF_SHORT_RGB, TextureData::TEXTURE_FORMAT_SHORT_RGB},
                       {Ogre::PF_UNKNOWN, TextureData::TEXTURE_FORMAT_UNKNOWN},
                       {Ogre::PF_R11G11B10_FLOAT, TextureData::TEXTURE_FORMAT_UNKNOWN},
                       {Ogre::PF_DEPTH32F, TextureData::TEXTURE_FORMAT_UNKNOWN}};
  for (const Back& each : back) EXPECT_EQ(OgreTextureData::getTextureFormat(each.ogre), each.format) << each.ogre;
}

}  // namespace
}  // namespace engine
}  // namespace orvane
