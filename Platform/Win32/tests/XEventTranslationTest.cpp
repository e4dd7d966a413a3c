// translateXEvent: pointer, button, wheel and key events of a window as Windows messages; auto-repeat pairs.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

// Xlib after GoogleTest: its macros (None, Bool) would break GoogleTest's headers.
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on

#include "Win32/Messages.h"
#include "Win32/VirtualKeys.h"
#include "Win32/XEventTranslation.h"

using namespace orvane::win32;

namespace {

// No such window is created; the translation just copies the id into hwnd.
constexpr Window kWindow = 0x2a00007;

// Builds X events by hand. The display is needed for key events, whose keycodes are looked up in
// the server's keyboard; pointer and button events do without it.
class XEventTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    m_display = XOpenDisplay(nullptr);
    ASSERT_NE(m_display, nullptr) << "the tests need an X display (run them under scripts/with-xvfb)";
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp failed, and then there is no display to
    // close.
    if (m_display) XCloseDisplay(m_display);
  }

  static XEvent motion(int x, int y, unsigned state) {
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.window = kWindow;
    event.xmotion.x = x;
    event.xmotion.y = y;
    // Root coordinates differ from the window's by 1000 and 500, so a translation that took the
    // wrong pair would show.
    event.xmotion.x_root = x + 1000;
    event.xmotion.y_root = y + 500;
    event.xmotion.state = state;
    return event;
  }
  // Every button event sits at client 31,47 and root 1031,547, the numbers the tests below expect;
  // only type, button and state vary.
  static XEvent button(int type, unsigned number, unsigned state) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.window = kWindow;
    event.xbutton.button = number;
    event.xbutton.x = 31;
    event.xbutton.y = 47;
    event.xbutton.x_root = 1031;
    event.xbutton.y_root = 547;
    event.xbutton.state = state;
    return event;
  }
  // Not static like the others: the keycode comes from the connected keyboard, and XLookupKeysym
  // reads the event's display to turn it back into a symbol.
  XEvent key(int type, KeySym keySym, unsigned state) const {
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = m_display;
    event.xkey.window = kWindow;
    event.xkey.keycode = XKeysymToKeycode(m_display, keySym);
    event.xkey.state = state;
    return event;
  }

  Display* m_display = nullptr;
};

}  // namespace

TEST_F(XEventTranslation, MotionGivesClientCoordinatesAndKeyStateFlags) {
  struct Case {
    int x, y;
    unsigned state;
    WPARAM flags;
  };
  // Alt and Caps Lock have no MK_* flag, so the last case expects 0.
  const Case cases[] = {
      {10, 20, 0, 0},
      {-3, -7, 0, 0},  // outside the client area while the pointer is grabbed: signed words
      {1919, 1079, Button1Mask | ShiftMask, MK_LBUTTON | MK_SHIFT},
      {5, 6, Button2Mask | Button3Mask | ControlMask, MK_MBUTTON | MK_RBUTTON | MK_CONTROL},
      {0, 0, Mod1Mask | LockMask, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " state " << c.state);
    MSG msg;
    ASSERT_TRUE(translateXEvent(motion(c.x, c.y, c.state), msg));
    EXPECT_EQ(msg.hwnd, kWindow);
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    EXPECT_EQ(msg.wParam, c.flags);
    // The macro reads a signed word; taken as unsigned, -3 would come back as 65533.
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), c.x);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), c.y);
  }
}

