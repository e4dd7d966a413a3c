// EventCallbacks - receives the events of one callbacks type from a listener; called on the render thread.
#pragma once

#include "Engine/World/RegisterTypeUtil.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class Event;
class EventListener;

/// Base of the typed callbacks classes; a listener keeps one list of callbacks per type.
class EventCallbacks : public common::ReferenceObject {
 public:
  /// An open enumeration: registerType hands out values from 8 on (6 and 7 are unassigned).
  enum Type : int {
    TYPE_NONE = -1,
    TYPE_MOUSE = 0,
    TYPE_STYLUS = 1,
    TYPE_KEYBOARD = 2,
    TYPE_TOUCHPAD = 3,
    TYPE_COLLISION = 4,
    TYPE_CONSTRAINT = 5,
    NUM_TYPES
  };

  explicit EventCallbacks(const Type& type);
  EventCallbacks(const EventCallbacks&) = delete;
  EventCallbacks& operator=(const EventCallbacks&) = delete;
  ~EventCallbacks() override;

  const Type& getType() const { return m_type; }

  /// A new type value: 8 first, then one more on each call. Any thread.
  static Type registerType();

 protected:
  friend class EventListener;

  /// Called for each event of this object's type; listener is the one being notified, which is
  /// not necessarily the one the event was first delivered to. The base does nothing.
  virtual void handleEvent(EventListener* listener, Event* event);

 private:
  const Type m_type;

  static RegisterTypeUtil<Type> m_typeRegistrar;
};

}  // namespace engine
}  // namespace orvane
