// XPointerReader - the X server's pointer, over a connection of its own; one thread at a time.
#pragma once

#include "OVTracker/PointerReader.h"

// Xlib's display, declared here so that users of this header do not get Xlib's macros.
struct _XDisplay;

namespace orvane {
namespace tracker {

/// Opens the default display ($DISPLAY) when constructed; without one it reads no pointer.
class XPointerReader : public PointerReader {
 public:
  XPointerReader();
  ~XPointerReader() override;
  XPointerReader(const XPointerReader&) = delete;
  XPointerReader& operator=(const XPointerReader&) = delete;

  // PointerReader
  bool readPointer(PointerState& state) override;

 private:
  _XDisplay* m_display = nullptr;
};

}  // namespace tracker
}  // namespace orvane