TEST_F(XEventTranslation, ButtonsGiveDownAndUpWithTheStateAfterTheEvent) {
  struct Case {
    int type;
    unsigned button;
    unsigned state;  // X: before the event
    UINT message;
    WPARAM wParam;  // Windows: after the event
  };
  // Pressing button 3 with button 1 held expects both flags, while each release expects its own
  // flag gone. For buttons 8 and 9 the high word names the button on release as well.
  const Case cases[] = {
      {ButtonPress, 1, 0, WM_LBUTTONDOWN, MK_LBUTTON},
      {ButtonRelease, 1, Button1Mask, WM_LBUTTONUP, 0},
      {ButtonPress, 2, 0, WM_MBUTTONDOWN, MK_MBUTTON},
      {ButtonRelease, 2, Button2Mask, WM_MBUTTONUP, 0},
      {ButtonPress, 3, Button1Mask, WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON},
      {ButtonRelease, 3, Button3Mask | ControlMask, WM_RBUTTONUP, MK_CONTROL},
      {ButtonPress, 8, 0, WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1)},
      {ButtonRelease, 8, 0, WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1)},
      {ButtonRelease, 9, ShiftMask, WM_XBUTTONUP, MAKEWPARAM(MK_SHIFT, XBUTTON2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "button " << c.button << " type " << c.type);
    MSG msg;
    ASSERT_TRUE(translateXEvent(button(c.type, c.button, c.state), msg));
    EXPECT_EQ(msg.hwnd, kWindow);
    EXPECT_EQ(msg.message, c.message);
    EXPECT_EQ(msg.wParam, c.wParam);
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 31);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 47);
  }
}

TEST_F(XEventTranslation, WheelGivesSignedDeltaControlFlagAndScreenCoordinates) {
  struct Case {
    unsigned button;
    unsigned state;
    int delta;
    WORD keys;
  };
  // Button 4 is one step up and button 5 one step down. The keys are expected in the low word,
  // untouched by the negative delta in the high one.
  const Case cases[] = {
      {4, 0, 120, 0},
      {5, 0, -120, 0},
      {4, ControlMask, 120, MK_CONTROL},
      {5, ControlMask, -120, MK_CONTROL},
      {5, ControlMask | Button1Mask, -120, MK_CONTROL | MK_LBUTTON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "button " << c.button << " state " << c.state);
    MSG msg;
    ASSERT_TRUE(translateXEvent(button(ButtonPress, c.button, c.state), msg));
    EXPECT_EQ(msg.message, WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msg.wParam), c.delta);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(msg.wParam), c.keys);
    // These are the root coordinates of the event, not 31 and 47 as for the other buttons.
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 1031);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 547);
  }
}

TEST_F(XEventTranslation, EventsWithoutMessageLeaveTheRecordAlone) {
  XEvent expose{};
  expose.type = Expose;
  XEvent configure{};
  configure.type = ConfigureNotify;
  // Wheel releases are silent because the press already gave the message; buttons 6 and 7 and the
  // two window events have no translation.
  const XEvent events[] = {button(ButtonRelease, 4, 0),
                           button(ButtonRelease, 5, 0),
                           button(ButtonPress, 6, 0),
                           button(ButtonPress, 7, 0),
                           expose,
                           configure};
  for (const XEvent& event : events) {
    // Arbitrary starting values, so that even a partial write to the record would be noticed.
    MSG msg{7, 0x1234, 5, 6};
    EXPECT_FALSE(translateXEvent(event, msg)) << "event type " << event.type;
    EXPECT_EQ(msg.hwnd, 7u);
    EXPECT_EQ(msg.message, 0x1234u);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_EQ(msg.lParam, 6);
  }
}

