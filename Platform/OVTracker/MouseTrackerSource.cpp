// MouseTrackerSource - the pointer's ray into the screen as the stylus; capturing thread.
#include "OVTracker/MouseTrackerSource.h"

#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector3.h"
#include "OVTracker/TrackerDisplayIntersection.h"
#include "OVTracker/XPointerReader.h"

namespace orvane {
namespace tracker {

namespace {

// One pointer reading becomes a head pose and, when the pointer is on a display, a stylus pose.
// The displays are held from construction on, so findDisplay and the choice of the viewed display
// work on that fixed list. stylusState builds its pose in the display's camera space and
// toTrackerSpace then carries it into tracker space, as it does for the head.
std::vector<common::DisplayInfo::Display> readDisplays() {
  const common::DisplayInfo info;
  std::vector<common::DisplayInfo::Display> displays;
  for (int i = 0; i < info.getNumDisplays(); ++i) displays.push_back(*info.getDisplay(i));
  return displays;
}

// Right is bit 1 and middle bit 2, unlike the field order in PointerState. Left and middle held
// together give 1 | 4 = 5.
std::uint32_t toStylusButtons(const PointerReader::PointerState& pointer) {
  return (pointer.left ? 1u : 0u) | (pointer.right ? 2u : 0u) | (pointer.middle ? 4u : 0u);
}

}  // namespace

MouseTrackerSource::MouseTrackerSource() : MouseTrackerSource(std::make_unique<XPointerReader>(), readDisplays()) {}

// A null reader is accepted: readFrame then behaves as if there were no pointer.
MouseTrackerSource::MouseTrackerSource(std::unique_ptr<PointerReader> reader,
                                       std::vector<common::DisplayInfo::Display> displays)
    : m_reader(std::move(reader)), m_displays(std::move(displays)) {}

MouseTrackerSource::~MouseTrackerSource() = default;

const common::DisplayInfo::Display* MouseTrackerSource::findDisplay(int x, int y) const {
  for (const common::DisplayInfo::Display& display : m_displays) {
    // The right and bottom edges are exclusive, so displays side by side never both claim a pixel:
    // with lefts 0 and 1920, each 1920 wide, x = 1920 is on the second alone.
    const bool inX = x >= display.left && x < display.left + static_cast<int>(display.width);
    const bool inY = y >= display.top && y < display.top + static_cast<int>(display.height);
    if (inX && inY) return &display;
  }
  return nullptr;
}

// Poses are built in the display's camera space, where the screen is the z = 0 plane.
common::Matrix4 MouseTrackerSource::toTrackerSpace(const common::DisplayInfo::Display* display,
                                                   const common::Matrix4& pose) {
  if (!display) return pose;
  // The transform leads from tracker to camera space, so its inverse is needed to go back.
  return common::DisplayInfo::getTrackerToCameraSpaceTransform(display).inverse() * pose;
}

TrackerTargetState MouseTrackerSource::stylusState(const common::DisplayInfo::Display& display,
                                                   const PointerReader::PointerState& pointer) {
  float width = 0.0f;
  float height = 0.0f;
  TrackerDisplayIntersection::getSizeInMetres(display, width, height);
  // The centre of the pointer's pixel, so that the edge pixels lie inside the screen.
  const float u = (static_cast<float>(pointer.x - display.left) + 0.5f) / static_cast<float>(display.width);
  const float v = (static_cast<float>(pointer.y - display.top) + 0.5f) / static_cast<float>(display.height);
  // Pixel rows grow downwards but camera y grows upwards, hence 0.5 - v. On a 1920 x 1080 display
  // of 0.48 x 0.27 m, the pixel (1439, 269) from the corner lands near (0.12, 0.068, 0).
  const common::Vector3 onScreen((u - 0.5f) * width, (0.5f - v) * height, 0.0f);
  const common::Vector3 eye(0.0f, 0.0f, VIEWER_DISTANCE);
  const common::Vector3 direction = (onScreen - eye).normalisedCopy();
  // The direction cannot have zero length, since the eye is off the z = 0 plane. At the screen's
  // centre it is (0, 0, -1), which puts the stylus at (0, 0, 0.1).
  common::Matrix4 pose(common::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction));
  pose.setTrans(onScreen - direction * STYLUS_DISTANCE);

  TrackerTargetState state;
  state.tracked = true;
  state.localPose = toTrackerSpace(&display, pose);
  state.buttons = toStylusButtons(pointer);
  return state;
}

TrackerSource::Frame MouseTrackerSource::readFrame() {
  PointerReader::PointerState pointer;
  const bool hasPointer = m_reader && m_reader->readPointer(pointer);
  // Without a reading the position is still the default (0, 0), which may well lie on a display,
  // so it must not be looked up.
  const common::DisplayInfo::Display* display = hasPointer ? findDisplay(pointer.x, pointer.y) : nullptr;
  // The head falls back to the first display, so it stays tracked when the pointer is missing or
  // on no display.
  const common::DisplayInfo::Display* viewed = display ? display : (m_displays.empty() ? nullptr : &m_displays[0]);

  Frame frame;
  TrackerTargetState& head = frame.targets[TrackerTarget::TYPE_HEAD];
  head.tracked = true;
  common::Matrix4 headPose;
  headPose.setTrans(common::Vector3(0.0f, 0.0f, VIEWER_DISTANCE));
  head.localPose = toTrackerSpace(viewed, headPose);
  if (display) frame.targets[TrackerTarget::TYPE_STYLUS] = stylusState(*display, pointer);
  return frame;
}

}  // namespace tracker
}  // namespace orvane
