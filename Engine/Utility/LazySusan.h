// LazySusan - a turntable: the stylus turns an object about its vertical axis and flings it spinning; setters on
// any thread, preRender and the stylus handlers on the render thread.
#pragma once

#include <string>

#include "Engine/Render/RenderCallbacks.h"
#include "OVCommon/HeldReference.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/Radian.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class EventListener;
class LazySusanStylusCallbacks;
class SelectionCallbacks;
class WorldObject;

/// The rotator is the object whose local orientation turns (about its local +Y, through its local
/// origin); the visual object is the one, or the ancestor of the ones, the stylus must hit. Angles are
/// radians in the frame of the rotator's parent (the world frame for a root). The turntable registers a
/// small forwarder of its own as render callbacks, not itself, so that releasing the turntable ends it:
/// the destructor detaches the forwarder under the forwarder's lock. Lock order: the stylus callbacks'
/// lock, the forwarder's lock (around preRender), this turntable's lock, then the rotator's and its
/// parent's transform locks, one at a time; the selection-callbacks lock is a leaf.
class LazySusan : public RenderCallbacks {
 public:
  /// The stylus callbacks join the listener's stylus list at its end when a listener is given; the
  /// forwarder joins the default world's render callbacks.
  LazySusan(const char* name, EventListener* listener);
  LazySusan(const LazySusan&) = delete;
  LazySusan& operator=(const LazySusan&) = delete;
  /// Leaves the listener and the render callbacks; any thread, but not from the turntable's own stylus
  /// handlers.
  ~LazySusan() override;

  const char* getName() const { return m_name.c_str(); }

  // Lock: this turntable. Each holds one reference on what it is given.
  void setVisualObject(WorldObject* object);
  WorldObject* getVisualObject() const { return m_visualObject; }
  /// The visual object with one reference for the caller, or null.
  WorldObject* acquireVisualObject() const;
  void setRotatorObject(WorldObject* object);
  WorldObject* getRotatorObject() const { return m_rotatorObject; }

  /// What hovering does; without them the hovered object glows. One reference held.
  void setSelectionCallbacks(SelectionCallbacks* callbacks);
  /// The current selection callbacks with one reference for the caller, or null.
  SelectionCallbacks* acquireSelectionCallbacks() const;

  /// The rotator's yaw; 0 without a rotator.
  common::Radian getAngle() const;
  /// Turns the rotator to the angle about +Y, keeping its position and scale.
  void setAngle(const common::Radian& angle);
  /// Radians per second.
  void setRotationSpeed(const common::Radian& speed);
  common::Radian getRotationSpeed() const;
  /// Per second, stored as given; a rate not above 0 never slows the spin down.
  void setDampingRate(float rate);
  float getDampingRate() const;

  /// The world point that the turntable at angle 0 would bring to the point's place about the axis, on
  /// the axis's base plane; the point itself without a rotator.
  common::Vector3 getUnrotatedPoint(const common::Vector3& point) const;
  /// Sets the angle that carries a to b about the axis (both world points, their heights ignored).
  void rotatePointToPoint(const common::Vector3& a, const common::Vector3& b);
  /// The spin of a world point moving with a world velocity about the axis; a point on the axis
  /// leaves the speed as it is, a spin below SQRT_EPSILON is 0.
  void setTangentVelocity(const common::Vector3& point, const common::Vector3& velocity);

  // RenderCallbacks
  /// Turns by the speed and damps it; time and delta in microseconds.
  void preRender(double time, double delta) override;

 private:
  class RenderForwarder;

  /// The angle's computations need the rotator, its parent frame and its pivot; the caller holds this
  /// turntable's lock.
  struct Frame;
  bool readFrame(Frame& frame) const;
  /// setAngle without taking the lock again.
  void applyAngle(const common::Radian& angle);

  std::string m_name;
  WorldObject* m_visualObject = nullptr;
  WorldObject* m_rotatorObject = nullptr;
  LazySusanStylusCallbacks* m_stylusCallbacks = nullptr;
  /// Set from any thread, read by the render thread.
  common::SharedReference<SelectionCallbacks> m_selectionCallbacks;
  EventListener* m_listener;
  common::Radian m_rotationSpeed{0.0f};
  float m_dampingRate = 1.0f;
  RenderForwarder* m_renderForwarder = nullptr;
};

}  // namespace engine
}  // namespace orvane
