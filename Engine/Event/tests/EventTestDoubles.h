// EventTestDoubles - a dispatcher the tests drive, recording callbacks, and a picked object with its listener.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/ConstraintSystem.h"
#include "Engine/Collision/MotionConstraint.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EventCallbacks.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Physics/PhysicsComponent.h"

namespace orvane {
namespace testing {

/// Drops the reference the holder owns.
struct Unreference {
  void operator()(const common::ReferenceObject* object) const { object->removeReference(); }
};
/// Owns the creation reference of a reference-counted object.
template <class T>
using Held = std::unique_ptr<T, Unreference>;

template <class T, class... Args>
Held<T> make(Args&&... args) {
  return Held<T>(new T(std::forward<Args>(args)...));
}

/// The world manager's lifecycle and frame calls, open to the test.
class TestDispatcher : public engine::EventDispatcher {
 public:
  using engine::EventDispatcher::initialize;
  using engine::EventDispatcher::shutdown;
  using engine::EventDispatcher::update;

  /// Posts the event and drops the creation reference, as producers do.
  void post(engine::Event* event) {
    postEvent(event);
    event->removeReference();
  }
};

/// What the callbacks saw, in order, from any thread: "who:eventType".
class Journal {
 public:
  void add(const std::string& entry) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_entries.push_back(entry);
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<std::string> entries;
    entries.swap(m_entries);
    return entries;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_entries;
};

/// Records every event it is given under its name, then runs the optional action.
class RecordingCallbacks : public engine::EventCallbacks {
 public:
  using Action = std::function<void(engine::EventListener*, engine::Event*)>;

  RecordingCallbacks(Journal& journal, std::string name, Type type, Action action = nullptr)
      : EventCallbacks(type), m_journal(journal), m_name(std::move(name)), m_action(std::move(action)) {}

  int getCalls() const { return m_calls; }

 protected:
  // EventCallbacks
  void handleEvent(engine::EventListener* listener, engine::Event* event) override {
    m_journal.add(m_name + ":" + std::to_string(event->getType()));
    if (m_action) m_action(listener, event);
    // Written after the action, so a callbacks object destroyed during its own call is a use
    // after free that the sanitizer reports.
    ++m_calls;
  }

 private:
  Journal& m_journal;
  std::string m_name;
  Action m_action;
  int m_calls = 0;
};

/// A listener with one recording callbacks object per callbacks type in types.
inline Held<engine::EventListener> makeListener(Journal& journal, const std::string& name,
                                                std::vector<engine::EventCallbacks::Type> types,
                                                RecordingCallbacks::Action action = nullptr) {
  Held<engine::EventListener> listener = make<engine::EventListener>();
  for (engine::EventCallbacks::Type type : types) {
    auto* callbacks = new RecordingCallbacks(journal, name, type, action);
    listener->addEventCallbacks(callbacks);
    callbacks->removeReference();
  }
  return listener;
}

/// A constraint that only stands for one in events: its system and bodies are stand-ins that do
/// nothing.
class StandInConstraint : public engine::MotionConstraint {
 public:
  StandInConstraint() : MotionConstraint("StandIn", system(), body(), body()) {}
  // MotionConstraint
  void commit() override {}

 private:
  class StandInSystem : public engine::ConstraintSystem {
   public:
    // ConstraintSystem
    engine::MotionConstraint* createConstraint(const char*, engine::PhysicsComponent&,
                                               engine::PhysicsComponent&) override {
      return nullptr;
    }
    void commit() override {}
  };
  // Made once and kept to the end of the process: destroyed at exit they would lock after the
  // lock checker's thread state is gone.
  static engine::ConstraintSystem& system() {
    static StandInSystem* standIn = new StandInSystem;
    return *standIn;
  }
  static engine::PhysicsComponent& body() {
    static engine::CollisionComponent* collision = new engine::CollisionComponent("StandIn");
    static engine::PhysicsComponent* standIn = new engine::PhysicsComponent("StandIn", *collision);
    return *standIn;
  }
};

/// An object the stylus can touch: a collision component whose listener stands for it.
struct PickedObject {
  PickedObject(Journal& journal, const std::string& name)
      : component(make<engine::CollisionComponent>(name.c_str())),
        listener(makeListener(journal, name,
                              {engine::EventCallbacks::TYPE_STYLUS, engine::EventCallbacks::TYPE_MOUSE,
                               engine::EventCallbacks::TYPE_KEYBOARD})) {
    component->setEventListener(listener.get());
  }
  /// A new pick details of this object (one reference for the caller).
  engine::PickDetails* pick(float distance = 1.0f) const {
    return new engine::PickDetails(nullptr, distance, component.get(), 0, 0);
  }

  Held<engine::CollisionComponent> component;
  Held<engine::EventListener> listener;
};

}  // namespace testing
}  // namespace orvane
