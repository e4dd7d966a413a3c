// InputManager - lifecycle, queued changes, capture, devices and window messages; threads as in the header.
#include "Engine/Input/InputManager.h"

#include <mutex>

#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Event/MouseButtonEvent.h"
#include "Engine/Event/MouseMoveEvent.h"
#include "Engine/Event/TouchpadEvent.h"
#include "Engine/Input/InputComponent.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Input/InputDevice6Dof.h"
#include "Engine/Input/Stylus.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/ManagerTrace.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Vector3.h"
#include "OVTracker/TrackerDevice.h"
#include "OVTracker/TrackerSystem.h"
#include "OVTracker/TrackerTarget.h"
#include "Win32/VirtualKeys.h"

namespace orvane {
namespace engine {

namespace {

using win32::MSG;

/// Posts event and drops the creator's reference.
void post(EventDispatcher* dispatcher, Event* event) {
  // Posting comes first, while the creator's reference still keeps the event alive. The caller
  // must not touch the event after this call.
  dispatcher->postEvent(event);
  event->removeReference();
}

// One row translates a window message into the event type and button number to post.
struct MouseButtonMessage {
  win32::UINT message;
  Event::Type type;
  unsigned int button;
};

constexpr MouseButtonMessage MOUSE_BUTTON_MESSAGES[] = {
    {win32::WM_LBUTTONDOWN, Event::TYPE_MOUSE_BUTTON_PRESSED, 0},
    {win32::WM_LBUTTONUP, Event::TYPE_MOUSE_BUTTON_RELEASED, 0},
    {win32::WM_RBUTTONDOWN, Event::TYPE_MOUSE_BUTTON_PRESSED, 1},
    {win32::WM_RBUTTONUP, Event::TYPE_MOUSE_BUTTON_RELEASED, 1},
    {win32::WM_MBUTTONDOWN, Event::TYPE_MOUSE_BUTTON_PRESSED, 2},
    {win32::WM_MBUTTONUP, Event::TYPE_MOUSE_BUTTON_RELEASED, 2},
};

/// The touchpad gesture of a message, or TYPE_NONE.
Event::Type touchpadGesture(const MSG& message, int delta) {
  // Touchpad gestures arrive as ordinary key, scroll, wheel and extra-button messages, so the
  // message kind and its wParam together decide the gesture.
  switch (message.message) {
    case win32::WM_SYSKEYUP:
      // Only the key's release counts, so one rotation gives one event however long the key is
      // held down.
      if (message.wParam == win32::VK_F13) return Event::TYPE_TOUCHPAD_ROTATE_CLOCKWISE;
      if (message.wParam == win32::VK_F14) return Event::TYPE_TOUCHPAD_ROTATE_COUNTER_CLOCKWISE;
      return Event::TYPE_NONE;
    case win32::WM_HSCROLL:
      return Event::TYPE_TOUCHPAD_SCROLL_HORIZONTAL;
    case win32::WM_MOUSEWHEEL:
      // The control key turns the wheel from scrolling into zooming, and the sign then gives the
      // direction: -120 zooms out, 120 zooms in. A delta of 0 would count as zooming in.
      if (!(win32::GET_KEYSTATE_WPARAM(message.wParam) & win32::MK_CONTROL))
        return Event::TYPE_TOUCHPAD_SCROLL_VERTICAL;
      return delta < 0 ? Event::TYPE_TOUCHPAD_ZOOM_OUT : Event::TYPE_TOUCHPAD_ZOOM_IN;
    case win32::WM_XBUTTONUP:
      // The buttons are tested as bits, so if both were set the first test would win and the
      // gesture would be a left swipe.
      if (win32::GET_XBUTTON_WPARAM(message.wParam) & win32::XBUTTON1) return Event::TYPE_TOUCHPAD_SWIPE_LEFT;
      if (win32::GET_XBUTTON_WPARAM(message.wParam) & win32::XBUTTON2) return Event::TYPE_TOUCHPAD_SWIPE_RIGHT;
      return Event::TYPE_NONE;
    default:
      return Event::TYPE_NONE;
  }
}

/// Scroll and zoom gestures carry the wheel delta; the others carry nothing.
bool carriesDelta(Event::Type gesture) {
  // Horizontal scrolling is not among these, so its event is posted with 0. The high word of a
  // WM_HSCROLL wParam is a scroll position, not a wheel delta.
  return gesture == Event::TYPE_TOUCHPAD_SCROLL_VERTICAL || gesture == Event::TYPE_TOUCHPAD_ZOOM_IN ||
         gesture == Event::TYPE_TOUCHPAD_ZOOM_OUT;
}

}  // namespace

// Deferred component changes.

InputManager::ComponentOp::ComponentOp(InputComponent* component) : m_component(component) {
  // The reference keeps the component alive between the request and the update that carries it
  // out, even if its owner lets go in the meantime.
  m_component->addReference();
}

InputManager::ComponentOp::~ComponentOp() { m_component->removeReference(); }

void InputManager::AddComponentOp::execute() {
  // A component without a device has no list to join, so the operation then does nothing.
  if (InputDevice* device = m_component->getInputDevice()) device->addComponent(m_component);
}

void InputManager::RemoveComponentOp::execute() {
  if (InputDevice* device = m_component->getInputDevice()) device->removeComponent(m_component);
}

// Lifecycle.

InputManager::InputManager(bool explicitMode) : m_explicitMode(explicitMode) {
  // The ranks belong to the three locks that update and shutdown nest: the manager's outermost,
  // then the queue's or the registry's. New code must take them in that order.
  m_lock.setRank(LockRank::INPUT_MANAGER);
  m_devices.setRank(LockRank::INPUT_DEVICES);
  m_operationQueue.setRank(LockRank::OPERATION_QUEUE);
}

InputManager::~InputManager() {
  ManagerTrace::record("InputManager::~InputManager");
  // A manager deleted without shutdown still breaks the device-component circles.
  releaseResources();
}

void InputManager::initialize(WorldManager* worldManager) {
  // Lock: manager lock.
  std::lock_guard<common::Mutex> lock(m_lock);
  ManagerTrace::record("InputManager::initialize");
  ComponentManager::initialize(worldManager);
  m_trackerSystem = new tracker::TrackerSystem();
  m_enabled = true;
  // The creation reference stays with the manager until setStylus replaces the stylus or
  // releaseResources drops it.
  m_stylus = new Stylus(worldManager);
}

void InputManager::shutdown() {
  // Lock: manager lock, then the queue's and the registry's.
  std::lock_guard<common::Mutex> lock(m_lock);
  ManagerTrace::record("InputManager::shutdown");
  // Cleared under the manager lock, so an update that was waiting for the lock returns early
  // instead of working on released resources.
  m_enabled = false;
  releaseResources();
  ComponentManager::shutdown();
}

void InputManager::releaseResources() {
  // Lock: the queue's, then the registry's (callers hold the manager lock or are its last user).
  UpdateOp::discardAll(m_operationQueue);
  // Comes after the queue is discarded, because pending operations hold references on components,
  // and those hold their devices. Dropping them first lets the emptied lists release the last
  // owners.
  clearDevices();
  if (m_trackerSystem) m_trackerSystem->removeReference();
  // Null marks the reference as gone. The destructor calls this method again after a normal
  // shutdown and then finds nothing to release.
  m_trackerSystem = nullptr;
  if (m_stylus) m_stylus->removeReference();
  m_stylus = nullptr;
}

void InputManager::clearDevices() {
  // Lock: device registry.
  auto devices = common::Map<std::string, InputDevice*>::getLockedPtr(&m_devices);
  // Each component holds its device: emptying the devices' lists lets both go.
  for (auto& entry : m_devices) entry.second->clearComponents();
  // Unregistered devices that still had components are in the same circle but no longer in the
  // map, so they are emptied separately.
  for (InputDevice* device : m_unregisteredDevices) device->clearComponents();
  m_unregisteredDevices.clear();
  // The containers are cleared only after the device lists, since the loops above reach the
  // devices through them.
  m_devices.clear();
}

// Components.

void InputManager::addComponent(Component* component) {
  auto* inputComponent = dynamic_cast<InputComponent*>(component);
  if (!inputComponent) return;
  // The change is only queued here. Device lists have no lock of their own and may be altered only
  // inside update, whatever thread this call comes from.
  UpdateOp::push(m_operationQueue, new AddComponentOp(inputComponent));
}

void InputManager::removeComponent(Component* component) {
  auto* inputComponent = dynamic_cast<InputComponent*>(component);
  // Components of other kinds are ignored without an error, as in addComponent.
  if (!inputComponent) return;
  UpdateOp::push(m_operationQueue, new RemoveComponentOp(inputComponent));
}

void InputManager::updateComponent(Component* component) {}

void InputManager::updateComponentElement(ComponentElement& element) {}

// Per frame.

void InputManager::update(bool readTracker) {
  // Lock: manager lock, then the queue's, the registry's and the stylus's.
  std::lock_guard<common::Mutex> lock(m_lock);
  ManagerTrace::record("InputManager::update");
  if (!m_enabled) return;
  // Queued changes go first, so a component added since the last frame is already captured in this
  // one. The stylus comes last because its events are generated after the new state has been
  // captured.
  UpdateOp::executeAll(m_operationQueue);
  captureDevices(readTracker);
  if (m_stylus) m_stylus->generateEvents();
}

void InputManager::captureDevices(bool readTracker) {
  // Lock: device registry.
  auto devices = common::Map<std::string, InputDevice*>::getLockedPtr(&m_devices);
  // With readTracker false the targets are not refreshed, but the components still capture, and so
  // copy whatever state the targets already hold.
  if (m_trackerSystem && readTracker) m_trackerSystem->captureTargets();
  for (auto& entry : m_devices) entry.second->capture();
  // Only devices in the map are captured. An unregistered one is merely kept until its last
  // component has been removed, and the operations run earlier in this update may have done that.
  releaseEmptyUnregisteredDevices();
}

void InputManager::releaseEmptyUnregisteredDevices() {
  // Caller holds the device registry's lock. Backwards, so removals keep the later indices valid.
  for (unsigned i = m_unregisteredDevices.getSize(); i-- > 0;)
    if (!m_unregisteredDevices.get(i)->hasComponents()) m_unregisteredDevices.removeAt(i);
}

void InputManager::setStylus(Stylus* stylus) {
  // Lock: manager lock.
  std::lock_guard<common::Mutex> lock(m_lock);
  // The new reference is taken before the old one is dropped. If the same stylus is set again and
  // the manager holds its only reference, the reverse order would destroy it.
  if (stylus) stylus->addReference();
  if (m_stylus) m_stylus->removeReference();
  m_stylus = stylus;
}

// Devices.

void InputManager::registerDevice(InputDevice* device) {
  // Lock: device registry.
  if (!device) return;
  auto devices = common::Map<std::string, InputDevice*>::getLockedPtr(&m_devices);
  m_devices.insert(device->getName(), device);
}

void InputManager::unregisterDevice(const char* name) {
  // Lock: device registry.
  if (!name) return;
  auto devices = common::Map<std::string, InputDevice*>::getLockedPtr(&m_devices);
  InputDevice* device = m_devices.get(name);
  if (!device) return;
  // The device joins the second list before it leaves the map, so it is not without an owner in
  // between. One without components needs no such keeping.
  if (device->hasComponents() && !m_unregisteredDevices.contains(device)) m_unregisteredDevices.insert(device);
  m_devices.remove(name);
}

InputComponent6Dof* InputManager::createInputComponent6Dof(const char* name, InputComponent6Dof::Type type) {
  if (type != InputComponent6Dof::TYPE_HEAD && type != InputComponent6Dof::TYPE_STYLUS) return nullptr;
  if (!m_trackerSystem) return nullptr;
  // The cast relies on both enums using the same values; the test above lets only head (0) and
  // stylus (1) through.
  tracker::TrackerTarget* target =
      m_trackerSystem->getDefaultTrackerTarget(static_cast<tracker::TrackerTarget::Type>(type));
  if (!target) return nullptr;
  return createInputComponent6DofImpl(name, target->getTrackerDevice(), target);
}

InputComponent6Dof* InputManager::createInputComponent6Dof(const char* name, const char* deviceName,
                                                           const char* targetName) {
  if (!m_trackerSystem) return nullptr;
  tracker::TrackerDevice* device = m_trackerSystem->getTrackerDevice(deviceName);
  if (!device) return nullptr;
  // A null target name ends in the null return below, just like a name the device does not know.
  tracker::TrackerTarget* target = targetName ? device->getTarget(targetName) : nullptr;
  if (!target) return nullptr;
  return createInputComponent6DofImpl(name, device, target);
}

InputComponent6Dof* InputManager::createInputComponent6DofImpl(const char* name, tracker::TrackerDevice* trackerDevice,
                                                               tracker::TrackerTarget* target) {
  // Lock: device registry.
  if (!trackerDevice) return nullptr;
  // The lookup and the insertion share one lock, so two threads asking for the same tracker device
  // cannot both create an input device for it.
  auto devices = common::Map<std::string, InputDevice*>::getLockedPtr(&m_devices);
  InputDevice* device = m_devices.get(trackerDevice->getName());
  if (!device) {
    device = new InputDevice6Dof(trackerDevice->getName().c_str(), trackerDevice);
    m_devices.insert(device->getName(), device);
    // The registry holds its own reference, so the creation reference is dropped to leave the map
    // as the owner.
    device->removeReference();
  }
  // Released early, so that building the component and attaching it to the manager do not run
  // under the registry lock.
  devices.release();
  auto* component = new InputComponent6Dof(name, device, target);
  component->setManager(this);
  // The creation reference is not dropped here: it passes to the caller.
  return component;
}

// Window messages.

void InputManager::processWindowMessage(const MSG& message) {
  WorldManager* worldManager = getWorldManager();
  EventDispatcher* dispatcher = worldManager ? worldManager->getEventDispatcher() : nullptr;
  if (!dispatcher) return;
  // The three steps are independent, and one message may produce several events. A wheel turn
  // posts a mouse move here and a scroll or zoom gesture in the touchpad step.
  processMouseMessages(message, dispatcher);
  processKeyboardMessages(message, dispatcher);
  processTouchpadMessages(message, dispatcher);
}

void InputManager::processMouseMessages(const MSG& message, EventDispatcher* dispatcher) {
  if (message.message == win32::WM_MOUSEMOVE || message.message == win32::WM_MOUSEWHEEL) {
    // The third coordinate carries the wheel delta. A wheel message at (300, 200) with a delta of
    // 120 gives (300, 200, 120), and the coordinates are read as signed values, so they may be
    // negative.
    common::Vector3 position(static_cast<float>(win32::GET_X_LPARAM(message.lParam)),
                             static_cast<float>(win32::GET_Y_LPARAM(message.lParam)),
                             static_cast<float>(win32::GET_WHEEL_DELTA_WPARAM(message.wParam)));
    post(dispatcher, new MouseMoveEvent(position));
    return;
  }
  // A message has at most one row in the table, so the search stops at the first match; one
  // without a row posts nothing.
  for (const MouseButtonMessage& button : MOUSE_BUTTON_MESSAGES) {
    if (button.message != message.message) continue;
    post(dispatcher, new MouseButtonEvent(button.type, button.button));
    return;
  }
}

void InputManager::processKeyboardMessages(const MSG& message, EventDispatcher* dispatcher) {
  // Only the plain key messages count. WM_SYSKEYUP is left to the touchpad step, so a rotation key
  // released that way gives no keyboard event.
  Event::Type type = message.message == win32::WM_KEYDOWN ? Event::TYPE_KEY_PRESSED
                     : message.message == win32::WM_KEYUP ? Event::TYPE_KEY_RELEASED
                                                          : Event::TYPE_NONE;
  if (type == Event::TYPE_NONE) return;
  post(dispatcher, new KeyboardEvent(type, static_cast<unsigned int>(message.wParam)));
}

void InputManager::processTouchpadMessages(const MSG& message, EventDispatcher* dispatcher) {
  // Read before the message kind is known, so it means something only for wheel messages. For
  // WM_XBUTTONUP with XBUTTON1 the same bits give 1, and carriesDelta makes sure the swipe is
  // posted with 0 instead.
  int delta = win32::GET_WHEEL_DELTA_WPARAM(message.wParam);
  Event::Type gesture = touchpadGesture(message, delta);
  if (gesture == Event::TYPE_NONE) return;
  post(dispatcher, new TouchpadEvent(gesture, carriesDelta(gesture) ? delta : 0));
}

}  // namespace engine
}  // namespace orvane
