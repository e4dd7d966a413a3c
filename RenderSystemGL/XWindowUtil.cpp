// XWindowUtil - X windows of a chosen visual, their placement and decorations, trapped X errors; render thread.
#include "RenderSystemGL/XWindowUtil.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>

namespace Ogre {

namespace {

// Holds only the latest error code; a second error in the same trap overwrites the first.
std::atomic<int> g_lastErrorCode{0};

// Xlib ignores the return value; coming back at all, instead of exiting, is what keeps the process
// alive.
int recordError(::Display* display, XErrorEvent* event) {
  g_lastErrorCode = event->error_code;
  return 0;
}

/// The Motif hints' layout: flags, functions, decorations, input mode, status.
struct MotifHints {
  // Xlib takes format-32 property data as an array of C longs, even where a long has 64 bits, so
  // the fields must stay long-sized.
  unsigned long flags;
  unsigned long functions;
  unsigned long decorations;
  long inputMode;
  unsigned long status;
};
constexpr unsigned long MWM_HINTS_DECORATIONS = 1ul << 1;

}  // namespace

XWindowUtil::ErrorTrap::ErrorTrap() : ErrorTrap(nullptr) {}

XWindowUtil::ErrorTrap::ErrorTrap(void* display) : m_display(display) {
  // Runs before the handler is swapped, so errors of earlier requests go to the previous handler
  // and are not counted here.
  if (m_display) XSync(static_cast<::Display*>(m_display), False);
  g_lastErrorCode = 0;
  m_previousHandler = reinterpret_cast<void*>(XSetErrorHandler(recordError));
}

XWindowUtil::ErrorTrap::~ErrorTrap() {
  // Errors arrive asynchronously; without this round trip, one caused inside the trap could reach
  // the restored handler.
  if (m_display) XSync(static_cast<::Display*>(m_display), False);
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previousHandler));
}

int XWindowUtil::ErrorTrap::getErrorCode(void* display) const {
  if (display) XSync(static_cast<::Display*>(display), False);
  return g_lastErrorCode;
}

void* XWindowUtil::openDisplay() { return XOpenDisplay(nullptr); }

void XWindowUtil::closeDisplay(void* display) {
  if (display) XCloseDisplay(static_cast<::Display*>(display));
}

int XWindowUtil::getDefaultScreen(void* display) { return DefaultScreen(static_cast<::Display*>(display)); }

bool XWindowUtil::getPosition(void* display, unsigned long window, int& left, int& top) {
  if (!display || !window) return false;
  auto* xDisplay = static_cast<::Display*>(display);
  ErrorTrap trap(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(xDisplay, window, &attributes)) return false;
  int x = 0, y = 0;
  ::Window child = 0;
  // The window's own origin is translated to root coordinates because the attributes' x and y are
  // relative to the parent, which may be a window manager's frame.
  if (!XTranslateCoordinates(xDisplay, window, attributes.root, 0, 0, &x, &y, &child)) return false;
  if (trap.getErrorCode(display) != 0) return false;
  // Written only after every check has passed, so a failing call leaves the caller's values as
  // they were.
  left = x;
  top = y;
  return true;
}

void XWindowUtil::destroyWindow(void* display, unsigned long window) {
  if (!display || !window) return;
  ErrorTrap trap(display);
  // Only queues the request; the trap's destructor then syncs, so a bad-window error still lands
  // in the trap.
  XDestroyWindow(static_cast<::Display*>(display), window);
}

unsigned long XWindowUtil::createWindow(void* display, int screen, unsigned long visualId, int left, int top,
                                        unsigned width, unsigned height, const std::string& title) {
  auto* xDisplay = static_cast<::Display*>(display);
  XVisualInfo pattern{};
  pattern.visualid = visualId;
  int count = 0;
  XVisualInfo* visual = XGetVisualInfo(xDisplay, VisualIDMask, &pattern, &count);
  if (!visual) return 0;
  ::Window root = RootWindow(xDisplay, screen);
  XSetWindowAttributes attributes{};
  // A visual that differs from the root's needs its own colormap and an explicit border pixel;
  // inheriting them from the parent would end in BadMatch.
  attributes.colormap = XCreateColormap(xDisplay, root, visual->visual, AllocNone);
  attributes.border_pixel = 0;
  attributes.event_mask = StructureNotifyMask | ExposureMask;
  ::Window window = XCreateWindow(xDisplay, root, left, top, width, height, 0, visual->depth, InputOutput,
                                  visual->visual, CWColormap | CWBorderPixel | CWEventMask, &attributes);
  XFree(visual);
  XStoreName(xDisplay, window, title.c_str());
  XSizeHints hints{};
  // Set before mapping, since window managers read these hints when the window is first shown and
  // may otherwise choose a place themselves.
  hints.flags = USPosition | PPosition;
  hints.x = left;
  hints.y = top;
  XSetWMNormalHints(xDisplay, window, &hints);
  XMapWindow(xDisplay, window);
  XFlush(xDisplay);
  return window;
}

void XWindowUtil::setBorderless(void* display, unsigned long window) {
  auto* xDisplay = static_cast<::Display*>(display);
  Atom property = XInternAtom(xDisplay, "_MOTIF_WM_HINTS", False);
  // The flag marks the decorations field as valid, and its value 0 asks for none.
  MotifHints hints{MWM_HINTS_DECORATIONS, 0, 0, 0, 0};
  XChangeProperty(xDisplay, window, property, property, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints),
                  5);
  XFlush(xDisplay);
}

void XWindowUtil::move(void* display, unsigned long window, int left, int top) {
  auto* xDisplay = static_cast<::Display*>(display);
  XMoveWindow(xDisplay, window, left, top);
  XSync(xDisplay, False);
}

}  // namespace Ogre
