// DefaultApplicationKeyboardCallbacks - the application skeleton's keys: camera motion, toggles, scene export and
// quitting; the render thread.
#pragma once

#include <ostream>

#include "Engine/Event/KeyboardEventCallbacks.h"
#include "Engine/Utility/DefaultApplication.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

/// Acts on the application that the event climbed to. Each movement key sets one axis of the
/// velocity while held and zeroes it when released; after every key the velocity goes to the
/// application's camera callbacks.
class DefaultApplication::DefaultApplicationKeyboardCallbacks : public KeyboardEventCallbacks {
 public:
  // Windows virtual-key codes.
  static constexpr unsigned int KEY_ESCAPE = 27;
  static constexpr unsigned int KEY_A = 65;
  static constexpr unsigned int KEY_D = 68;
  static constexpr unsigned int KEY_F = 70;
  static constexpr unsigned int KEY_L = 76;
  static constexpr unsigned int KEY_M = 77;
  static constexpr unsigned int KEY_O = 79;
  static constexpr unsigned int KEY_Q = 81;
  static constexpr unsigned int KEY_R = 82;
  static constexpr unsigned int KEY_S = 83;
  static constexpr unsigned int KEY_T = 84;
  static constexpr unsigned int KEY_W = 87;
  static constexpr unsigned int KEY_Z = 90;
  static constexpr unsigned int KEY_NUMPAD_PLUS = 107;
  static constexpr unsigned int KEY_NUMPAD_MINUS = 109;

  /// The file T writes in the working directory.
  static constexpr const char* SCENE_TRANSFORMS_FILE = "SceneTransforms.txt";

  const common::Vector3& getVelocity() const { return m_velocity; }
  /// The root objects' transforms in the scene-export form.
  static void writeSceneTransforms(WorldManager& world, std::ostream& out);

 protected:
  // KeyboardEventCallbacks
  void keyPress(EventListener* listener, KeyboardEvent* event) override;
  void keyRelease(EventListener* listener, KeyboardEvent* event) override;

 private:
  void toggleLightVisualization(DefaultApplication& application);
  static void toggleEyes();
  static void toggleWireFrame(DefaultApplication& application);
  static void changeSpeed(DefaultApplication& application, bool faster);
  static void exportScene(DefaultApplication& application);

  common::Vector3 m_velocity;
};

}  // namespace engine
}  // namespace orvane
