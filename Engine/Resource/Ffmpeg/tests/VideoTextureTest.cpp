// FfmpegVideo frames shown through a format-24 texture on a quad in a threaded OGRE world, and saved as images.
#include <Ogre.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Appearance.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Ogre/OgreAppearance.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/TextureState.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Resource/Ffmpeg/FfmpegVideo.h"
#include "Engine/Resource/Ffmpeg/Video.h"
#include "Engine/Resource/Ffmpeg/tests/VideoClips.h"
#include "OVCommon/testing/LogCapture.h"

// Debian's Codec_STBI frees what stb_image_write allocated with delete[]; that mismatch is OGRE's.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

namespace orvane {
namespace engine {
namespace {

using testing::Ref;

// Draws decoded video frames with OGRE and reads the colours back. A video made by the render
// manager hands its pixels to a dynamic texture, a GLSL material puts that texture on a quad
// filling an off-screen target, and the centre pixel is compared. The suite builds one world,
// camera and target for all tests; each test then loads a video, calls makeTextured once and show
// after each change of frame. Scene and target are touched only on the render thread, while the
// video is decoded on the test thread. Without an X display the tests are skipped.
const int SIZE = 16;

// The uniform's name must match the one given to setDefaultUniformName in makeTextured, and image
// below the one given to setUniform.
const char VERTEX_SOURCE[] =
    "#version 120\n"
    "uniform mat4 worldViewProj;\n"
    "void main() {\n"
    "  gl_Position = worldViewProj * gl_Vertex;\n"
    "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "}\n";
// The texel goes out unchanged, so the colour read back is the frame's own.
const char TEXTURE_SOURCE[] =
    "#version 120\n"
    "uniform sampler2D image;\n"
    "void main() { gl_FragColor = texture2D(image, gl_TexCoord[0].xy); }\n";

// Channels from 0 to 255, as read back from the target.
struct Colour {
  int r, g, b;
};

/// One threaded OGRE world for the binary; a render texture that only the tests update shows a quad
/// over the whole view with a video texture.
class VideoTextureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Leaves s_fixture null, which SetUp takes as the sign to skip.
    if (!std::getenv("DISPLAY")) return;
    s_fixture = new testing::OgreTestWorld("VideoTextureTest");
    s_clips = new testing::VideoClips();
    onRenderThread([] {
      Ogre::Root* root = s_fixture->ogre()->getRoot();
      // OGRE needs a first window for its rendering context before the texture below can be
      // created.
      root->createRenderWindow("VideoContext", 16, 16, false);
      Ogre::TexturePtr target =
          Ogre::TextureManager::getSingleton().createManual("VideoTarget", Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, SIZE,
                                                            SIZE, 0, Ogre::PF_BYTE_RGBA, Ogre::TU_RENDERTARGET);
      s_target = target->getBuffer()->getRenderTarget();
      // The world's render loop would otherwise draw the target too; now only the update in show
      // does.
      s_target->setAutoUpdated(false);
      Ogre::SceneManager* scene = s_fixture->ogre()->getSceneManager();
      Ogre::Camera* camera = scene->createCamera("VideoCamera");
      camera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
      // The view spans -1 to 1 both ways, so the quad's corners at -1 and 1 fill it. Its depth of
      // -1 lies between the clip distances 0.1 and 10.
      camera->setOrthoWindow(2.0f, 2.0f);
      camera->setNearClipDistance(0.1f);
      camera->setFarClipDistance(10.0f);
      scene->getRootSceneNode()->createChildSceneNode("VideoCameraNode")->attachObject(camera);
      Ogre::Viewport* viewport = s_target->addViewport(camera);
      viewport->setBackgroundColour(Ogre::ColourValue::Black);
      viewport->setOverlaysEnabled(false);
    });
  }
  // The target belongs to its texture and is not deleted here. The deletes do nothing when set-up
  // returned early.
  static void TearDownTestSuite() {
    delete s_clips;
    s_clips = nullptr;
    delete s_fixture;
    s_fixture = nullptr;
  }
  void SetUp() override {
    if (!s_fixture) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
  }

