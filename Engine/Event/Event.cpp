// Event - attributes and run-time type registration.
#include "Engine/Event/Event.h"

namespace orvane {
namespace engine {

// Must stay at or above 24, the highest built-in value, or registered types would collide with
// built-in ones.
RegisterTypeUtil<Event::Type> Event::m_typeRegistrar(27);

Event::Event(const Type& type, const EventCallbacks::Type& callbacksType)
    : m_type(type), m_callbacksType(callbacksType) {}

Event::~Event() = default;

// emplace keeps the first value; replacing it takes clearAttributes, which drops all the others
// too.
void Event::setAttribute(const char* name, void* value) { m_attributes.emplace(name, value); }

void* Event::getAttribute(const char* name) const {
  auto found = m_attributes.find(name);
  // A stored null reads the same as an absent name.
  return found == m_attributes.end() ? nullptr : found->second;
}

Event::Type Event::registerType() { return m_typeRegistrar.registerType(); }

}  // namespace engine
}  // namespace orvane
