// InputManager - the world's devices, stylus and window messages; changes from any thread, update on the render thread.
#pragma once

#include <string>

#include "Common/Memory/List.h"
#include "Common/Memory/Map.h"
#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/World/ComponentManager.h"
#include "Engine/World/UpdateOp.h"
#include "OVCommon/AtomicBool.h"
#include "OVCommon/Mutex.h"
#include "Win32/Messages.h"

namespace orvane {
namespace tracker {
class TrackerDevice;
class TrackerSystem;
class TrackerTarget;
}  // namespace tracker

namespace engine {

class EventDispatcher;
class InputComponent;
class InputDevice;
class Renderer;
class Stylus;
class WorldManager;

/// Lock order: the manager's lock, then its operation queue's, the device registry's and the
/// stylus's locks. Component changes are queued and reach their devices at the next update.
class InputManager : public ComponentManager {
 public:
  /// A queued change of one component, holding one reference on it.
  class ComponentOp : public UpdateOp {
   public:
    explicit ComponentOp(InputComponent* component);
    ~ComponentOp() override;

   protected:
    InputComponent* const m_component;
  };

  /// Adds its component to the component's device.
  class AddComponentOp : public ComponentOp {
   public:
    using ComponentOp::ComponentOp;

    // UpdateOp
    void execute() override;
  };

  /// Removes its component from the component's device.
  class RemoveComponentOp : public ComponentOp {
   public:
    using ComponentOp::ComponentOp;

    // UpdateOp
    void execute() override;
  };

  /// explicitMode: the world manager's flag, kept for its owner only.
  explicit InputManager(bool explicitMode);
  ~InputManager() override;

  /// Once per frame on the render thread (the executeFrame caller in explicit mode): applies the
  /// queued component changes, captures the tracker and every device, lets the stylus post its
  /// events. Does nothing but take the lock while disabled. readTracker false leaves the tracker's
  /// targets as its last read left them: an explicit frame reads the tracker once, in its input
  /// step, so a pose script advances one pose per engine frame and its render step draws that one.
  void update(bool readTracker = true);

  /// One message of the render window, from the render thread's message pump: posts the mouse,
  /// keyboard and touchpad events it stands for to the world's event dispatcher. Takes no lock and
  /// ignores the enabled flag.
  void processWindowMessage(const win32::MSG& message);

  /// The per-frame capture switch; takes effect at the next update.
  void setEnabled(bool enabled) { m_enabled = enabled; }
  bool isEnabled() const { return m_enabled; }

  /// Waits for a running update. Holds one reference on the stylus.
  void setStylus(Stylus* stylus);
  Stylus* getStylus() const { return m_stylus; }

  /// Registers device under its name with one reference; nothing when the name is taken.
  void registerDevice(InputDevice* device);
  /// Drops the device of that name; its components keep it (and their place in it).
  void unregisterDevice(const char* name);

  /// A new component (one reference for the caller) on the tracker's default head (0) or stylus (1)
  /// target, or null.
  InputComponent6Dof* createInputComponent6Dof(const char* name, InputComponent6Dof::Type type);
  /// A new component on the named target of the named tracker device, or null.
  InputComponent6Dof* createInputComponent6Dof(const char* name, const char* deviceName, const char* targetName);

  bool isExplicitMode() const { return m_explicitMode; }

 private:
  friend class InputComponent6Dof;
  friend class Renderer;
  friend class WorldManager;

  // ComponentManager
  void initialize(WorldManager* worldManager) override;
  void shutdown() override;
  void addComponent(Component* component) override;
  void removeComponent(Component* component) override;
  void updateComponent(Component* component) override;
  void updateComponentElement(ComponentElement& element) override;

  /// Drops the pending changes, the devices (emptying them), the tracker and the stylus.
  void releaseResources();
  void captureDevices(bool readTracker);
  void clearDevices();
  /// Lets go of the unregistered devices whose components have all left them.
  void releaseEmptyUnregisteredDevices();
  InputComponent6Dof* createInputComponent6DofImpl(const char* name, tracker::TrackerDevice* trackerDevice,
                                                   tracker::TrackerTarget* target);
  /// Null outside initialize ... shutdown.
  tracker::TrackerSystem* getTrackerSystem() const { return m_trackerSystem; }

  void processMouseMessages(const win32::MSG& message, EventDispatcher* dispatcher);
  void processKeyboardMessages(const win32::MSG& message, EventDispatcher* dispatcher);
  void processTouchpadMessages(const win32::MSG& message, EventDispatcher* dispatcher);

  tracker::TrackerSystem* m_trackerSystem = nullptr;
  common::Mutex m_lock;
  UpdateOpQueue m_operationQueue;
  common::Map<std::string, InputDevice*> m_devices;
  /// Unregistered devices that still have components: they and their components hold each other,
  /// so shutdown must empty them; kept until their last component has left. Guarded by the
  /// registry's lock.
  common::List<InputDevice*> m_unregisteredDevices;
  bool m_explicitMode;
  common::AtomicBool m_enabled;
  Stylus* m_stylus = nullptr;
};

}  // namespace engine
}  // namespace orvane
