// DefaultApplicationWithoutHeadphonesTest - the application skeleton with $TQ_NO_HEADPHONES set and nothing active
// before its audio set-up, and its window closed by the window manager; test thread and render thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioRenderer.h"
#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Utility/tests/ApplicationTesting.h"
#include "Engine/World/WorldObject.h"

// X11 last: its macros clash with OGRE's names.
#include <X11/Xlib.h>

// When the window manager closes the window, OGRE's window-event pump destroys it itself, and Mesa's
// software driver (swrast_dri.so, without symbols) then keeps that drawable's buffers: the leak is theirs.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }

namespace orvane {
namespace engine {
namespace {

using testing::ApplicationEnvironment;
using testing::RecordingApplication;

class DefaultApplicationWithoutHeadphonesTest : public testing::SharedApplicationTest<> {
 protected:
  static void SetUpTestSuite() {
    testing::ApplicationSettings settings;
    settings.noHeadphones = "1";
    startApplication("DefaultApplicationWithoutHeadphonesTest", settings);
  }
};

TEST_F(DefaultApplicationWithoutHeadphonesTest, TheCameraFollowsTheHeadButTheListenerDoesNot) {
  WorldManager& world = *app().getWorldManager();
  ASSERT_NE(world.getWorldObject("Head Object"), nullptr);
  ASSERT_NE(app().getHeadTracker(), nullptr);
  EXPECT_EQ(app().getCameraComponent()->getHeadInputComponent(), app().getHeadTracker());
  EXPECT_EQ(world.getAudioManager()->getHeadTracker(), nullptr);
}

TEST_F(DefaultApplicationWithoutHeadphonesTest, AudioSetUpOpensADeviceAndActivatesTheDefaults) {
  AudioManager* audio = app().getWorldManager()->getAudioManager();
  ASSERT_NE(audio->getAudioRenderer(), nullptr);
  EXPECT_NE(audio->getAudioRenderer()->getActiveDevice(), AudioRenderer::NO_DEVICE);
  ASSERT_NE(app().getAudioEnvironment(), nullptr);
  ASSERT_NE(app().getAudioListener(), nullptr);
  EXPECT_EQ(audio->getActiveEnvironment(), app().getAudioEnvironment());
  EXPECT_EQ(audio->getActiveListener(), app().getAudioListener());
}

TEST_F(DefaultApplicationWithoutHeadphonesTest, ClosingTheWindowAsksTheApplicationToQuit) {
  const unsigned long window = app().getRenderBuffer()->getWindowHandle();
  ASSERT_NE(window, 0ul);
  ::Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // What a window manager sends when the user closes the window: the delete protocol the window lists. OGRE
  // looks the atom up without making it, so on a server without a window manager it lists None.
  Atom* protocols = nullptr;
  int numProtocols = 0;
  ASSERT_NE(XGetWMProtocols(display, window, &protocols, &numProtocols), 0);
  ASSERT_EQ(numProtocols, 1);
  const Atom deleteWindow = protocols[0];
  XFree(protocols);
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!app().isQuitRequested() && std::chrono::steady_clock::now() < deadline) {
    testing::runOnRenderThread(testing::rendererOf(app()), [] {});
  }
  ASSERT_TRUE(app().isQuitRequested()) << ApplicationEnvironment::readFile("DefaultApplication.log");
  app().run();
}

}  // namespace
}  // namespace engine
}  // namespace orvane
