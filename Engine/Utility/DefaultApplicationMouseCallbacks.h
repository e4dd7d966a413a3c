// DefaultApplicationMouseCallbacks - the application skeleton's mouse look and wheel; the render thread.
#pragma once

#include "Engine/Event/MouseEventCallbacks.h"
#include "Engine/Utility/DefaultApplication.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

/// Turns the camera while the left button is held (or free look is on) and moves it with the wheel.
/// Pitch is kept within ±80°; yaw is free. Jumps of 50 pixels or more, and moves that start on
/// or outside the window's edge, turn nothing.
class DefaultApplication::DefaultApplicationMouseCallbacks : public MouseEventCallbacks {
 public:
  /// The engine's left button.
  static constexpr unsigned int LOOK_BUTTON = 0;
  /// Pixels between two events beyond which a move is a jump.
  static constexpr float MAX_STEP = 50.0f;
  /// Pixels per degree of turn.
  static constexpr float PIXELS_PER_DEGREE = 3.0f;
  static constexpr float MAX_PITCH_DEGREES = 80.0f;
  /// Metres per wheel event.
  static constexpr float WHEEL_STEP = 0.05f;

  bool isButtonHeld() const { return m_buttonHeld; }

 protected:
  // MouseEventCallbacks
  void move(EventListener* listener, MouseMoveEvent* event) override;
  void buttonPress(EventListener* listener, MouseButtonEvent* event) override;
  void buttonRelease(EventListener* listener, MouseButtonEvent* event) override;

 private:
  bool isLookAllowed(DefaultApplication& application, const common::Vector3& step) const;
  static void look(DefaultApplication& application, const common::Vector3& step);
  static void moveByWheel(DefaultApplication& application, float wheel);

  bool m_buttonHeld = false;
  common::Vector3 m_previous;
  bool m_started = false;
};

}  // namespace engine
}  // namespace orvane
