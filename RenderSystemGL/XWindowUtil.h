// XWindowUtil - the X11 side of a render window: its own window for a chosen visual, placement, borders, X errors;
// render thread.
#pragma once

#include <string>

namespace Ogre {

/// X11's types stay untyped here (Display* as void*, Window as unsigned long, 64 bits) so that its
/// macros never meet OGRE's names.
class XWindowUtil {
 public:
  /// While alive, X protocol errors of this thread's calls are recorded instead of ending the
  /// process (Xlib's default handler exits). Not nestable across threads: one handler per process.
  class ErrorTrap {
   public:
    ErrorTrap();
    /// Syncs display first when given, so errors of earlier requests arrive inside the trap.
    explicit ErrorTrap(void* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    /// The X error code of the last error caught (after syncing display), 0 for none.
    int getErrorCode(void* display = nullptr) const;

   private:
    void* m_display;
    void* m_previousHandler;
  };

  /// A new connection to the default display, or null.
  static void* openDisplay();
  static void closeDisplay(void* display);
  static int getDefaultScreen(void* display);
  /// An input-output window of visualId's visual at (left, top), mapped, named title; 0 on failure.
  static unsigned long createWindow(void* display, int screen, unsigned long visualId, int left, int top,
                                    unsigned width, unsigned height, const std::string& title);
  /// Asks the window manager for no decorations (_MOTIF_WM_HINTS).
  static void setBorderless(void* display, unsigned long window);
  static void move(void* display, unsigned long window, int left, int top);
  /// The window's position on its screen as the server has it; false, leaving both, on failure.
  static bool getPosition(void* display, unsigned long window, int& left, int& top);
  /// Errors (a window already gone) are trapped.
  static void destroyWindow(void* display, unsigned long window);
};

}  // namespace Ogre
