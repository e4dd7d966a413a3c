// EventDispatcher - lifecycle and per-frame entry points.
#include "Engine/Event/EventDispatcher.h"

#include "Engine/World/ManagerTrace.h"

namespace orvane {
namespace engine {

EventDispatcher::~EventDispatcher() { ManagerTrace::record("EventDispatcher::~EventDispatcher"); }

void EventDispatcher::initialize() {
  ManagerTrace::record("EventDispatcher::initialize");
  m_running = true;
}

void EventDispatcher::update() { ManagerTrace::record("EventDispatcher::update"); }

void EventDispatcher::shutdown() {
  ManagerTrace::record("EventDispatcher::shutdown");
  m_running = false;
}

}  // namespace engine
}  // namespace orvane
