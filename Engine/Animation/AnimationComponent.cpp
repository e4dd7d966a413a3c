// AnimationComponent - clip storage, queued play and stop requests, and per-frame advance and sampling.
#include "Engine/Animation/AnimationComponent.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimationManager.h"
#include "Engine/Animation/AnimationPose.h"
#include "Engine/World/LockRank.h"

namespace orvane {
namespace engine {

/// Makes a clip active; nothing when a clip of that name is active already.
class AnimationComponent::AddActiveClipOp : public UpdateOp {
 public:
  AddActiveClipOp(AnimationComponent* component, AnimationClip* clip) : m_component(component), m_clip(clip) {
    m_clip->addReference();
  }
  ~AddActiveClipOp() override { m_clip->removeReference(); }

  // UpdateOp
  void execute() override {
    // Lock: the active clips' own lock.
    auto active = ClipMap::getLockedPtr(&m_component->m_activeClips);
    m_component->m_activeClips.insert(m_clip->getName(), m_clip);
  }

 private:
  AnimationComponent* m_component;
  AnimationClip* m_clip;
};

/// Retires the active entry under the clip's name, whichever clip it holds.
class AnimationComponent::RemoveActiveClipOp : public UpdateOp {
 public:
  RemoveActiveClipOp(AnimationComponent* component, AnimationClip* clip) : m_component(component), m_clip(clip) {
    m_clip->addReference();
  }
  ~RemoveActiveClipOp() override { m_clip->removeReference(); }

  // UpdateOp
  void execute() override {
    // Lock: the active clips' own lock.
    auto active = ClipMap::getLockedPtr(&m_component->m_activeClips);
    m_component->m_activeClips.remove(std::string(m_clip->getName()));
  }

 private:
  AnimationComponent* m_component;
  AnimationClip* m_clip;
};

class AnimationComponent::RemoveAllActiveClipsOp : public UpdateOp {
 public:
  explicit RemoveAllActiveClipsOp(AnimationComponent* component) : m_component(component) {}

  // UpdateOp
  void execute() override {
    // Lock: the active clips' own lock.
    auto active = ClipMap::getLockedPtr(&m_component->m_activeClips);
    m_component->m_activeClips.clear();
  }