  // Callers pass lambdas that capture locals by reference and read the results right afterwards,
  // so the function has to be finished when this returns.
  static void onRenderThread(const std::function<void()>& function) {
    testing::runOnRenderThread(manager()->getRenderer(), function);
  }
  static RenderManager* manager() { return s_fixture->world()->getRenderManager(); }

  /// A live appearance sampling data through a GLSL program; the texture follows data's updates.
  struct Textured {
    Ref<Appearance> appearance;
    Ref<TextureData> data;
    std::string material;
    // Pairs with incrementLiveCount in makeTextured. It runs before the references are released,
    // so the appearance still exists.
    ~Textured() {
      if (appearance) appearance->decrementLiveCount();
    }
  };
  // The video must be loaded, since the texture takes its size, format and first pixels from it.
  // The name prefixes every object created here, so each test passes its own.
  static std::unique_ptr<Textured> makeTextured(const std::string& name, Video& video) {
    auto textured = std::make_unique<Textured>();
    textured->appearance.reset(manager()->createAppearance(name.c_str()));
    Ref<RenderPass> pass(manager()->createRenderPass((name + "Pass").c_str()));
    Ref<TextureState> state(manager()->createTextureState((name + "Unit").c_str(), TextureState::TEXTURE_TYPE_2D));
    textured->data.reset(manager()->createTextureData((name + "Image").c_str(), TextureData::TEXTURE_USAGE_DYNAMIC));
    textured->data->setImageWidth(video.getWidth());
    textured->data->setImageHeight(video.getHeight());
    textured->data->setImageFormat(video.getFormat());
    textured->data->setImageData(video.getData(), 0);
    // Point filtering without mipmaps keeps texels unblended, so the centre pixel is one texel of
    // the frame.
    state->setMinFilter(TextureState::FILTER_MODE_POINT);
    state->setMagFilter(TextureState::FILTER_MODE_POINT);
    state->setMipFilter(TextureState::FILTER_MODE_NONE);
    state->addTextureData(textured->data.get(), 0xFFFFFFFF);
    Ref<Program> program(manager()->createProgram((name + "Program").c_str(), Program::SHADING_LANGUAGE_GLSL));
    Ref<Shader> vertex(manager()->createShader((name + "Vertex").c_str(), Shader::SHADER_TYPE_VERTEX));
    Ref<Shader> fragment(manager()->createShader((name + "Fragment").c_str(), Shader::SHADER_TYPE_FRAGMENT));
    // The size leaves out the terminating zero of the array.
    vertex->setSource(VERTEX_SOURCE, sizeof(VERTEX_SOURCE) - 1, "main");
    fragment->setSource(TEXTURE_SOURCE, sizeof(TEXTURE_SOURCE) - 1, "main");
    program->setShader(Shader::SHADER_TYPE_VERTEX, vertex.get());
    program->setShader(Shader::SHADER_TYPE_FRAGMENT, fragment.get());
    program->setDefaultUniformName(Program::DEFAULT_UNIFORM_MODEL_VIEW_PROJECTION_MATRIX, "worldViewProj");
    // Texture unit 0, the pass's only texture state.
    program->setUniform("image", 0);
    pass->setLightingEnabled(false);
    pass->addTextureState(state.get(), 0xFFFFFFFF);
    pass->setProgram(program.get());
    textured->appearance->addRenderPass(pass.get(), 0xFFFFFFFF);
    // Raised before the wait, so that the material can exist by the time its name is read on the
    // render thread.
    textured->appearance->incrementLiveCount();
    waitForFrames();
    onRenderThread([&] {
      auto* ogre = dynamic_cast<OgreAppearance*>(textured->appearance.get());
      // The name stays empty when the appearance is not OGRE's or has no material yet.
      textured->material = ogre && ogre->getMaterial() ? ogre->getMaterial()->getName() : "";
    });
    // The first draw of a fresh dynamic texture comes out black here (the back end's behaviour, not
    // the video's): one draw to warm it up.
    show(*textured, video);
    return textured;
  }

