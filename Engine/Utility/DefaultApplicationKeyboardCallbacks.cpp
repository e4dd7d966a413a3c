// DefaultApplicationKeyboardCallbacks - the application skeleton's keys; the render thread.
#include "Engine/Utility/DefaultApplicationKeyboardCallbacks.h"

#include <Ogre.h>

#include <fstream>

#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Utility/FpsCameraUpdateCallbacks.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "RenderSystemGL/StereoRenderSystem.h"

namespace orvane {
namespace engine {

namespace {

/// Speeds are sums of float steps (0.1 is not exact): the limits compare with this slack.
constexpr float SPEED_TOLERANCE = 1e-4f;

// Gives null for a null listener and for one that is not a DefaultApplication; both key handlers
// then ignore the event.
DefaultApplication* getApplication(EventListener* listener) { return dynamic_cast<DefaultApplication*>(listener); }

}  // namespace

// A movement key sets one axis of m_velocity and leaves the others, so W with D held gives (0.5,
// 0, -0.5) at the starting speed of 0.5. The speed is read before the switch, so a numpad change
// applies from the next movement key press, not to a motion under way.
void DefaultApplication::DefaultApplicationKeyboardCallbacks::keyPress(EventListener* listener, KeyboardEvent* event) {
  DefaultApplication* application = getApplication(listener);
  if (!application) return;
  const float speed = application->m_cameraSpeed;
  switch (event->getKeyCode()) {
    case KEY_A:
      m_velocity.x = -speed;
      break;
    case KEY_D:
      m_velocity.x = speed;
      break;
    case KEY_Q:
      m_velocity.y = speed;
      break;
    case KEY_Z:
      m_velocity.y = -speed;
      break;
    case KEY_W:
      m_velocity.z = -speed;
      break;
    case KEY_S:
      m_velocity.z = speed;
      break;
    case KEY_F:
      application->m_freeLook = !application->m_freeLook;
      break;
    case KEY_L:
      toggleLightVisualization(*application);
      break;
    case KEY_M:
      toggleEyes();
      break;
    case KEY_O:
      if (application->m_cameraCallbacks) {
        application->m_cameraCallbacks->setOrbitEnabled(!application->m_cameraCallbacks->isOrbitEnabled());
      }
      break;
    case KEY_R:
      toggleWireFrame(*application);
      break;
    case KEY_T:
      exportScene(*application);
      break;
    case KEY_NUMPAD_PLUS:
      changeSpeed(*application, true);
      break;
    case KEY_NUMPAD_MINUS:
      changeSpeed(*application, false);
      break;
    default:
      break;
  }
  if (application->m_cameraCallbacks) application->m_cameraCallbacks->setVelocity(m_velocity);
}

void DefaultApplication::DefaultApplicationKeyboardCallbacks::keyRelease(EventListener* listener,
                                                                         KeyboardEvent* event) {
  DefaultApplication* application = getApplication(listener);
  if (!application) return;
  switch (event->getKeyCode()) {
    // Either key of a pair clears their shared axis, whichever was pressed last; the other axes
    // keep their values.
    case KEY_A:
    case KEY_D:
      m_velocity.x = 0.0f;
      break;
    case KEY_Q:
    case KEY_Z:
      m_velocity.y = 0.0f;
      break;
    case KEY_W:
    case KEY_S:
      m_velocity.z = 0.0f;
      break;
    // The press of R has already switched the wire frame; the release runs the virtual hook, so a
    // subclass's own reset is called.
    case KEY_R:
      application->reset();
      break;
    // This sets the atomic flag that run waits for on the caller's thread; nothing is torn down
    // here.
    case KEY_ESCAPE:
      application->quit();
      break;
    default:
      break;
  }
  if (application->m_cameraCallbacks) application->m_cameraCallbacks->setVelocity(m_velocity);
}

void DefaultApplication::DefaultApplicationKeyboardCallbacks::toggleLightVisualization(
    DefaultApplication& application) {
  WorldManager& world = *application.m_worldManager;
  for (unsigned i = 0; i < world.getNumWorldObjects(); ++i) {
    application.traverseGraphToSetLightVisualization(world.getWorldObject(static_cast<int>(i)));
  }
}

void DefaultApplication::DefaultApplicationKeyboardCallbacks::toggleEyes() {
  Ogre::Root* root = Ogre::Root::getSingletonPtr();
  // Without an OGRE root, or with a render system of another type, the result is null and M does
  // nothing.
  auto* stereo = root ? dynamic_cast<Ogre::StereoRenderSystem*>(root->getRenderSystem()) : nullptr;
  if (stereo) stereo->toggleEyeOV();
}

void DefaultApplication::DefaultApplicationKeyboardCallbacks::toggleWireFrame(DefaultApplication& application) {
  CameraComponent* camera = application.m_cameraComponent;
  if (camera) camera->setWireFrameModeEnabled(!camera->isWireFrameModeEnabled());
}

void DefaultApplication::DefaultApplicationKeyboardCallbacks::changeSpeed(DefaultApplication& application,
                                                                          bool faster) {
  float& speed = application.m_cameraSpeed;
  const float step = application.m_speedStep;
  // The limit is tested before the step. From 0.5 in steps of 0.1, five presses reach 1.0; the sum
  // may end just below 1, and without the slack a sixth press would then go on to 1.1.
  if (faster && speed < 1.0f - SPEED_TOLERANCE) speed += step;
  // Slowing down stops at two steps: 0.5, 0.4, 0.3, 0.2, then no further, so the speed stays above
  // zero.
  if (!faster && speed > 2.0f * step + SPEED_TOLERANCE) speed -= step;
}

void DefaultApplication::DefaultApplicationKeyboardCallbacks::exportScene(DefaultApplication& application) {
  // Opening truncates, so each press of T replaces the previous export; if the file cannot be
  // opened, nothing is written or reported.
  std::ofstream out(SCENE_TRANSFORMS_FILE);
  if (!out) return;
  writeSceneTransforms(*application.m_worldManager, out);
}

// Writes the objects the world lists, without walking their children. The elements are fragments
// between separators, not one XML document.
void DefaultApplication::DefaultApplicationKeyboardCallbacks::writeSceneTransforms(WorldManager& world,
                                                                                   std::ostream& out) {
  for (unsigned i = 0; i < world.getNumWorldObjects(); ++i) {
    WorldObject* object = world.getWorldObject(static_cast<int>(i));
    if (!object) continue;
    const common::Transform& transform = object->getTransform();
    const common::Vector3& p = transform.getPosition();
    const common::Quaternion& q = transform.getOrientation();
    const common::Vector3& s = transform.getScale();
    out << "-------------------------------------------\n";
    out << "OVObject: " << object->getName() << "\n";
    // With a stream's default settings numbers get six significant digits, so 1.2345678 is written
    // as 1.23457 and the export is close to the scene, not exact.
    out << "<Position x=\"" << p.x << "\" y=\"" << p.y << "\" z=\"" << p.z << "\" />\n";
    out << "<Orientation x=\"" << q.x << "\" y=\"" << q.y << "\" z=\"" << q.z << "\" w=\"" << q.w << "\" />\n";
    out << "<Scale x=\"" << s.x << "\" y=\"" << s.y << "\" z=\"" << s.z << "\" />\n";
    out << "\n";
  }
}

}  // namespace engine
}  // namespace orvane
