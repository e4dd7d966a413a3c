// translateXEvent - X11 pointer, button and key events as Windows window messages; render thread.
#include "Win32/XEventTranslation.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "Win32/VirtualKeys.h"

namespace orvane {
namespace win32 {

namespace {

// X keeps pointer buttons and modifiers in one state word; Windows in the MK_* flags.
WORD keyStateFlags(unsigned int state) {
  // X counts the middle button as 2 and the right one as 3. Its state word has no bits for buttons
  // 8 and 9, so their MK_XBUTTON flags come only from buttonMessages.
  WORD flags = 0;
  if (state & Button1Mask) flags |= MK_LBUTTON;
  if (state & Button2Mask) flags |= MK_MBUTTON;
  if (state & Button3Mask) flags |= MK_RBUTTON;
  if (state & ShiftMask) flags |= MK_SHIFT;
  if (state & ControlMask) flags |= MK_CONTROL;
  return flags;
}

// Going through a signed 16-bit value keeps negative positions: -3 is stored as 0xFFFD and
// GET_X_LPARAM reads -3 again.
LPARAM packCoordinates(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(x)), static_cast<WORD>(static_cast<std::int16_t>(y)));
}

// What one X button turns into; WM_NULL in down marks a button without a message.
struct ButtonMessages {
  UINT down;
  UINT up;
  WORD flag;     ///< MK_* flag of this button
  WORD xButton;  ///< XBUTTON1/2 for the extra buttons, else 0
};

// X buttons 1 left, 2 middle, 3 right, 8 back, 9 forward; 0 message for the others.
ButtonMessages buttonMessages(unsigned int button) {
  switch (button) {
    case Button1:
      return {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0};
    case Button2:
      return {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 0};
    case Button3:
      return {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 0};
    // Both extra buttons share one message pair, so only xButton tells the receiver which one it
    // was.
    case 8:
      return {WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON1, XBUTTON1};
    case 9:
      return {WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON2, XBUTTON2};
    default:
      return {WM_NULL, WM_NULL, 0, 0};
  }
}

bool translateMotion(const XMotionEvent& motion, MSG& out) {
  out = MSG{motion.window, WM_MOUSEMOVE, keyStateFlags(motion.state), packCoordinates(motion.x, motion.y)};
  return true;
}

bool translateWheel(const XButtonEvent& button, MSG& out) {
  // X sends a press and a release for each wheel step; counting both would scroll twice.
  if (button.type != ButtonPress) return false;
  // Only buttons 4 and 5 reach this point, so anything but 4 is 5.
  const int delta = button.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
  const WPARAM wParam = MAKEWPARAM(keyStateFlags(button.state), static_cast<WORD>(static_cast<std::int16_t>(delta)));
  // Windows gives wheel messages in screen coordinates.
  out = MSG{button.window, WM_MOUSEWHEEL, wParam, packCoordinates(button.x_root, button.y_root)};
  return true;
}

bool translateButton(const XButtonEvent& button, MSG& out) {
  // Must come before the table lookup, which has no entry for the wheel buttons and would drop
  // them.
  if (button.button == Button4 || button.button == Button5) return translateWheel(button, out);
  const ButtonMessages messages = buttonMessages(button.button);
  if (messages.down == WM_NULL) return false;
  const bool pressed = button.type == ButtonPress;
  // X reports the state before the event, Windows the state after it.
  WORD flags = keyStateFlags(button.state);
  // Pressing button 3 while button 1 is held turns MK_LBUTTON into MK_LBUTTON | MK_RBUTTON;
  // releasing button 1 alone turns MK_LBUTTON into 0.
  flags = pressed ? (flags | messages.flag) : (flags & ~messages.flag);
  out = MSG{button.window, pressed ? messages.down : messages.up, MAKEWPARAM(flags, messages.xButton),
            packCoordinates(button.x, button.y)};
  return true;
}

// The keypad's digits are on the second level of their keys while Num Lock is on.
KeySym keySymOf(const XKeyEvent& key) {
  // XLookupKeysym wants a pointer to a non-const event, hence the copy.
  XKeyEvent copy = key;
  // Index 0 is the unshifted symbol, so Shift+1 still gives XK_1: the key counts, not the
  // character.
  const KeySym base = XLookupKeysym(&copy, 0);
  // Mod2Mask is the usual place of Num Lock. The key with KP_End and KP_1 gives KP_1 when it is
  // set and KP_End otherwise.
  if (IsKeypadKey(base) && (key.state & Mod2Mask)) {
    const KeySym digit = XLookupKeysym(&copy, 1);
    if (digit != NoSymbol) return digit;
  }
  return base;
}

// Windows sends Alt, F10 and everything typed with Alt held as system keys.
bool isSystemKey(const XKeyEvent& key, UINT virtualKey) {
  // The state is the one before the event, so pressing Alt itself does not show Mod1Mask yet and
  // has to be known by its code.
  return virtualKey == VK_MENU || virtualKey == VK_F10 || (key.state & Mod1Mask);
}

// lParam of a key message: repeat count 1, the scan code (X keycodes are evdev codes + 8), and for a
// release the previous-state and transition bits.
LPARAM keyLParam(const XKeyEvent& key, bool pressed) {
  // Keycode 38 becomes scan code 30 (0x1E), so a press gives 0x001E0001 and a release 0xC01E0001.
  // The check keeps a keycode below 8 from wrapping around.
  const std::uint32_t scanCode = key.keycode >= 8 ? (key.keycode - 8) & 0xFF : 0;
  std::uint32_t value = 1 | (scanCode << 16);
  if (!pressed) value |= 0xC0000000u;
  return static_cast<LPARAM>(value);
}

bool translateKey(const XKeyEvent& key, MSG& out) {
  const UINT virtualKey = virtualKeyFromKeySym(keySymOf(key));
  // Leaves before out is written, which keeps the promise that an event without a message changes
  // nothing.
  if (virtualKey == 0) return false;
  const bool pressed = key.type == KeyPress;
  UINT message = pressed ? WM_KEYDOWN : WM_KEYUP;
  if (isSystemKey(key, virtualKey)) message = pressed ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  out = MSG{key.window, message, virtualKey, keyLParam(key, pressed)};
  return true;
}

// A run of KeySyms, both ends included, that maps in step onto consecutive key codes beginning at
// firstKey.
struct KeySymRange {
  KeySym first;
  KeySym last;
  UINT firstKey;
};

constexpr KeySymRange kRanges[] = {
    {XK_a, XK_z, 'A'}, {XK_A, XK_Z, 'A'}, {XK_0, XK_9, '0'}, {XK_F1, XK_F24, VK_F1}, {XK_KP_0, XK_KP_9, VK_NUMPAD0},
};

struct KeySymKey {
  KeySym keySym;
  UINT key;
};

// Several KeySyms may share a key. Shifted symbols such as XK_exclam are absent because keySymOf
// looks keys up unshifted.
constexpr KeySymKey kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Print, VK_SNAPSHOT},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Menu, VK_APPS},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
    {XK_less, VK_OEM_102},
};

}  // namespace