  // Two round trips to the render thread, used between changing engine objects and relying on the
  // change in OGRE.
  static void waitForFrames() {
    onRenderThread([] {});
    onRenderThread([] {});
  }

  /// Copies the video's frame into the texture and draws the quad; the colour at the centre.
  static Colour show(const Textured& textured, Video& video) {
    // Handed over on each call, because the texture does not follow the video by itself.
    textured.data->setImageData(video.getData(), 0);
    waitForFrames();
    std::vector<unsigned char> pixels(SIZE * SIZE * 4);
    onRenderThread([&] {
      Ogre::SceneManager* scene = s_fixture->ogre()->getSceneManager();
      // Removes the quad of the previous call, which would otherwise lie at the same depth as the
      // new one.
      scene->destroyAllManualObjects();
      Ogre::ManualObject* quad = scene->createManualObject();
      quad->begin(textured.material, Ogre::RenderOperation::OT_TRIANGLE_LIST);
      // Each row is x, y, u, v. The lower corners have v = 1 and the upper ones v = 0, since the
      // frame's first row is its top.
      const float corners[4][4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {1, 1, 1, 0}, {-1, 1, 0, 0}};
      for (const auto& corner : corners) {
        quad->position(corner[0], corner[1], -1.0f);
        quad->textureCoord(corner[2], corner[3]);
      }
      // Splits the corners into two triangles, counter-clockwise from the lower left, so the quad
      // faces the camera.
      quad->quad(0, 1, 2, 3);
      quad->end();
      scene->getRootSceneNode()->attachObject(quad);
      s_target->update();
      // This format stores red, green, blue and alpha in byte order on any machine, so the bytes
      // can be read by index below.
      Ogre::PixelBox box(SIZE, SIZE, 1, Ogre::PF_BYTE_RGBA, pixels.data());
      s_target->copyContentsToMemory(box, box);
    });
    // Row 8, column 8: (8 * 16 + 8) * 4 = byte 544.
    const unsigned char* pixel = &pixels[(SIZE / 2 * SIZE + SIZE / 2) * 4];
    return Colour{pixel[0], pixel[1], pixel[2]};
  }

  static testing::OgreTestWorld* s_fixture;
  static testing::VideoClips* s_clips;
  static Ogre::RenderTarget* s_target;
};

testing::OgreTestWorld* VideoTextureTest::s_fixture = nullptr;
testing::VideoClips* VideoTextureTest::s_clips = nullptr;
Ogre::RenderTarget* VideoTextureTest::s_target = nullptr;

// The margin of 24 allows for the loss in MJPEG and the conversion from YUV.
void expectColour(const Colour& actual, const Colour& expected, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, 24) << what;
  EXPECT_NEAR(actual.g, expected.g, 24) << what;
  EXPECT_NEAR(actual.b, expected.b, 24) << what;
}

TEST_F(VideoTextureTest, EachSecondsColourIsShownAsTimeAdvances) {
  const std::string clip = s_clips->makeColours("colours.avi", {"red", "lime", "blue", "white"});
  Ref<Video> video(manager()->createVideo("Colours"));
  // Proves that the render manager's factory makes this decoder and that the test exercises it.
  ASSERT_NE(dynamic_cast<FfmpegVideo*>(video.get()), nullptr);
  ASSERT_TRUE(video->load(clip.c_str()));
  EXPECT_EQ(video->getFormat(), TextureData::TEXTURE_FORMAT_BYTE_BGRA);
  std::unique_ptr<Textured> textured = makeTextured("ColourVideo", *video);
  const Colour expected[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int second = 0; second < 4; ++second) {
    if (second > 0) {
      // 25 frames are one second, so the frames shown are 0, 25, 50 and 75, the first of each
      // colour.
      ASSERT_TRUE(video->incrementFrame(25));
    }
    expectColour(show(*textured, *video), expected[second], "second " + std::to_string(second));
  }
  // Back in time by a seek.
  ASSERT_TRUE(video->seekToTime(1.5f));
  // 1.5 / 0.04 = 37.5, and either neighbouring frame lies within the green second, frames 25 to
  // 49.
  expectColour(show(*textured, *video), expected[1], "after the seek");
}