 private:
  AnimationComponent* m_component;
};

AnimationComponent::AnimationComponent() : Component(TYPE_ANIMATION) { rankLocks(); }

AnimationComponent::AnimationComponent(const char* name) : Component(name ? name : "", TYPE_ANIMATION) { rankLocks(); }

void AnimationComponent::rankLocks() {
  m_operationLock.setRank(LockRank::ANIMATION_OPERATION);
  m_clips.setRank(LockRank::ANIMATION_CLIPS);
  m_activeClips.setRank(LockRank::ANIMATION_CLIPS);
  m_clipOperations.setRank(LockRank::OPERATION_QUEUE);
}

AnimationComponent::~AnimationComponent() { removeAllClips(); }

void AnimationComponent::addClip(AnimationClip* clip) {
  // Lock: the clips' own lock.
  auto clips = ClipMap::getLockedPtr(&m_clips);
  if (clip) m_clips.insert(clip->getName(), clip);
}

void AnimationComponent::removeClip(AnimationClip* clip) {
  // Lock: the clips' own lock.
  auto clips = ClipMap::getLockedPtr(&m_clips);
  if (!clip) return;
  auto entry = m_clips.find(clip->getName());
  if (entry != m_clips.end() && entry->second == clip) m_clips.remove(entry);
}

void AnimationComponent::removeClipByName(const char* name) {
  // Lock: the clips' own lock.
  auto clips = ClipMap::getLockedPtr(&m_clips);
  if (name) m_clips.remove(std::string(name));
}

AnimationClip* AnimationComponent::getClip(const char* name) {
  // Lock: the clips' own lock.
  auto clips = ClipMap::getLockedPtr(&m_clips);
  return name ? m_clips.get(name) : nullptr;
}

AnimationClip* AnimationComponent::findClip(const char* name) {
  // Lock: the clips' own lock; the reference keeps the clip while another thread removes it.
  auto clips = ClipMap::getLockedPtr(&m_clips);
  AnimationClip* clip = name ? m_clips.get(name) : nullptr;
  if (clip) clip->addReference();
  return clip;
}

void AnimationComponent::removeAllClips() {
  // Lock: the clips' own lock; then the update lock, inside it the active clips' and the queue's own
  // locks in turn. The render thread drains the clip operations under the update lock, so the
  // discard never pulls an operation from under a running drain. The last references are dropped
  // outside the locks, so no clip is destroyed while one is held.
  std::vector<AnimationClip*> dropped;
  clearClips(m_clips, dropped);
  {
    std::lock_guard<std::mutex> updateLock(getUpdateLock());
    clearClips(m_activeClips, dropped);
    UpdateOp::discardAll(m_clipOperations);
  }
  releaseClips(dropped);
}

void AnimationComponent::clearClips(ClipMap& clips, std::vector<AnimationClip*>& dropped) {
  // Lock: the map's own lock.
  auto locked = ClipMap::getLockedPtr(&clips);
  for (const auto& entry : clips) {
    entry.second->addReference();
    dropped.push_back(entry.second);
  }
  clips.clear();
}

void AnimationComponent::releaseClips(const std::vector<AnimationClip*>& clips) {
  for (AnimationClip* clip : clips) clip->removeReference();
}

void AnimationComponent::playClip(const char* name, bool reset) {
  // Lock: operation lock; inside it in turn the clips' lock, the queue's lock, the update lock (and
  // through it the manager's queue lock).
  std::lock_guard<common::Mutex> operation(m_operationLock);
  AnimationClip* clip = findClip(name);
  if (!clip) return;
  if (reset) clip->setLocalTime(0.0f);
  queueClipOperation(new AddActiveClipOp(this, clip), ANIMATION_UPDATE_FLAG_PLAY);
  clip->removeReference();
  if (!m_running) setRunning(true);
}

void AnimationComponent::stopClip(const char* name) {
  // Lock: operation lock; inside it in turn the clips' lock, the queue's lock and the update lock.
  std::lock_guard<common::Mutex> operation(m_operationLock);
  AnimationClip* clip = findClip(name);
  if (!clip) return;
  queueClipOperation(new RemoveActiveClipOp(this, clip), ANIMATION_UPDATE_FLAG_STOP);
  clip->removeReference();
}

void AnimationComponent::stopAllClips() {
  // Lock: operation lock; inside it in turn the queue's lock and the update lock.
  std::lock_guard<common::Mutex> operation(m_operationLock);
  queueClipOperation(new RemoveAllActiveClipsOp(this), ANIMATION_UPDATE_FLAG_STOP_ALL);
}

void AnimationComponent::queueClipOperation(UpdateOp* op, AnimationUpdateFlag flag) {
  // Lock: the queue's own lock for the push; then the update lock, as for any flag.
  UpdateOp::push(m_clipOperations, op);
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  setUpdateFlag(flag);
}

void AnimationComponent::updateImpl(const UpdateFlags& flags) {
  if (flags.test(ANIMATION_UPDATE_FLAG_PLAY) || flags.test(ANIMATION_UPDATE_FLAG_STOP) ||
      flags.test(ANIMATION_UPDATE_FLAG_STOP_ALL))
    UpdateOp::executeAll(m_clipOperations);
}

AnimationManager* AnimationComponent::getAnimationManager() const {
  return dynamic_cast<AnimationManager*>(getManager());
}

void AnimationComponent::setRunning(bool running) {
  m_running = running;
  AnimationManager* manager = getAnimationManager();
  if (!manager) return;
  if (running)
    manager->addActiveComponent(this);
  else
    manager->removeActiveComponent(this);
}

void AnimationComponent::leaveActiveList() {
  // Lock: operation lock, so that a play on another thread sees the flag and the queued removal
  // together.
  std::lock_guard<common::Mutex> operation(m_operationLock);
  if (m_running)
    setRunning(false);
  else if (AnimationManager* manager = getAnimationManager())
    manager->removeActiveComponent(this);
}

void AnimationComponent::stopRunningWhenIdle() {
  // Lock: operation lock, then the update lock. A play queued after this frame's drain has raised
  // its flag but found the component running: leaving now would strand its clip.
  std::lock_guard<common::Mutex> operation(m_operationLock);
  if (!m_running) return;
  {
    std::lock_guard<std::mutex> updateLock(getUpdateLock());
    if (getUpdateFlags().test(ANIMATION_UPDATE_FLAG_PLAY)) return;
  }
  setRunning(false);
}

void AnimationComponent::addTime(float seconds) {
  // Lock: the active clips' own lock.
  if (!isLive()) return;
  auto active = ClipMap::getLockedPtr(&m_activeClips);
  for (const auto& entry : m_activeClips) entry.second->addTime(seconds);
}

void AnimationComponent::sampleActiveClips() {
  // Lock: the active clips' own lock while the clips are sampled, so that removeAllClips on another
  // thread waits for them. The poses are applied after it: the targets take the objects' transform
  // locks, under which the world update raises component flags.
  if (!isLive()) return;
  std::vector<AnimationPose*> poses;
  std::vector<AnimationClip*> finished;
  bool idle = false;
  {
    auto active = ClipMap::getLockedPtr(&m_activeClips);
    idle = m_activeClips.isEmpty();
    for (const auto& entry : m_activeClips) {
      if (!sampleClip(*entry.second, poses)) continue;
      entry.second->addReference();
      finished.push_back(entry.second);
    }
    for (AnimationClip* clip : finished) m_activeClips.remove(std::string(clip->getName()));
  }
  for (AnimationPose* pose : poses) {
    pose->updateTargets();
    pose->removeReference();
  }
  // A finished clip that is no longer stored dies here, outside the lock.
  releaseClips(finished);
  if (idle) stopRunningWhenIdle();
}

bool AnimationComponent::sampleClip(AnimationClip& clip, std::vector<AnimationPose*>& poses) {
  const float localTime = clip.getLocalTime();
  const float duration = clip.getDuration();
  const int loopCount = clip.getLoopCount();
  poses.push_back(clip.sample(getClampedTime(localTime, duration, loopCount)));
  if (loopCount <= 0) return false;
  const float end = static_cast<float>(loopCount) * duration;
  if (localTime < 0.0f)
    clip.setLocalTime(0.0f);
  else if (localTime > end)
    clip.setLocalTime(end);
  else
    return false;
  return true;
}

float AnimationComponent::getClampedTime(float t, float duration, int loopCount) {
  if (loopCount == 1) {
    if (t > duration) return duration;
    return t < 0.0f ? 0.0f : t;
  }
  // The wrapping divides by the duration: a clip without one rests at its start.
  if (!(duration > 0.0f)) return 0.0f;
  if (loopCount >= 2) {
    const float end = static_cast<float>(loopCount) * duration;
    const float clamped = t > end ? end : (t < 0.0f ? 0.0f : t);
    return std::fmod(clamped, duration);
  }
  const float rest = std::fmod(std::fabs(t), duration);
  return t < 0.0f ? duration - rest : rest;
}

}  // namespace engine
}  // namespace orvane