// Has to cover every event type that translateXEvent handles; the server does not send a window's
// client the types left out.
long getMessageEventMask() {
  return PointerMotionMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask;
}

UINT virtualKeyFromKeySym(unsigned long keySym) {
  for (const KeySymRange& range : kRanges) {
    if (keySym >= range.first && keySym <= range.last) return range.firstKey + static_cast<UINT>(keySym - range.first);
  }
  for (const KeySymKey& entry : kKeys) {
    if (entry.keySym == keySym) return entry.key;
  }
  return 0;
}

bool setDetectableAutoRepeat(Display* display) {
  Bool supported = False;
  return display && XkbSetDetectableAutoRepeat(display, True, &supported) && supported;
}

// The types are checked first, since xkey is only meaningful in the union for key events.
bool isAutoRepeat(const XEvent& release, const XEvent& press) {
  return release.type == KeyRelease && press.type == KeyPress && release.xkey.window == press.xkey.window &&
         release.xkey.keycode == press.xkey.keycode && release.xkey.time == press.xkey.time;
}

// Reads one event ahead after a release, using two slots that swap roles, so order is kept and
// nothing read ahead is lost.
void translateXEvents(const std::function<bool(XEvent&)>& next, bool detectableAutoRepeat,
                      const std::function<void(const MSG&)>& deliver) {
  XEvent events[2];
  int current = 0;
  bool held = false;
  // When held is set, the current slot already contains the event read ahead, and next must not be
  // called or it would overwrite it.
  while (held || next(events[current])) {
    held = false;
    const XEvent& event = events[current];
    XEvent& following = events[1 - current];
    if (!detectableAutoRepeat && event.type == KeyRelease && next(following)) {
      // Swapping current does not disturb event, a reference still bound to the release's slot;
      // the release is delivered below before the held event gets its turn.
      held = true;
      current = 1 - current;
      // The press that follows gives the repeat's one WM_KEYDOWN.
      if (isAutoRepeat(event, following)) continue;
    }
    MSG message;
    if (translateXEvent(event, message)) deliver(message);
  }
}

bool translateXEvent(const XEvent& event, MSG& out) {
  switch (event.type) {
    case MotionNotify:
      return translateMotion(event.xmotion, out);
    case ButtonPress:
    case ButtonRelease:
      return translateButton(event.xbutton, out);
    case KeyPress:
    case KeyRelease:
      return translateKey(event.xkey, out);
    default:
      return false;
  }
}

}  // namespace win32
}  // namespace orvane
