// EventCallbacks - base receiver and run-time type registration.
#include "Engine/Event/EventCallbacks.h"

namespace orvane {
namespace engine {

RegisterTypeUtil<EventCallbacks::Type> EventCallbacks::m_typeRegistrar(7);

EventCallbacks::EventCallbacks(const Type& type) : m_type(type) {}

EventCallbacks::~EventCallbacks() = default;

void EventCallbacks::handleEvent(EventListener*, Event*) {}

EventCallbacks::Type EventCallbacks::registerType() { return m_typeRegistrar.registerType(); }

}  // namespace engine
}  // namespace orvane
