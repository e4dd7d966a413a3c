// translateXEvent - turns one X11 event of a window into the window message Windows would send; render thread.
#pragma once

#include <functional>

#include "Win32/Messages.h"

// Xlib's event union and connection, declared here so that users of this header do not get Xlib's
// macros.
union _XEvent;
typedef union _XEvent XEvent;
struct _XDisplay;
typedef struct _XDisplay Display;

namespace orvane {
namespace win32 {

/// The X event mask a window needs for translateXEvent to see pointer, button and key events
/// (PointerMotionMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask).
long getMessageEventMask();

/// Fills out with the message of one X event and returns true; returns false, leaving out
/// unchanged, for events that have no message here.
/// - motion: WM_MOUSEMOVE, client x/y in lParam, MK_* flags in wParam;
/// - buttons 1, 2, 3, 8, 9: WM_{L,M,R,X}BUTTON{DOWN,UP}, client x/y in lParam, MK_* flags after the event
///   in wParam (and XBUTTON1/XBUTTON2 in its high word for 8 and 9);
/// - buttons 4, 5 pressed: WM_MOUSEWHEEL, +120/-120 in the high word of wParam, MK_* flags in its low
///   word, screen x/y in lParam (their releases give nothing);
/// - keys: WM_KEYDOWN/WM_KEYUP with the virtual-key code in wParam, or WM_SYSKEYDOWN/WM_SYSKEYUP for
///   Alt, F10 and keys pressed with Alt held; keys without a virtual-key code give nothing.
/// Key events are read through their event's display (XLookupKeysym).
bool translateXEvent(const XEvent& event, MSG& out);

/// Asks display's server to report a held key as repeated presses alone, as Windows repeats
/// WM_KEYDOWN; false when the server refuses.
bool setDetectableAutoRepeat(Display* display);

/// Whether press, the event right after release, makes the two one auto-repeat of a server without
/// detectable auto-repeat: the same key of the same window, pressed at the release's time.
bool isAutoRepeat(const XEvent& release, const XEvent& press);

/// Translates every event that next gives (false: none left) and hands each message to deliver.
/// Without detectable auto-repeat a release and press that are one auto-repeat give the press's
/// WM_KEYDOWN alone, so a held key gives what it gives on Windows.
void translateXEvents(const std::function<bool(XEvent&)>& next, bool detectableAutoRepeat,
                      const std::function<void(const MSG&)>& deliver);

/// The virtual-key code of a KeySym (letters of either case give the upper-case code), or 0 for none.
UINT virtualKeyFromKeySym(unsigned long keySym);

}  // namespace win32
}  // namespace orvane
