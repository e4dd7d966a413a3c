// XPointerReader - XQueryPointer on the default root window; one thread at a time.
#include "OVTracker/XPointerReader.h"

#include <X11/Xlib.h>

namespace orvane {
namespace tracker {

// Asks the X server for the pointer over a private connection, which is opened here, used by each
// read and closed on destruction.
XPointerReader::XPointerReader() : m_display(XOpenDisplay(nullptr)) {}

XPointerReader::~XPointerReader() {
  if (m_display) XCloseDisplay(m_display);
}

bool XPointerReader::readPointer(PointerState& state) {
  if (!m_display) return false;
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned int mask = 0;
  // False means the pointer is on another screen of the display; state is then left as the caller
  // passed it.
  if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &mask)) {
    return false;
  }
  state.x = rootX;
  state.y = rootY;
  state.left = mask & Button1Mask;
  state.middle = mask & Button2Mask;
  state.right = mask & Button3Mask;
  return true;
}

}  // namespace tracker
}  // namespace orvane
