// Stylus - per-frame event generation; setters on any thread, generation on the render thread.
#include "Engine/Input/Stylus.h"

#include <mutex>
#include <vector>

#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Collision/PickInfo.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/DisplayInfo.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Transform.h"
#include "OVTracker/ITrackerCapability.h"
#include "OVTracker/TrackerMouseSimulator.h"
#include "OVTracker/TrackerTarget.h"

namespace orvane {
namespace engine {

using common::Matrix4;
using common::Quaternion;
using common::Transform;
using common::Vector3;

namespace {

// Metres from a display below which the mouse takes over.
constexpr float ACTIVE_SIMULATION_DISTANCE = 0.02f;
// While the stylus is inactive the range is wider: at 0.03 m an active stylus leaves the
// simulation off (0.03 is not below 0.02), an inactive one turns it on (0.03 is below 0.05).
constexpr float INACTIVE_SIMULATION_DISTANCE = 0.05f;

/// Posts event and drops its creation reference.
void post(EventDispatcher* dispatcher, Event* event) {
  dispatcher->postEvent(event);
  // Dropped after posting, since the event must stay alive during the call; callers must not touch
  // it once post returns.
  event->removeReference();
}

/// The default world's default dynamics system, or null.
DynamicsSystem* defaultDynamicsSystem() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  CollisionManager* collision = world ? world->getCollisionManager() : nullptr;
  return collision ? collision->getDefaultDynamicsSystem() : nullptr;
}

/// pose (tracker space) carried into the world through the current on-screen buffer's display and
/// camera; it stays in tracker or camera space where they are missing.
Matrix4 toWorld(const Matrix4& pose) {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  RenderManager* render = world ? world->getRenderManager() : nullptr;
  RenderBuffer* buffer = render ? render->getCurrentOnscreenRenderBuffer() : nullptr;
  if (!buffer) return pose;
  // Products apply right to left: tracker to camera space here, then camera to world space below,
  // so the two steps cannot be swapped.
  Matrix4 result = common::DisplayInfo::getTrackerToCameraSpaceTransform(buffer->getDisplay()) * pose;
  if (CameraComponent* camera = buffer->getCameraComponent())
    result = camera->getCachedWorldTransform().getMatrix() * result;
  return result;
}

}  // namespace

Stylus::Stylus(WorldManager* worldManager) : m_worldManager(worldManager) {}

// Releases what the setters and generatePickEvents took. Components still tracked get no exit
// event here.
Stylus::~Stylus() {
  // Lock: this stylus.
  std::lock_guard<const common::Mutex> lock(*this);
  if (m_visualizationObject) m_visualizationObject->removeReference();
  if (m_inputComponent) m_inputComponent->removeReference();
  for (auto& tracked : m_trackedPicks) tracked.second.details->removeReference();
}

void Stylus::setInputComponent(InputComponent6Dof* component) {
  // Lock: this stylus.
  std::lock_guard<const common::Mutex> lock(*this);
  // Taken before the old reference goes, so passing the component already held cannot destroy it
  // in between. Null just clears the slot, and generateEvents then returns at once.
  if (component) component->addReference();
  if (m_inputComponent) m_inputComponent->removeReference();
  m_inputComponent = component;
}

// Swaps the reference but leaves the world membership of both objects as it is; setActive is what
// adds or removes the held object.
void Stylus::setVisualizationObject(StylusVisualizationObject* object) {
  // Lock: this stylus.
  std::lock_guard<const common::Mutex> lock(*this);
  if (object) object->addReference();
  if (m_visualizationObject) m_visualizationObject->removeReference();
  m_visualizationObject = object;
}

void Stylus::setActive(bool active) {
  // Lock: this stylus.
  std::lock_guard<const common::Mutex> lock(*this);
  // Stored before the early returns, so generateEvents obeys the flag even without a visualization
  // object or a default world.
  m_active = active;
  if (!m_visualizationObject || m_visualizationObject->isLive() == active) return;
  WorldManager* world = WorldManager::getDefaultWorldManager();
  if (!world) return;
  if (active)
    world->addWorldObject(m_visualizationObject);
  else
    world->removeWorldObject(m_visualizationObject);
}

// Can be false while m_active is true: near a display, enableDisableMouseSimulation takes the
// object out of the world but restores the flag.
bool Stylus::isActive() const {
  // Lock: this stylus.
  std::lock_guard<const common::Mutex> lock(*this);
  return m_active && m_inputComponent && m_visualizationObject && m_visualizationObject->isLive();
}

void Stylus::setTransformUpdateEnabled(bool enabled) {
  // Lock: this stylus.
  std::lock_guard<const common::Mutex> lock(*this);
  m_transformUpdateEnabled = enabled;
}

Vector3 Stylus::getHotSpot() const {
  // Lock: this stylus.
  std::lock_guard<const common::Mutex> lock(*this);
  return m_visualizationObject ? m_visualizationObject->getHotSpot() : Vector3::ZERO;
}

Vector3 Stylus::getWorldHotSpot() const {
  // Lock: this stylus, then the visualization object's transform (the render thread updates it).
  std::lock_guard<const common::Mutex> lock(*this);
  if (!m_visualizationObject) return Vector3::ZERO;
  // A copy taken under the transform's lock, so the multiplication below works on one consistent
  // pose.
  const Transform world = m_visualizationObject->getCachedWorldTransformLocked();
  return world.getMatrix() * m_visualizationObject->getHotSpot();
}

void Stylus::generateEvents() {
  // Lock: this stylus (after the input manager's lock).
  std::lock_guard<const common::Mutex> lock(*this);
  if (!m_inputComponent) return;
  // Runs before the m_active test, so an inactive stylus still switches the mouse simulation on
  // and off.
  enableDisableMouseSimulation();
  EventDispatcher* dispatcher = m_worldManager ? m_worldManager->getEventDispatcher() : nullptr;
  if (!m_active || !dispatcher) return;
  generateMoveEvents(dispatcher);
  generatePickEvents(dispatcher);
  generateButtonEvents(dispatcher);
}

void Stylus::enableDisableMouseSimulation() {
  tracker::TrackerMouseSimulator* simulator = m_inputComponent->getMouseSimulator();
  if (!simulator) return;
  tracker::TrackerTarget* target = simulator->getTrackerTarget();
  tracker::ITrackerCapability* buttons =
      target ? target->getCapability(tracker::ITrackerCapability::TYPE_BUTTONS) : nullptr;
  if (buttons) {
    bool any = false;
    for (int i = 0; i < NUM_BUTTONS && !any; ++i) any = buttons->isButtonPressed(i);
    // While a button stays pressed the simulation keeps its state.
    if (any && m_buttonHeld) return;
    // The frame of the press itself still gets a distance check, because m_buttonHeld is false
    // until here; later frames of the same hold return above. Once every button is up the flag
    // clears and the checks resume.
    m_buttonHeld = any;
  }
  const tracker::TrackerDisplayIntersection::IntersectionInfo info = simulator->getCurrentIntersectionInfo();
  const float threshold = m_active ? ACTIVE_SIMULATION_DISTANCE : INACTIVE_SIMULATION_DISTANCE;
  // A negative display index keeps the simulation off, whatever the distance.
  const bool enable = info.display >= 0 && info.distance < threshold;
  simulator->setEnabled(enable);
  if (!m_active) return;
  // The visualization object leaves the world while the mouse is simulated; the stylus itself
  // stays active and keeps posting.
  setActive(!enable);
  // setActive has just stored !enable in the flag; without this line, starting the simulation
  // would also stop the events in generateEvents. The early return above keeps a stylus that was
  // switched off from being switched on here.
  m_active = true;
}

// Carries the pose into the world and compares it exactly, without a tolerance, with the last one
// posted. The starting values are zero and identity, so a first pose equal to them posts nothing.
void Stylus::generateMoveEvents(EventDispatcher* dispatcher) {
  Matrix4 pose;
  m_inputComponent->getPose(pose);
  pose = toWorld(pose);
  const Vector3 position = pose.getTrans();
  const Quaternion orientation = Quaternion::FromRotationMatrix(pose.extract3x3Matrix());
  if (position.x == m_lastPosition.x && position.y == m_lastPosition.y && position.z == m_lastPosition.z &&
      !(orientation != m_lastOrientation))
    return;
  post(dispatcher, new StylusMoveEvent(position, orientation));
  // Reached on a changed pose alone: after updates are enabled again, the object catches up at the
  // next movement, not at once.
  if (m_transformUpdateEnabled) moveVisualizationObject(position, orientation);
  m_lastPosition = position;
  m_lastOrientation = orientation;
}

void Stylus::moveVisualizationObject(const Vector3& position, const Quaternion& orientation) {
  // Lock: the visualization object's transform.
  if (!m_visualizationObject || !m_visualizationObject->isLive()) return;
  m_visualizationObject->lockTransform();
  // Read, changed and written back under one lock, so a change another thread makes under that
  // lock is not lost, and whatever the transform holds besides position and orientation is kept.
  Transform transform = m_visualizationObject->getTransform();
  transform.setPosition(position);
  transform.setOrientation(orientation);
  m_visualizationObject->setTransform(transform);
  m_visualizationObject->unlockTransform();
}

// Marks and sweeps m_trackedPicks, keyed by collision component: a hit clears the stale mark, the
// sweep sets it again for the next frame, and an entry still stale has left. Example: frame 1 hits
// A, which enters; frame 2 hits B alone, so A exits and B enters; frame 3 hits nothing, so B exits
// and an intersect event with an empty list follows; frame 4 posts nothing.
void Stylus::generatePickEvents(EventDispatcher* dispatcher) {
  if (!m_visualizationObject || !m_visualizationObject->isLive()) return;
  DynamicsSystem* dynamics = defaultDynamicsSystem();
  if (!dynamics) return;
  // The cached transform is last frame's: it does not hold this frame's move yet.
  const Vector3 origin = m_visualizationObject->getCachedWorldTransform().getMatrix() * Vector3::ZERO;
  PickInfo* info = dynamics->pickAllWorld(*m_visualizationObject, true, true, origin);
  const unsigned int count = info ? info->numPickDetails() : 0;
  std::vector<Event*> enters;
  std::vector<PickDetails*> picks;
  for (unsigned int i = 0; i < count; ++i) {
    PickDetails* details = info->getPickDetails(i);
    auto tracked = m_trackedPicks.find(details->getCollisionComponent());
    if (tracked == m_trackedPicks.end()) {
      enters.push_back(new StylusPickEvent(Event::TYPE_STYLUS_ENTERED, details));
      // This reference belongs to the map entry and keeps the details alive for a later exit
      // event, after info is released.
      details->addReference();
      // Starts as not stale, or the sweep below would post an exit in the frame of the enter. A
      // component hit twice in one frame finds this entry the second time: one enter, but both
      // details in picks.
      m_trackedPicks.emplace(details->getCollisionComponent(), TrackedPick{details, false});
    } else {
      tracked->second.stale = false;
    }
    picks.push_back(details);
  }
  // Taken after the new hits are added and before the sweep erases, so the frame in which the last
  // component leaves still posts its intersect event.
  const bool hadAny = !m_trackedPicks.empty();
  for (auto tracked = m_trackedPicks.begin(); tracked != m_trackedPicks.end();) {
    if (!tracked->second.stale) {
      tracked->second.stale = true;
      ++tracked;
      continue;
    }
    post(dispatcher, new StylusPickEvent(Event::TYPE_STYLUS_EXITED, tracked->second.details));
    tracked->second.details->removeReference();
    tracked = m_trackedPicks.erase(tracked);
  }
  for (Event* enter : enters) post(dispatcher, enter);
  if (!picks.empty() || hadAny) post(dispatcher, new StylusPickEvent(Event::TYPE_STYLUS_INTERSECTS, picks));
  // Released last, because picks holds plain pointers to its details without references of their
  // own.
  if (info) info->removeReference();
}

// Compares each button with the state last posted, so a held button posts once. The states stand
// still while the stylus is inactive: a button pressed meanwhile and still down is posted as
// pressed on the first active frame, while one pressed and released meanwhile leaves no event.
void Stylus::generateButtonEvents(EventDispatcher* dispatcher) {
  for (int i = 0; i < NUM_BUTTONS; ++i) {
    const bool pressed = m_inputComponent->isButtonPressed(i);
    if (pressed == m_buttonStates[i]) continue;
    post(dispatcher,
         new StylusButtonEvent(pressed ? Event::TYPE_STYLUS_BUTTON_PRESSED : Event::TYPE_STYLUS_BUTTON_RELEASED,
                               static_cast<unsigned int>(i)));
    m_buttonStates[i] = pressed;
  }
}

}  // namespace engine
}  // namespace orvane
