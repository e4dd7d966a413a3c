// WorldTestDoubles - recording manager, component, element and listener for the world model's tests.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/World/Component.h"
#include "Engine/World/ComponentElement.h"
#include "Engine/World/ComponentListener.h"
#include "Engine/World/ComponentManager.h"

namespace orvane {
namespace testing {

/// Records every call; optionally applies a component at once, as a manager without a thread does.
class RecordingManager : public engine::ComponentManager {
 public:
  // The target is stored as a bare address, so components and elements fit in one log. No
  // reference is taken, so an entry can outlive its object; compare the address rather than
  // dereferencing it.
  struct Call {
    std::string operation;
    const void* target;
  };

  // With the default false, updateComponent() only logs the request, which leaves the component
  // untouched for the test to examine.
  explicit RecordingManager(bool applyImmediately = false) : m_applyImmediately(applyImmediately) {}

  // ComponentManager
  void addComponent(engine::Component* component) override { record("addComponent", component); }
  void removeComponent(engine::Component* component) override { record("removeComponent", component); }
  void updateComponent(engine::Component* component) override {
    // record() gives m_mutex back before updateImmediately() runs. The mutex is not recursive, so
    // an update that calls this manager again would deadlock if the lock were still held.
    record("updateComponent", component);
    if (m_applyImmediately) component->updateImmediately();
  }
  void updateComponentElement(engine::ComponentElement& element) override {
    record("updateComponentElement", &element);
  }

  // The name must match exactly: "updateComponent" does not count "updateComponentElement"
  // entries, and a misspelled name gives 0. Each comparison adds 0 or 1 to n.
  int count(const std::string& operation) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const Call& call : m_calls) n += call.operation == operation;
    return n;
  }
  // Returns a copy made under the lock, so the caller can walk it while other threads go on
  // recording.
  std::vector<Call> calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }

 private:
  void record(const char* operation, const void* target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back({operation, target});
  }

  // Written only by the constructor, which is why updateComponent() reads it without the mutex.
  bool m_applyImmediately;
  mutable std::mutex m_mutex;
  std::vector<Call> m_calls;
};

/// A component whose setter follows the setter rule and whose updates are recorded.
class TestComponent : public engine::Component {
 public:
  // The counter behind deaths is borrowed and must outlive this component and its clones; null
  // turns counting off.
  explicit TestComponent(const std::string& name = "test", bool clonable = true, std::atomic<int>* deaths = nullptr)
      : Component(name, TYPE_INPUT), m_clonable(clonable), m_deaths(deaths) {}
  ~TestComponent() override {
    if (m_deaths) ++*m_deaths;
  }

  /// Raises flag n under the update lock, as a subclass setter does.
  void setFlag(unsigned n) {
    // The guard lives until the end of the method, so the flag is raised while the update lock is
    // held.
    std::lock_guard<std::mutex> updateLock(getUpdateLock());
    setUpdateFlag(n);
  }
  /// Raises flag n without the lock, for single-threaded checks of the protocol itself.
  void setFlagUnlocked(unsigned n) { setUpdateFlag(n); }
  UpdateFlags flags() const { return getUpdateFlags(); }
  const std::vector<UpdateFlags>& appliedFlags() const { return m_applied; }
  using Component::cloneSubComponents;

  // Component
  Component* clone(const char* namePrefix, bool withGeometry) override {
    // A component built with clonable false answers null, which lets a test drive the path where
    // cloning fails.
    if (!m_clonable) return nullptr;
    // Prefix "p" and name "test" give "p:test". The copy is clonable, starts with an empty applied
    // list and shares the death counter, so one counter covers originals and clones.
    auto* copy = new TestComponent(std::string(namePrefix) + ":" + getName(), true, m_deaths);
    cloneSubComponents(namePrefix, copy, withGeometry);
    return copy;
  }

 protected:
  // Appends one entry per update, so the list shows both how many updates ran and which flags each
  // received. No mutex guards it: read it once the updating thread has finished.
  void updateImpl(const UpdateFlags& flags) override { m_applied.push_back(flags); }

 private:
  bool m_clonable;
  std::atomic<int>* m_deaths;
  std::vector<UpdateFlags> m_applied;
};

/// Records the notifications it receives, in order.
class RecordingListener : public engine::ComponentListener {
 public:
  // The component pointer is not owned, so after a removal it serves only to tell which component
  // was meant.
  struct Notification {
    engine::Component::NotificationType type;
    engine::Component* component;
  };

  // ComponentListener
  void componentAdded(engine::Component* component) override {
    record(engine::Component::NOTIFICATION_TYPE_ADDED, component);
  }
  void componentUpdated(engine::Component* component) override {
    record(engine::Component::NOTIFICATION_TYPE_UPDATED, component);
  }
  void componentRemoved(engine::Component* component) override {
    record(engine::Component::NOTIFICATION_TYPE_REMOVED, component);
  }

  int count(engine::Component::NotificationType type) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const Notification& notification : m_notifications) n += notification.type == type;
    return n;
  }
  std::vector<Notification> notifications() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notifications;
  }

 private:
  // The three callbacks end here, so one lock gives notifications from several threads a single
  // order.
  void record(engine::Component::NotificationType type, engine::Component* component) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notifications.push_back({type, component});
  }

  mutable std::mutex m_mutex;
  std::vector<Notification> m_notifications;
};

/// Opens the protected operations of an element to the tests and records its updates.
class TestElement : public engine::ComponentElement {
 public:
  TestElement(const std::string& name, engine::ComponentManager& manager, std::atomic<int>* deaths = nullptr)
      : ComponentElement(name, manager), m_deaths(deaths) {}
  // Lets a test see when the element is really destroyed; the counter is atomic because that may
  // happen on another thread.
  ~TestElement() override {
    if (m_deaths) ++*m_deaths;
  }

  using ComponentElement::addChildElement;
  using ComponentElement::getUpdateLock;
  using ComponentElement::removeChildElement;
  using ComponentElement::setLive;
  UpdateFlags flags() const { return getUpdateFlags(); }
  const std::vector<UpdateFlags>& appliedFlags() const { return m_applied; }

 protected:
  void updateImpl(const UpdateFlags& flags) override { m_applied.push_back(flags); }

 private:
  // Borrowed from the test and may be null.
  std::atomic<int>* m_deaths;
  std::vector<UpdateFlags> m_applied;
};

}  // namespace testing
}  // namespace orvane
