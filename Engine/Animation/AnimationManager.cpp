// AnimationManager - factories, the operation queue, the active list and the per-frame update.
#include "Engine/Animation/AnimationManager.h"

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimationComponent.h"
#include "Engine/Animation/AnimationInterpolator.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/ManagerTrace.h"

namespace orvane {
namespace engine {

using common::Quaternion;
using common::Vector3;

// Turns requests into queued operations and applies them at the start of the next update, so that
// the active list grows and shrinks at one point of the frame. updateComponent, addActiveComponent
// and removeActiveComponent each wrap their component in an operation that holds a reference on it
// until the operation is destroyed. update drains the queue, then advances and samples the
// components in the active list; it does nothing before initialize or after shutdown. The
// factories bypass the queue, and the tracks they make share one interpolator guarded by a lock of
// its own.
class AnimationManager::UpdateComponentOp : public UpdateOp {
 public:
  explicit UpdateComponentOp(Component* component) : m_component(component) { m_component->addReference(); }
  ~UpdateComponentOp() override { m_component->removeReference(); }

  // UpdateOp
  void execute() override { m_component->update(); }

 private:
  Component* m_component;
};

/// No check for duplicates: the component's running flag queues it once.
class AnimationManager::AddActiveComponentOp : public UpdateOp {
 public:
  AddActiveComponentOp(AnimationManager* manager, AnimationComponent* component)
      : m_manager(manager), m_component(component) {
    m_component->addReference();
  }
  // Released here and not in execute, so an operation that is discarded unexecuted gives its
  // reference back too.
  ~AddActiveComponentOp() override { m_component->removeReference(); }

  // UpdateOp
  void execute() override { m_manager->m_activeComponents.insert(m_component); }

 private:
  // No reference is held: the operation waits in a queue that is a member of this same manager.
  AnimationManager* m_manager;
  AnimationComponent* m_component;
};

class AnimationManager::RemoveActiveComponentOp : public UpdateOp {
 public:
  RemoveActiveComponentOp(AnimationManager* manager, AnimationComponent* component)
      : m_manager(manager), m_component(component) {
    m_component->addReference();
  }
  ~RemoveActiveComponentOp() override { m_component->removeReference(); }

  // UpdateOp
  void execute() override { m_manager->m_activeComponents.remove(m_component); }

 private:
  AnimationManager* m_manager;
  AnimationComponent* m_component;
};

AnimationManager::AnimationManager() : m_interpolator(new AnimationInterpolator) {
  // The list and the queue get ranks of their own because update uses both while it holds the
  // update lock.
  m_updateLock.setRank(LockRank::ANIMATION_UPDATE);
  m_activeComponents.setRank(LockRank::ANIMATION_ACTIVE_LIST);
  m_operations.setRank(LockRank::OPERATION_QUEUE);
}

AnimationManager::~AnimationManager() {
  ManagerTrace::record("AnimationManager::~AnimationManager");
  // A manager that was never shut down still holds its interpolator.
  if (m_interpolator) m_interpolator->removeReference();
}

AnimationComponent* AnimationManager::createComponent(const char* name) {
  auto* component = new AnimationComponent(name);
  component->setManager(this);
  return component;
}

AnimationClip* AnimationManager::createClip(const char* name) { return new AnimationClip(name); }

template <class T>
AnimationTrack<T>* AnimationManager::createTrack() {
  // Lock: interpolator lock, so that shutdown does not free the interpolator under the new track.
  std::lock_guard<std::mutex> lock(m_interpolatorLock);
  auto* track = new AnimationTrack<T>;
  // The track takes its own reference while the lock is still held. After shutdown the pointer is
  // null, the track ignores it and samples with its fallback interpolator.
  track->setAnimationInterpolator(m_interpolator);
  return track;
}

AnimationTrack<float>* AnimationManager::createFloatTrack() { return createTrack<float>(); }

AnimationTrack<Vector3>* AnimationManager::createVectorTrack() { return createTrack<Vector3>(); }

AnimationTrack<Quaternion>* AnimationManager::createQuaternionTrack() { return createTrack<Quaternion>(); }

void AnimationManager::initialize(WorldManager* worldManager) {
  // Lock: update lock.
  ManagerTrace::record("AnimationManager::initialize");
  std::lock_guard<common::Mutex> updateLock(m_updateLock);
  ComponentManager::initialize(worldManager);
  m_initialized = true;
}

void AnimationManager::shutdown() {
  // Lock: update lock; the interpolator lock alone afterwards.
  ManagerTrace::record("AnimationManager::shutdown");
  AnimationInterpolator* interpolator = nullptr;
  {
    std::lock_guard<common::Mutex> updateLock(m_updateLock);
    // Pending additions must go as well as the list, or an update after a later initialize would
    // bring back components from before the shutdown.
    UpdateOp::discardAll(m_operations);
    m_activeComponents.clear();
    m_initialized = false;
    ComponentManager::shutdown();
  }
  {
    std::lock_guard<std::mutex> lock(m_interpolatorLock);
    // Only the pointer changes hands under the lock; the release follows outside it. A second
    // shutdown swaps out null and releases nothing.
    std::swap(interpolator, m_interpolator);
  }
  // Tracks made earlier keep it alive with their own references.
  if (interpolator) interpolator->removeReference();
}

void AnimationManager::removeComponent(Component* component) {
  // Any other kind of component, or null, fails the cast and is ignored.
  if (auto* animationComponent = dynamic_cast<AnimationComponent*>(component)) animationComponent->leaveActiveList();
}

void AnimationManager::updateComponent(Component* component) {
  // component must not be null, since the operation's constructor takes a reference through it at
  // once.
  UpdateOp::push(m_operations, new UpdateComponentOp(component));
}

void AnimationManager::addActiveComponent(AnimationComponent* component) {
  UpdateOp::push(m_operations, new AddActiveComponentOp(this, component));
}

void AnimationManager::removeActiveComponent(AnimationComponent* component) {
  UpdateOp::push(m_operations, new RemoveActiveComponentOp(this, component));
}

void AnimationManager::update(double time, double elapsed) {
  // Lock: update lock for the whole update.
  ManagerTrace::record("AnimationManager::update");
  std::lock_guard<common::Mutex> updateLock(m_updateLock);
  if (!m_initialized) return;
  // Drained first, so a component added since the last frame is already advanced and sampled in
  // this one.
  processUpdateQueue();
  processActiveComponents(time, elapsed);
}

void AnimationManager::processUpdateQueue() { UpdateOp::executeAll(m_operations); }

void AnimationManager::processActiveComponents(double time, double elapsed) {
  const float seconds = static_cast<float>(elapsed);
  // A removeActiveComponent call made during this loop only queues an operation, so the list keeps
  // its members until the next drain.
  for (AnimationComponent* component : m_activeComponents) {
    // Time moves before sampling, so the sampled values belong to this frame and not the previous
    // one.
    component->addTime(seconds);
    component->sampleActiveClips();
  }
}

}  // namespace engine
}  // namespace orvane
