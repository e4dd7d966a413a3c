// LockRank - the engine's lock order, written once as the rank of each ranked lock; any thread.
#pragma once

#include "OVCommon/LockOrder.h"

namespace orvane {
namespace engine {

/// A thread takes these locks in rising rank (docs/THREADS.md says the same in words); the debug
/// configuration checks it (common::LockOrder). Locks of one rank may nest: a parent's, then its
/// child's. The locks listed last are innermost: held for a short step only, with no other lock
/// taken and no outside code called under them. A component's update lock (a plain std::mutex,
/// taken by every setter) comes after the component table and before the component's own lock;
/// it is documented here but not checked.
class LockRank {
 public:
  // Held while application code runs: render callbacks, event callbacks.
  static const common::LockOrder::Rank RUNNING;
  static const common::LockOrder::Rank EVENT_DISPATCHER;
  static const common::LockOrder::Rank LISTENER_CHILDREN;
  static const common::LockOrder::Rank CALLBACK_LIST;
  static const common::LockOrder::Rank CURRENT_TARGETS;
  // The input manager: its lock is held while devices are captured and the stylus picks.
  static const common::LockOrder::Rank INPUT_MANAGER;
  static const common::LockOrder::Rank INPUT_DEVICES;
  // The scene graph.
  static const common::LockOrder::Rank ROOT_LIST;
  static const common::LockOrder::Rank CHILDREN;
  static const common::LockOrder::Rank TRANSFORM;
  static const common::LockOrder::Rank COMPONENT_TABLE;
  /// Held by Component::update while the subclass applies its changes, which may add
  /// sub-components.
  static const common::LockOrder::Rank COMPONENT;
  static const common::LockOrder::Rank SUB_COMPONENTS;
  static const common::LockOrder::Rank RENDER_COMPONENTS;
  // Component elements: each element's locks share a rank, as elements nest through their lists.
  static const common::LockOrder::Rank ELEMENT_UPDATE;
  static const common::LockOrder::Rank ELEMENT_CHILDREN;
  static const common::LockOrder::Rank ELEMENT_LIVE_COUNT;
  // Innermost.
  static const common::LockOrder::Rank OBJECT_LISTENERS;
  static const common::LockOrder::Rank COMPONENT_LISTENERS;
  static const common::LockOrder::Rank CALLBACK_MAP;
  static const common::LockOrder::Rank OPERATION_QUEUE;
};

}  // namespace engine
}  // namespace orvane