TEST_F(VideoTextureTest, ACorruptClipLogsAndTheTextureKeepsItsLastFrame) {
  const std::string good = s_clips->make("noise.avi", "-c:v png", false, "geq=lum='random(1)*255':cb=128:cr=128");
  // Overwrites 200 bytes in the middle of the file, so decoding works up to there and then fails.
  const std::string bad = s_clips->corrupt(good, "noise-bad.avi", std::filesystem::file_size(good) / 2, 200);
  testing::LogCapture log;
  Ref<Video> video(manager()->createVideo("Noise"));
  ASSERT_TRUE(video->load(bad.c_str()));
  std::unique_ptr<Textured> textured = makeTextured("NoiseVideo", *video);
  Colour last = show(*textured, *video);
  bool failed = false;
  for (int frame = 0; frame < 300 && !failed; ++frame) {
    failed = !video->incrementFrame(1);
    // Updated only after a successful step, so it ends as the colour of the last good frame.
    if (!failed) last = show(*textured, *video);
  }
  ASSERT_TRUE(failed);
  EXPECT_TRUE(log.contains("Failed to decode FFMPEG frame."));
  // Draws once more after the failure. The pixels should be the very same, so the colours are
  // compared without a margin.
  const Colour after = show(*textured, *video);
  EXPECT_EQ(after.r, last.r);
  EXPECT_EQ(after.g, last.g);
  EXPECT_EQ(after.b, last.b);
}

TEST_F(VideoTextureTest, SaveWritesTheCurrentFrameAsAnImage) {
  const std::string clip = s_clips->makeColours("save.avi", {"red", "blue"});
  Ref<Video> video(manager()->createVideo("Saved"));
  ASSERT_TRUE(video->load(clip.c_str()));
  // Frame 30 lies in the second colour, so saving the first frame by mistake would write red.
  ASSERT_TRUE(video->incrementFrame(30));
  const std::string path = s_clips->folder() + "frame.png";
  ASSERT_TRUE(video->save(path.c_str()));
  Ref<Image> image(manager()->createImage("Saved frame"));
  ASSERT_TRUE(image->load(path.c_str()));
  EXPECT_EQ(image->getWidth(), 64u);
  EXPECT_EQ(image->getHeight(), 64u);
  // Blue in the file, whatever byte order the image keeps.
  const unsigned int bytes = TextureData::getNumBytes(image->getFormat());
  // The pixel at row 32, column 32, well inside the flat picture.
  const unsigned char* pixel = image->getData() + (32 * 64 + 32) * bytes;
  int high = 0;
  // At most three channels are counted, because an opaque alpha of 255 would count as a high one
  // too. A pure colour gives 1, white would give 3 and black 0.
  for (unsigned int i = 0; i < std::min(bytes, 3u); ++i) high += pixel[i] > 200;
  EXPECT_EQ(high, 1);
  // Without a frame nothing is written.
  Ref<Video> empty(manager()->createVideo("Empty"));
  // This video was never loaded, so save must return false and leave no empty file behind.
  EXPECT_FALSE(empty->save((s_clips->folder() + "none.png").c_str()));
  EXPECT_FALSE(std::filesystem::exists(s_clips->folder() + "none.png"));
}

}  // namespace
}  // namespace engine
}  // namespace orvane
