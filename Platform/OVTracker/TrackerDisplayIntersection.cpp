// TrackerDisplayIntersection - ray of a target against display rectangles, under the object's own lock; any thread.
#include "OVTracker/TrackerDisplayIntersection.h"

#include <cmath>
#include <mutex>

#include "OVTracker/TrackerTarget.h"

namespace orvane {
namespace tracker {

namespace {
// The followed target's latest pose is tested against each intersectable display, and the hit at
// the smallest distance wins. intersect does this in the display's camera space, where meeting the
// screen plane takes a single division. The target, the set of display numbers and the cached
// displays are shared state under the object's lock, while the static helpers use only their
// arguments. A target and at least one display number must be set before a hit can be reported.
constexpr float kMetresPerPixelAt96Dpi = 0.0254f / 96.0f;
}  // namespace

TrackerDisplayIntersection::~TrackerDisplayIntersection() {
  if (m_target) m_target->removeReference();
}

void TrackerDisplayIntersection::setTrackerTarget(TrackerTarget* target) {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  // The new reference is taken before the old one is dropped; otherwise setting the same target
  // again could destroy it in between.
  if (target) target->addReference();
  if (m_target) m_target->removeReference();
  m_target = target;
}

TrackerTarget* TrackerDisplayIntersection::getTrackerTarget() const {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  // No reference is added for the caller, so the pointer is good only while someone holds one.
  return m_target;
}

void TrackerDisplayIntersection::setDisplayIntersectable(int displayNumber, bool intersectable) {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  if (intersectable) {
    m_intersectable.insert(displayNumber);
  } else {
    m_intersectable.erase(displayNumber);
  }
}

bool TrackerDisplayIntersection::isDisplayIntersectable(int displayNumber) const {
  // Lock: this object.
  std::lock_guard<const common::Mutex> lock(*this);
  return m_intersectable.count(displayNumber) != 0;
}

TrackerDisplayIntersection::IntersectionInfo TrackerDisplayIntersection::getCurrentIntersectionInfo() const {
  // Lock: this object, then the target's.
  std::lock_guard<const common::Mutex> lock(*this);
  IntersectionInfo nearest;
  if (!m_target || m_intersectable.empty()) return nearest;
  common::Matrix4 pose;
  m_target->getPose(pose);
  // Read once and then kept, so displays changed later are not noticed by this object. An empty
  // list also counts as read.
  if (!m_displays) {
    const common::DisplayInfo info;
    m_displays.emplace();
    for (int i = 0; i < info.getNumDisplays(); ++i) m_displays->push_back(*info.getDisplay(i));
  }
  for (const common::DisplayInfo::Display& display : *m_displays) {
    if (!m_intersectable.count(display.displayNumber)) continue;
    const IntersectionInfo hit = intersect(pose, display);
    // The first hit beats the initial largest float. On equal distances the display earlier in the
    // list stays.
    if (hit.display >= 0 && hit.distance < nearest.distance) nearest = hit;
  }
  return nearest;
}

TrackerDisplayIntersection::IntersectionInfo TrackerDisplayIntersection::intersect(
    const common::Matrix4& pose, const common::DisplayInfo::Display& display) {
  IntersectionInfo info;
  const common::Matrix4 inCamera = common::DisplayInfo::getTrackerToCameraSpaceTransform(&display) * pose;
  const common::Vector3 origin = inCamera.getTrans();
  // Column 2 is the target's Z axis seen in camera space. Normalising keeps the distance in metres
  // even if the pose carries scale.
  const common::Vector3 direction = (-inCamera.extract3x3Matrix().getColumn(2)).normalisedCopy();
  // Only a target in front of the screen pointing into it can hit it.
  if (direction.z >= -1e-6f || origin.z < 0.0f) return info;
  float width = 0.0f;
  float height = 0.0f;
  getSizeInMetres(display, width, height);
  if (width <= 0.0f || height <= 0.0f) return info;
  // The checks above leave direction.z negative and origin.z not negative, so the distance is
  // never negative. From z = 0.3 along (0.6, 0, -0.8) it is 0.375, and the hit lies 0.225 to the
  // right of the origin.
  const float distance = -origin.z / direction.z;
  const common::Vector3 hit = origin + direction * distance;
  if (std::fabs(hit.x) > width * 0.5f || std::fabs(hit.y) > height * 0.5f) return info;
  info.display = display.displayNumber;
  info.x = hit.x;
  info.y = hit.y;
  // A hit 0.125 m right of centre on a display 0.5 m and 1000 pixels wide gives 750. Hits exactly
  // on the border count, so the result ranges from 0 to the full width inclusive.
  info.pixelX = (hit.x / width + 0.5f) * static_cast<float>(display.width);
  info.pixelY = (0.5f - hit.y / height) * static_cast<float>(display.height);
  info.distance = distance;
  return info;
}

void TrackerDisplayIntersection::getSizeInMetres(const common::DisplayInfo::Display& display, float& width,
                                                 float& height) {
  // Both sizes must be known or neither is used, so a measured side is never mixed with an
  // estimated one. By estimate, 1920 pixels make 0.508 m.
  const bool known = display.widthInMetres > 0.0f && display.heightInMetres > 0.0f;
  width = known ? display.widthInMetres : static_cast<float>(display.width) * kMetresPerPixelAt96Dpi;
  height = known ? display.heightInMetres : static_cast<float>(display.height) * kMetresPerPixelAt96Dpi;
}

}  // namespace tracker
}  // namespace orvane
