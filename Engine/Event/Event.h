// Event - what happened, carried from the thread that saw it to the render thread's listeners; any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <string>

#include "Engine/Event/EventCallbacks.h"
#include "Engine/Event/EventPool.h"
#include "Engine/World/RegisterTypeUtil.h"
#include "Engine/World/UpdateOp.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// The producer sets the attributes before posting; afterwards only the render thread touches the
/// consumed flag and the attributes, so they take no lock.
class EventDispatcher;

class Event : public common::ReferenceObject {
 public:
  /// An open enumeration: registerType hands out values from 28 on (25 to 27 are unassigned).
  enum Type : int {
    TYPE_NONE = -1,
    TYPE_MOUSE_BUTTON_PRESSED = 0,
    TYPE_MOUSE_BUTTON_RELEASED = 1,
    TYPE_MOUSE_MOVED = 2,  ///< also the mouse wheel
    TYPE_STYLUS_BUTTON_PRESSED = 3,
    TYPE_STYLUS_BUTTON_RELEASED = 4,
    TYPE_STYLUS_MOVED = 5,
    TYPE_STYLUS_ENTERED = 6,
    TYPE_STYLUS_EXITED = 7,
    TYPE_STYLUS_INTERSECTS = 8,  ///< all objects the beam touches this frame
    TYPE_KEY_PRESSED = 9,
    TYPE_KEY_RELEASED = 10,
    TYPE_CHARACTER = 11,
    TYPE_TOUCHPAD_ROTATE_CLOCKWISE = 12,
    TYPE_TOUCHPAD_ROTATE_COUNTER_CLOCKWISE = 13,
    TYPE_TOUCHPAD_SCROLL_HORIZONTAL = 14,
    TYPE_TOUCHPAD_SCROLL_VERTICAL = 15,
    TYPE_TOUCHPAD_SWIPE_LEFT = 16,
    TYPE_TOUCHPAD_SWIPE_RIGHT = 17,
    TYPE_TOUCHPAD_ZOOM_IN = 18,
    TYPE_TOUCHPAD_ZOOM_OUT = 19,
    TYPE_CONTACT_POINT_ADDED = 20,
    TYPE_CONTACT_POINT_REMOVED = 21,
    TYPE_CONTACT_POINT_CONFIRMED = 22,
    TYPE_CONSTRAINT_ACTIVATED = 23,
    TYPE_CONSTRAINT_DESTROYED = 24,
    NUM_TYPES
  };

  Event(const Type& type, const EventCallbacks::Type& callbacksType);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() override;

  /// Every kind of event comes from EventPool: an update's events are freed together, which
  /// outruns the global allocator's per-thread cache.
  static void* operator new(std::size_t size) { return EventPool::allocate(size); }
  static void operator delete(void* object, std::size_t size) { EventPool::release(object, size); }

  const Type& getType() const { return m_type; }
  const EventCallbacks::Type& getCallbacksType() const { return m_callbacksType; }

  /// Stops the climb to the parent listener once the current listener's callbacks have run.
  void setConsumed(bool consumed) { m_consumed = consumed; }
  bool isConsumed() const { return m_consumed; }

  /// Stores value only when no attribute of that name exists yet. The event neither owns nor
  /// reads the pointed-to data.
  void setAttribute(const char* name, void* value);
  /// The stored pointer, or null when the name is absent.
  void* getAttribute(const char* name) const;
  void clearAttributes() { m_attributes.clear(); }

  /// A new type value: 28 first, then one more on each call. Any thread.
  static Type registerType();

 private:
  friend class EventDispatcher;

  /// The queue operation that delivers this event, kept inside it so that posting allocates
  /// nothing. Its references are the event's own. It serves the first dispatcher the event is
  /// posted to (set once); a post to another dispatcher queues an operation of its own.
  class DispatchOp : public UpdateOp {
   public:
    explicit DispatchOp(Event& event) : m_event(event) {}

    /// Binds the operation to dispatcher unless another one has it; true when it serves dispatcher.
    bool bind(EventDispatcher* dispatcher);

    // ReferenceObject
    void addReference() const override { m_event.addReference(); }
    void removeReference() const override { m_event.removeReference(); }
    int getReferenceCount() const override { return m_event.getReferenceCount(); }

    // UpdateOp
    void execute() override;

   private:
    Event& m_event;
    std::atomic<EventDispatcher*> m_dispatcher{nullptr};
  };

  DispatchOp& getDispatchOp() { return m_dispatchOp; }

  const Type m_type;
  const EventCallbacks::Type m_callbacksType;
  std::map<std::string, void*> m_attributes;
  bool m_consumed = false;
  DispatchOp m_dispatchOp{*this};

  static RegisterTypeUtil<Type> m_typeRegistrar;
};

}  // namespace engine
}  // namespace orvane
