// EventDispatcher - delivers the world's events; posted from any thread, delivered on the render thread.
#pragma once

#include "OVCommon/AtomicBool.h"

namespace orvane {
namespace engine {

/// Not a component manager and not reference counted: the world manager owns it. So far the
/// world's lifecycle and frame calls only; events, listeners and subscribers come with the event
/// subsystem.
class EventDispatcher {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  ~EventDispatcher();

  void initialize();
  /// Delivers the events queued so far.
  void update();
  /// Stops; what is still queued is discarded without running.
  void shutdown();

  bool isRunning() const { return m_running; }

 private:
  common::AtomicBool m_running;
};

}  // namespace engine
}  // namespace orvane
