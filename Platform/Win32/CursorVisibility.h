// setCursorVisible - shows or hides the mouse cursor over a window; the thread that owns the display.
#pragma once

// Xlib's display, declared here so that users of this header do not get Xlib's macros.
struct _XDisplay;

namespace orvane {
namespace win32 {

/// Hides the cursor over window (an X window id) by giving it an empty cursor, or shows it again by
/// returning to the parent's cursor. Requests are flushed before returning.
void setCursorVisible(_XDisplay* display, unsigned long window, bool visible);

}  // namespace win32
}  // namespace orvane
