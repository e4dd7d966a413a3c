// AnimationManager - creates animation components, clips and tracks; keeps the components with playing clips and
// advances them once per frame on the render thread; lifecycle on the world manager's thread.
#pragma once

#include <mutex>

#include "Common/Memory/List.h"
#include "Engine/Animation/AnimationTrack.h"
#include "Engine/World/ComponentManager.h"
#include "Engine/World/UpdateOp.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace testing {
class AnimationManagerTestAccess;
}
namespace engine {

class AnimationClip;
class AnimationComponent;
class AnimationInterpolator;
class Renderer;

/// Requests from any thread arrive as operations on the manager's queue; update drains it and then
/// advances and samples the active components, all under the update lock.
/// Lock order: the update lock, then (in turn) the manager's queue lock and each component's locks.
/// The interpolator lock is taken alone.
class AnimationManager : public ComponentManager {
 public:
  AnimationManager();
  ~AnimationManager() override;

  /// A new component managed here; one reference for the caller.
  AnimationComponent* createComponent(const char* name);
  /// A new clip; one reference for the caller.
  AnimationClip* createClip(const char* name);
  /// New empty tracks sharing the manager's interpolator (none after shutdown); one reference for
  /// the caller.
  AnimationTrack<float>* createFloatTrack();
  AnimationTrack<common::Vector3>* createVectorTrack();
  AnimationTrack<common::Quaternion>* createQuaternionTrack();

  // ComponentManager
  void initialize(WorldManager* worldManager) override;
  /// Discards the queued operations, empties the active list and drops the interpolator.
  void shutdown() override;
  /// The component leaves the active list and stops running.
  void removeComponent(Component* component) override;
  /// Any thread: queues a Component::update for the render thread.
  void updateComponent(Component* component) override;

 private:
  friend class AnimationComponent;
  friend class Renderer;
  friend class testing::AnimationManagerTestAccess;
  class UpdateComponentOp;
  class AddActiveComponentOp;
  class RemoveActiveComponentOp;

  /// Render thread, once per frame after the event delivery: the queued operations, then every
  /// active component's advance by elapsed seconds and its sampling. Nothing before initialize and
  /// after shutdown. time is not used.
  void update(double time, double elapsed);
  void addActiveComponent(AnimationComponent* component);
  void removeActiveComponent(AnimationComponent* component);
  void processUpdateQueue();
  void processActiveComponents(double time, double elapsed);
  template <class T>
  AnimationTrack<T>* createTrack();

  bool m_initialized = false;
  /// Changed only on the render thread inside update, and by shutdown, both under the update lock.
  common::List<AnimationComponent*> m_activeComponents;
  UpdateOpQueue m_operations;
  common::Mutex m_updateLock;
  /// Guards the interpolator pointer, which shutdown clears while factories may run elsewhere.
  std::mutex m_interpolatorLock;
  AnimationInterpolator* m_interpolator;
};

}  // namespace engine
}  // namespace orvane
