// Renderer::forwardWindowMessages: X events sent to a real window of the render thread arrive as the input manager's
// events; needs an X display (scripts/with-xvfb).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Event/KeyboardEventCallbacks.h"
#include "Engine/Event/MouseButtonEvent.h"
#include "Engine/Event/MouseEventCallbacks.h"
#include "Engine/Event/MouseMoveEvent.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/tests/RenderTestDoubles.h"
#include "Win32/Messages.h"

// Last: Xlib's macros (None, Bool, KeyPress...) must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

using orvane::engine::CameraComponent;
using orvane::engine::EventDispatcher;
using orvane::engine::EventListener;
using orvane::engine::KeyboardEvent;
using orvane::engine::KeyboardEventCallbacks;
using orvane::engine::MouseButtonEvent;
using orvane::engine::MouseEventCallbacks;
using orvane::engine::MouseMoveEvent;
using orvane::engine::RenderBuffer;
using orvane::engine::Renderer;
using orvane::engine::RendererImpl;
using orvane::engine::WorldManager;
using orvane::testing::makeRenderWorld;
using orvane::testing::RendererTestAccess;
using orvane::testing::Sequence;

namespace {

/// A window buffer showing an X window of the test's own.
class XWindowBuffer : public RenderBuffer {
 public:
  // The 64 by 48 matches the window made in SetUp. The buffer only passes the handle on; the
  // fixture destroys the window.
  explicit XWindowBuffer(Window window) : RenderBuffer("XWindow", BUFFER_TYPE_WINDOW, 64, 48, 0), m_window(window) {}
  // RenderBuffer
  unsigned long getWindowHandle() const override { return m_window; }

 private:
  Window m_window;
};

// Shares one Sequence with the keyboard recorder, so mouse and key events land in a single list
// and their relative order can be checked.
class RecordingMouse : public MouseEventCallbacks {
 public:
  explicit RecordingMouse(Sequence* sequence) : m_sequence(sequence) {}
  // MouseEventCallbacks
  void move(EventListener* listener, MouseMoveEvent* event) override { m_sequence->add("move"); }
  void buttonPress(EventListener* listener, MouseButtonEvent* event) override {
    m_sequence->add("press " + std::to_string(event->getButtonId()));
  }
  void buttonRelease(EventListener* listener, MouseButtonEvent* event) override {
    m_sequence->add("release " + std::to_string(event->getButtonId()));
  }

 private:
  Sequence* m_sequence;
};

class RecordingKeyboard : public KeyboardEventCallbacks {
 public:
  explicit RecordingKeyboard(Sequence* sequence) : m_sequence(sequence) {}
  // KeyboardEventCallbacks
  void keyPress(EventListener* listener, KeyboardEvent* event) override {
    m_sequence->add("key " + std::to_string(event->getKeyCode()));
  }

 private:
  Sequence* m_sequence;
};

/// Polls condition for up to five seconds.
bool eventually(const std::function<bool()>& condition) {
  // The steady clock isn't affected by changes to the system time. The condition is tested before
  // the deadline, so one that already holds returns at once, and it gets a last try after the
  // final sleep.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Holds an X connection and window that belong to the test, apart from the renderer, and acts as
// the client that sends the events.
class WindowMessagePumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under scripts/with-xvfb)";
    m_display = XOpenDisplay(nullptr);
    if (!m_display) GTEST_SKIP() << "the X display cannot be opened";
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 64, 48, 0, 0, 0);
    // Waits until the server has processed the creation, so the window exists before another
    // connection uses its id.
    XSync(m_display, False);
  }
  void TearDown() override {
    // Googletest runs TearDown even after SetUp skips, and then there may be no display to close.
    if (!m_display) return;
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
  }

  /// The event mask every client together selects on the window.
  long selectedEvents() {
    XWindowAttributes attributes;
    XGetWindowAttributes(m_display, m_window, &attributes);
    // The mask of all clients is needed, since the selection under test is made by the render
    // thread and not by this fixture.
    return attributes.all_event_masks;
  }

  // The event is a copy, so setting its window leaves the caller's untouched. The server delivers
  // it only to clients that selected an event type in mask, and drops it if there are none. The
  // flush is needed because Xlib buffers requests.
  void send(XEvent event, long mask) {
    event.xany.window = m_window;
    XSendEvent(m_display, m_window, False, mask, &event);
    XFlush(m_display);
  }

  Display* m_display = nullptr;
  Window m_window = 0;
};

// XEvent is a union whose members all begin with the type, so setting it through xbutton is enough
// to mark the kind of event.
XEvent buttonEvent(int type, unsigned button) {
  XEvent event{};
  event.xbutton.type = type;
  event.xbutton.button = button;
  event.xbutton.x = 10;
  event.xbutton.y = 20;
  event.xbutton.same_screen = True;
  return event;
}

}  // namespace

TEST_F(WindowMessagePumpTest, EventsOfTheRenderThreadsWindowsReachTheInputManager) {
  auto world = makeRenderWorld(Renderer::RENDER_IMPL_NULL, "Pump");
  Sequence sequence;
  auto* listener = new EventListener;
  auto* mouse = new RecordingMouse(&sequence);
  auto* keyboard = new RecordingKeyboard(&sequence);
  listener->addEventCallbacks(mouse);
  listener->addEventCallbacks(keyboard);
  // The listener holds its own references to the callbacks, so the test can give up its own here.
  mouse->removeReference();
  keyboard->removeReference();
  world->getEventDispatcher()->addSubscriber(listener, EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);

  auto renderer = RendererTestAccess::startThreaded(world.get(), new RendererImpl);
  auto* camera = new CameraComponent("Camera");
  auto* buffer = new XWindowBuffer(m_window);
  camera->setRenderBuffer(buffer);
  RendererTestAccess::addComponent(renderer.get(), camera);
  // All four bits must be set before anything is sent: an event that no client has selected yet
  // would be lost and the wait for four entries would time out.
  const long wanted = ButtonPressMask | ButtonReleaseMask | KeyPressMask | PointerMotionMask;
  ASSERT_TRUE(eventually([&] { return (selectedEvents() & wanted) == wanted; }))
      << "the render thread selects the message events of its window";

  send(buttonEvent(ButtonPress, 1), ButtonPressMask);
  send(buttonEvent(ButtonRelease, 3), ButtonReleaseMask);
  XEvent key{};
  key.xkey.type = KeyPress;
  // The key code is looked up in the display's own keyboard mapping, so the test doesn't depend on
  // one layout's numbers.
  key.xkey.keycode = XKeysymToKeycode(m_display, XK_a);
  key.xkey.same_screen = True;
  send(key, KeyPressMask);
  XEvent motion{};
  motion.xmotion.type = MotionNotify;
  motion.xmotion.x = 5;
  motion.xmotion.y = 6;
  send(motion, PointerMotionMask);

  ASSERT_TRUE(eventually([&] { return sequence.entries().size() >= 4; }));
  // X button 1 arrives as id 0 and button 3 as id 1. The key for a arrives as the Windows code for
  // 'A', 65, giving "key 65". All four events went over one connection, so their order is kept.
  EXPECT_EQ(sequence.entries(), (std::vector<std::string>{"press 0", "release 1",
                                                          "key " + std::to_string(orvane::win32::UINT('A')), "move"}));

  // The renderer goes first, while the world, the buffer and the X window it uses still exist. The
  // test's own references follow, and TearDown destroys the window last.
  renderer.reset();
  world.reset();
  listener->removeReference();
  camera->removeReference();
  buffer->removeReference();
}