// Needs no display, as the function only searches its tables.
TEST(VirtualKeyFromKeySym, GivesWindowsCodes) {
  struct Case {
    KeySym keySym;
    UINT key;
  };
  // Many expected codes are written as plain numbers so that the constants are checked too:
  // XK_Left gives 37, which is 0x25, and XK_KP_9 gives 96 + 9 = 105.
  const Case cases[] = {
      {XK_a, 'A'},
      {XK_z, 'Z'},
      {XK_Q, 'Q'},
      {XK_0, '0'},
      {XK_9, '9'},
      {XK_F1, VK_F1},
      {XK_F12, VK_F12},
      {XK_F13, VK_F13},
      {XK_F14, VK_F14},
      {XK_Left, 37},
      {XK_Up, 38},
      {XK_Right, 39},
      {XK_Down, 40},
      {XK_Escape, 27},
      {XK_Return, 13},
      {XK_KP_Enter, 13},
      {XK_space, 32},
      {XK_Tab, 9},
      {XK_BackSpace, 8},
      {XK_Pause, 19},
      {XK_Shift_L, VK_SHIFT},
      {XK_Shift_R, VK_SHIFT},
      {XK_Control_L, VK_CONTROL},
      {XK_Control_R, VK_CONTROL},
      {XK_Alt_L, VK_MENU},
      {XK_Delete, VK_DELETE},
      {XK_Insert, VK_INSERT},
      {XK_Home, VK_HOME},
      {XK_End, VK_END},
      {XK_Prior, VK_PRIOR},
      {XK_Next, VK_NEXT},
      {XK_KP_0, 96},
      {XK_KP_1, 97},
      {XK_KP_9, 105},
      {XK_KP_Add, 107},
      {XK_KP_Subtract, 109},
      {XK_KP_Multiply, 106},
      {XK_KP_Divide, 111},
      {XK_KP_Decimal, 110},
      {XK_KP_End, VK_END},
      {XK_semicolon, 186},
      {XK_equal, 187},
      {XK_comma, 188},
      {XK_minus, 189},
      {XK_period, 190},
      {XK_slash, 191},
      {XK_grave, 192},
      {XK_bracketleft, 219},
      {XK_backslash, 220},
      {XK_bracketright, 221},
      {XK_apostrophe, 222},
      {XK_exclam, 0},  // a shifted symbol is never a key of its own
      {NoSymbol, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(virtualKeyFromKeySym(c.keySym), c.key) << XKeysymToString(c.keySym);
  }
}

TEST_F(XEventTranslation, KeysGiveKeyDownAndUpWithVirtualKeyCodes) {
  struct Case {
    KeySym keySym;
    unsigned state;
    UINT key;
  };
  // Both XK_KP_1 rows use the same keycode; only the Num Lock bit decides between the digit and
  // End. Control held does not make a system key, so the XK_Control_L row still expects
  // WM_KEYDOWN.
  const Case cases[] = {
      {XK_a, 0, 'A'},
      {XK_a, ShiftMask, 'A'},  // the key, not the character
      {XK_1, ShiftMask, '1'},
      {XK_F5, 0, VK_F1 + 4},
      {XK_Escape, 0, VK_ESCAPE},
      {XK_Return, 0, VK_RETURN},
      {XK_space, 0, VK_SPACE},
      {XK_Up, 0, VK_UP},
      {XK_Shift_L, 0, VK_SHIFT},
      {XK_Control_L, ControlMask, VK_CONTROL},
      {XK_minus, 0, VK_OEM_MINUS},
      {XK_grave, 0, VK_OEM_3},
      {XK_KP_1, Mod2Mask, VK_NUMPAD1},  // Num Lock on
      {XK_KP_1, 0, VK_END},             // Num Lock off: the same key is End
      {XK_KP_Add, 0, VK_ADD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(XKeysymToString(c.keySym));
    // A keycode of 0 means the server's keyboard lacks the key, which would otherwise look like a
    // translation error.
    ASSERT_NE(XKeysymToKeycode(m_display, c.keySym), 0) << "not on this keyboard";
    MSG down;
    ASSERT_TRUE(translateXEvent(key(KeyPress, c.keySym, c.state), down));
    EXPECT_EQ(down.hwnd, kWindow);
    EXPECT_EQ(down.message, WM_KEYDOWN);
    EXPECT_EQ(down.wParam, c.key);
    EXPECT_EQ(LOWORD(down.lParam), 1);  // repeat count
    // Bits 30 and 31 are clear for a press, even for a repeated one, and both set for a release.
    EXPECT_EQ(down.lParam & 0xC0000000, 0);
    MSG up;
    ASSERT_TRUE(translateXEvent(key(KeyRelease, c.keySym, c.state), up));
    EXPECT_EQ(up.message, WM_KEYUP);
    EXPECT_EQ(up.wParam, c.key);
    EXPECT_EQ(up.lParam & 0xC0000000, 0xC0000000);
  }
}

TEST_F(XEventTranslation, AltF10AndKeysWithAltHeldAreSystemKeys) {
  struct Case {
    KeySym keySym;
    unsigned state;
    UINT key;
  };
  // The Alt and F10 rows have an empty state, so they pass only if the key itself is recognised;
  // the other two depend on Mod1Mask. Alt+F4 expects VK_F1 + 3 = 0x73.
  const Case cases[] = {
      {XK_Alt_L, 0, VK_MENU},
      {XK_F10, 0, VK_F10},
      {XK_a, Mod1Mask, 'A'},
      {XK_F4, Mod1Mask, VK_F1 + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(XKeysymToString(c.keySym));
    MSG down;
    ASSERT_TRUE(translateXEvent(key(KeyPress, c.keySym, c.state), down));
    EXPECT_EQ(down.message, WM_SYSKEYDOWN);
    EXPECT_EQ(down.wParam, c.key);
    MSG up;
    // The release is sent with the same state as the press, so it too must come out as a system
    // message.
    ASSERT_TRUE(translateXEvent(key(KeyRelease, c.keySym, c.state), up));
    EXPECT_EQ(up.message, WM_SYSKEYUP);
  }
}

// Looks through the server's keyboard for a keycode without an unshifted symbol, since which ones
// are free depends on the layout.
TEST_F(XEventTranslation, KeyWithoutSymbolGivesNothing) {
  int minKeycode = 0;
  int maxKeycode = 0;
  XDisplayKeycodes(m_display, &minKeycode, &maxKeycode);
  XEvent event = key(KeyPress, XK_a, 0);
  // 0 serves as "not found yet", as X keycodes begin at 8; the loop stops at the first keycode
  // that replaces it.
  event.xkey.keycode = 0;
  for (int keycode = minKeycode; keycode <= maxKeycode && event.xkey.keycode == 0; ++keycode) {
    // XLookupKeysym takes a non-const event, and the copy also carries the display it needs.
    XKeyEvent probe = event.xkey;
    probe.keycode = keycode;
    if (XLookupKeysym(&probe, 0) == NoSymbol) event.xkey.keycode = keycode;
  }
  ASSERT_NE(event.xkey.keycode, 0u) << "every keycode has a symbol";
  MSG msg;
  EXPECT_FALSE(translateXEvent(event, msg));
}

// The mask a window selects must bring each kind of event that has a message.
TEST_F(XEventTranslation, EventsOfTheMessageMaskArriveAndTranslate) {
  // The window is never mapped; events sent with XSendEvent reach it all the same.
  const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 64, 64, 0, 0, 0);
  XSelectInput(m_display, window, getMessageEventMask());
  struct Case {
    XEvent event;
    long mask;
    UINT message;
  };
  // Not const, because each event is changed to name the real window before it is sent.
  Case cases[] = {
      {motion(3, 4, 0), PointerMotionMask, WM_MOUSEMOVE},
      {button(ButtonPress, 1, 0), ButtonPressMask, WM_LBUTTONDOWN},
      {button(ButtonRelease, 3, Button3Mask), ButtonReleaseMask, WM_RBUTTONUP},
      {key(KeyPress, XK_b, 0), KeyPressMask, WM_KEYDOWN},
      {key(KeyRelease, XK_b, 0), KeyReleaseMask, WM_KEYUP},
  };
  for (Case& c : cases) {
    // The helpers fill in kWindow, which the server does not know. The window field lies in the
    // same place in all these event types, so xany can set it.
    c.event.xany.window = window;
    // The server passes the event on only to clients that selected a type in this mask, which ties
    // the test to getMessageEventMask.
    ASSERT_NE(XSendEvent(m_display, window, False, c.mask, &c.event), 0);
    XEvent received{};
    // Sends the buffered requests and waits. If the selected mask lacked this type, the event
    // would not arrive and the test would stop here.
    XNextEvent(m_display, &received);
    MSG msg;
    ASSERT_TRUE(translateXEvent(received, msg)) << "event type " << received.type;
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, c.message);
  }
  XDestroyWindow(m_display, window);
}

namespace {

/// The messages translateXEvents delivers for events, in order.
std::vector<UINT> messagesOf(const std::vector<XEvent>& events, bool detectableAutoRepeat) {
  std::vector<UINT> messages;
  std::size_t index = 0;
  translateXEvents(
      [&](XEvent& event) {
        // Stays false on further calls, which matters because translateXEvents asks again after a
        // look-ahead that found nothing.
        if (index == events.size()) return false;
        event = events[index++];
        return true;
      },
      detectableAutoRepeat, [&](const MSG& message) { messages.push_back(message.message); });
  return messages;
}

}  // namespace

// A server without detectable auto-repeat sends a held key as release/press pairs of one time
// stamp; Windows sends WM_KEYDOWN alone for each repeat.
TEST_F(XEventTranslation, AutoRepeatPairsGiveOneKeyDownEachWithoutDetectableRepeat) {
  // Adds the time stamp that key leaves at 0; auto-repeat pairs are recognised by equal times.
  auto at = [this](int type, KeySym keySym, Time time) {
    XEvent event = key(type, keySym, 0);
    event.xkey.time = time;
    return event;
  };
  struct Case {
    const char* what;
    std::vector<XEvent> events;
    // Expected without detectable auto-repeat; the list for a detectable server is derived from
    // the events below.
    std::vector<UINT> plain;
  };
  // In the held key the pairs at 40 and 70 each shrink to their press, so six events give three
  // WM_KEYDOWN and one WM_KEYUP. With two releases, the one read ahead must itself be matched with
  // the press after it. A final release has nothing after it and must still be delivered.
  const Case cases[] = {
      {"a held key",
       {at(KeyPress, XK_a, 10), at(KeyRelease, XK_a, 40), at(KeyPress, XK_a, 40), at(KeyRelease, XK_a, 70),
        at(KeyPress, XK_a, 70), at(KeyRelease, XK_a, 90)},
       {WM_KEYDOWN, WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP}},
      {"pressed again later", {at(KeyRelease, XK_a, 40), at(KeyPress, XK_a, 41)}, {WM_KEYUP, WM_KEYDOWN}},
      {"another key at the same time", {at(KeyRelease, XK_a, 40), at(KeyPress, XK_b, 40)}, {WM_KEYUP, WM_KEYDOWN}},
      {"two releases then a press",
       {at(KeyRelease, XK_b, 5), at(KeyRelease, XK_a, 40), at(KeyPress, XK_a, 40)},
       {WM_KEYUP, WM_KEYDOWN}},
      {"a release last", {at(KeyPress, XK_a, 1), at(KeyRelease, XK_a, 2)}, {WM_KEYDOWN, WM_KEYUP}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(messagesOf(c.events, false), c.plain) << c.what;
    std::vector<UINT> detectable;
    // With detectable auto-repeat nothing is paired, so each event gives exactly one message.
    for (const XEvent& event : c.events) detectable.push_back(event.type == KeyPress ? WM_KEYDOWN : WM_KEYUP);
    EXPECT_EQ(messagesOf(c.events, true), detectable) << c.what << ": a detectable server's events stay as they are";
  }
  // Checked directly, because the events of the cases above all belong to the same window.
  XEvent otherWindow = at(KeyPress, XK_a, 40);
  otherWindow.xkey.window = kWindow + 1;
  EXPECT_FALSE(isAutoRepeat(at(KeyRelease, XK_a, 40), otherWindow));
  EXPECT_TRUE(isAutoRepeat(at(KeyRelease, XK_a, 40), at(KeyPress, XK_a, 40)));
}

TEST_F(XEventTranslation, TheServerTakesDetectableAutoRepeat) {
  EXPECT_TRUE(setDetectableAutoRepeat(m_display)) << "Xvfb has the keyboard extension";
  // A null display is refused before any Xkb call is made.
  EXPECT_FALSE(setDetectableAutoRepeat(nullptr));
}
