// FpsCameraUpdateCallbacks - moves the application skeleton's camera every frame, freely or in orbit; the render
// thread.
#pragma once

#include "Engine/Render/RenderCallbacks.h"
#include "Engine/Utility/DefaultApplication.h"
#include "OVCommon/Radian.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

class Component;

/// Free mode moves the camera's object along its own axes by the velocity; orbit mode circles it
/// around the orbit centre at its distance, x turning the yaw and z the pitch (y unused).
class DefaultApplication::FpsCameraUpdateCallbacks : public RenderCallbacks {
 public:
  /// Holds a reference on camera.
  explicit FpsCameraUpdateCallbacks(Component* camera);
  FpsCameraUpdateCallbacks(const FpsCameraUpdateCallbacks&) = delete;
  FpsCameraUpdateCallbacks& operator=(const FpsCameraUpdateCallbacks&) = delete;
  ~FpsCameraUpdateCallbacks() override;

  // RenderCallbacks
  /// elapsed: microseconds since the previous frame.
  void preRender(double time, double elapsed) override;

  /// On: the yaw and pitch are derived from where the camera is. Off: free mode.
  void setOrbitEnabled(bool enabled);
  bool isOrbitEnabled() const { return m_orbit; }
  /// Metres per second along the camera's own axes.
  void setVelocity(const common::Vector3& velocity) { m_velocity = velocity; }
  const common::Vector3& getVelocity() const { return m_velocity; }
  float getYaw() const { return m_yaw; }
  common::Radian getPitch() const { return m_pitch; }

 private:
  void moveFree(WorldObject& object, float seconds);
  void moveInOrbit(WorldObject& object, float seconds);
  /// Whether a pitch step to pitch (radians in 0 … 2π) is refused.
  bool isPitchRefused(float pitch) const;

  Component* m_camera;
  common::Vector3 m_velocity;
  bool m_orbit = false;
  common::Vector3 m_orbitCentre;
  /// Radians in 0 … 2π.
  float m_yaw = 0.0f;
  common::Radian m_pitch;
};

}  // namespace engine
}  // namespace orvane
