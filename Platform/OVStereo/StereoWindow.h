// StereoWindow - a render window's place on the displays and its stereo viewports; any thread.
#pragma once

#include <vector>

#include "OVCommon/DisplayInfo.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace stereo {

class StereoViewport;

/// Positions are pixels of the virtual screen (the displays' left and top), y down. The displays are
/// read (DisplayInfo) when the window is made; the current display is the one the window overlaps
/// most (the first of equals), found again on every move and resize. Reference counted: starts with
/// one reference, held by its creator; holds one reference on each of its viewports.
class StereoWindow : public common::ReferenceObject {
 public:
  /// The index for addStereoViewport that appends.
  static constexpr unsigned INDEX_APPEND = 0xFFFFFFFF;

  StereoWindow(int x, int y, unsigned width, unsigned height);
  ~StereoWindow() override;
  StereoWindow(const StereoWindow&) = delete;
  StereoWindow& operator=(const StereoWindow&) = delete;

  /// Inserts viewport before the one at index (INDEX_APPEND, or any index past the end, appends) and
  /// takes a reference on it. False for null or a viewport already on a window.
  bool addStereoViewport(StereoViewport* viewport, unsigned index);
  /// The viewport at index, or null.
  StereoViewport* getStereoViewport(unsigned index) const;
  unsigned getNumStereoViewports() const;

  void move(int x, int y);
  void resize(unsigned width, unsigned height);
  void getRectangle(int& left, int& top, unsigned& width, unsigned& height) const;

  /// The display record under the window, or null when it is on none. Records stay valid as long
  /// as the window.
  const common::DisplayInfo::Display* getCurrentDisplay() const;
  /// Index of that display in DisplayInfo (0-based), -1 for none.
  int getCurrentDisplayIndex() const;

 private:
  /// Lock: none; call with this window locked.
  void findCurrentDisplay();

  const common::DisplayInfo m_displays;
  std::vector<StereoViewport*> m_viewports;
  int m_left;
  int m_top;
  unsigned m_width;
  unsigned m_height;
  int m_currentDisplayIndex = -1;
};

}  // namespace stereo
}  // namespace orvane
