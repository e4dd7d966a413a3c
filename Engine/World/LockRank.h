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
  // The processor manager's thread control: an event callback may shut the world down; processor
  // callbacks run under the pause lock, which a dispatch holds for its whole batch.
  static const common::LockOrder::Rank PROCESSOR_STOP;
  static const common::LockOrder::Rank PROCESSOR_PAUSE;
  // The input manager: its lock is held while devices are captured and the stylus picks.
  static const common::LockOrder::Rank INPUT_MANAGER;
  static const common::LockOrder::Rank INPUT_DEVICES;
  /// Held for the animation manager's whole update, while the poses are applied to their objects.
  static const common::LockOrder::Rank ANIMATION_UPDATE;
  // The physics thread's control, taken by the world manager's start and shutdown (also from an
  // event callback); nothing is locked under them.
  static const common::LockOrder::Rank PHYSICS_STOP;
  static const common::LockOrder::Rank PHYSICS_PAUSE;
  /// The collision manager's dynamics-system map: held for a whole physics iteration (step
  /// callbacks, write-back to the objects) and for the render thread's transform feed.
  static const common::LockOrder::Rank COLLISION_MAP;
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
  /// An animation component's play and stop requests; a component leaving its object takes it
  /// under the object's component table.
  static const common::LockOrder::Rank ANIMATION_OPERATION;
  // Processor arming: one manager-wide lock first, taken under a component table when a processor
  // joins or leaves, then the lists it guards and the conditions.
  static const common::LockOrder::Rank PROCESSOR_ARMING;
  static const common::LockOrder::Rank ARMING_COLLECTION;
  static const common::LockOrder::Rank ARMED_LIST;
  static const common::LockOrder::Rank TRIGGER_COLLECTION;
  static const common::LockOrder::Rank ARMING_CONDITION;
  // Collision: components join a system under their object's component table, and leave it there
  // before they wait on the feed lock.
  static const common::LockOrder::Rank DYNAMICS_FEED;
  /// A dynamics system's own lock: steps, queries, the feed's collection and a collision
  /// component's unlinking; it guards the contact records.
  static const common::LockOrder::Rank DYNAMICS_SYSTEM;
  static const common::LockOrder::Rank DYNAMICS_UPDATE;
  static const common::LockOrder::Rank BULLET_WORLD;
  /// The system's collidable, step-callbacks and constraint-system lists and the Bullet system's
  /// changed and waiting lists (recursive: removeCollidable runs inside the element update).
  static const common::LockOrder::Rank DYNAMICS_LISTS;
  // Component elements: each element's locks share a rank, as elements nest through their lists.
  static const common::LockOrder::Rank ELEMENT_UPDATE;
  static const common::LockOrder::Rank ELEMENT_CHILDREN;
  static const common::LockOrder::Rank ELEMENT_LIVE_COUNT;
  // A Bullet collidable's hand-over locks, taken under its update lock or alone.
  static const common::LockOrder::Rank COLLIDABLE_SHAPE;
  static const common::LockOrder::Rank COLLIDABLE_WRITE_BACK;
  // Innermost.
  static const common::LockOrder::Rank OBJECT_LISTENERS;
  static const common::LockOrder::Rank COMPONENT_LISTENERS;
  /// A dynamics system's running flag.
  static const common::LockOrder::Rank DYNAMICS_RUNNING;
  /// The animation manager's active components (changed under its update lock).
  static const common::LockOrder::Rank ANIMATION_ACTIVE_LIST;
  /// An animation component's stored clips, or its active clips (sampled under it).
  static const common::LockOrder::Rank ANIMATION_CLIPS;
  /// A processor's own lock: its condition and callbacks pointers.
  static const common::LockOrder::Rank PROCESSOR;
  // Audio: the device lock is held while a device opens or closes; the others are leaves.
  static const common::LockOrder::Rank AUDIO_DEVICE;
  static const common::LockOrder::Rank AUDIO_HEAD;
  static const common::LockOrder::Rank AUDIO_ACTIVE;
  static const common::LockOrder::Rank CALLBACK_MAP;
  static const common::LockOrder::Rank OPERATION_QUEUE;
};

}  // namespace engine
}  // namespace orvane
