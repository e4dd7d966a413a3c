// AnimationComponent - a world object's clips and the ones playing; play and stop requested on any thread, clips
// advanced and sampled on the render thread.
#pragma once

#include <string>
#include <vector>

#include "Common/Memory/Map.h"
#include "Engine/World/Component.h"
#include "Engine/World/UpdateOp.h"
#include "OVCommon/AtomicBool.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace engine {

class AnimationClip;
class AnimationManager;
class AnimationPose;

/// Requests travel as clip operations on the component's own queue, drained on the render thread
/// when the manager updates the component. The running flag keeps the component in the manager's
/// active list once: it is set by the first play and cleared when sampling finds no playing clip
/// or the component leaves the world.
/// A clip whose targets write this component's own world object closes a circle of references
/// (object, component, clip, target, object): its owner breaks it with removeAllClips.
/// Lock order: operation lock, then the update lock, then the active clips' or the queue's own
/// lock; the clips' own lock is taken alone.
class AnimationComponent : public Component {
 public:
  /// Bits of the update flags.
  enum AnimationUpdateFlag {
    ANIMATION_UPDATE_FLAG_NONE = -1,
    ANIMATION_UPDATE_FLAG_PLAY = 0,      ///< a clip was queued to play
    ANIMATION_UPDATE_FLAG_STOP = 1,      ///< a clip was queued to stop
    ANIMATION_UPDATE_FLAG_STOP_ALL = 2,  ///< all clips were queued to stop
    NUM_ANIMATION_UPDATE_FLAGS
  };

  AnimationComponent();
  explicit AnimationComponent(const char* name);
  ~AnimationComponent() override;

  /// Stores clip under its name (one reference); nothing when the name is stored already.
  void addClip(AnimationClip* clip);
  /// Removes the entry under clip's name only when it holds this very clip.
  void removeClip(AnimationClip* clip);
  void removeClipByName(const char* name);
  /// The stored clip or null; no reference for the caller.
  AnimationClip* getClip(const char* name);
  /// Stored clips, playing or not.
  unsigned getNumClips() const { return m_clips.getSize(); }
  /// Forgets the stored and the playing clips and discards the queued requests; the running flag
  /// stays.
  void removeAllClips();

  /// Queues the stored clip to play, from local time 0 when reset (set at once on this thread).
  /// An unknown name does nothing.
  void playClip(const char* name, bool reset);
  /// Queues the stored clip to stop. An unknown name does nothing.
  void stopClip(const char* name);
  void stopAllClips();
  bool isRunning() const { return m_running; }

 protected:
  // Component
  /// Render thread: runs the queued clip operations.
  void updateImpl(const UpdateFlags& flags) override;

 private:
  friend class AnimationManager;
  class AddActiveClipOp;
  class RemoveActiveClipOp;
  class RemoveAllActiveClipsOp;

  /// Render thread: advances every playing clip of a live component.
  void addTime(float seconds);
  /// Render thread: samples and applies every playing clip of a live component in name order and
  /// retires finished clips; without playing clips the component stops running.
  void sampleActiveClips();
  /// Samples clip at its clamped local time into poses; true when it has finished (its local time
  /// is then clamped to its end).
  static bool sampleClip(AnimationClip& clip, std::vector<AnimationPose*>& poses);
  /// The time in [0, duration] at which a clip of that loop count samples local time t.
  static float getClampedTime(float t, float duration, int loopCount);
  /// Joins (true) or leaves (false) the manager's active list; the caller holds the operation lock.
  void setRunning(bool running);
  /// The manager's side of leaving the world: running stops, so a later play joins the list again.
  void leaveActiveList();
  /// Render thread, no playing clip found: stops running unless a play was queued since the drain.
  void stopRunningWhenIdle();
  /// The stored clip with a reference for the caller, or null.
  AnimationClip* findClip(const char* name);
  /// Queues op on the clip operations and raises flag under the update lock.
  void queueClipOperation(UpdateOp* op, AnimationUpdateFlag flag);
  void rankLocks();
  AnimationManager* getAnimationManager() const;
  using ClipMap = common::Map<std::string, AnimationClip*>;
  /// Empties clips under its lock; dropped takes over one reference per clip.
  static void clearClips(ClipMap& clips, std::vector<AnimationClip*>& dropped);
  static void releaseClips(const std::vector<AnimationClip*>& clips);

  common::Map<std::string, AnimationClip*> m_clips;
  /// Changed on the render thread (and by removeAllClips) under its own lock.
  common::Map<std::string, AnimationClip*> m_activeClips;
  UpdateOpQueue m_clipOperations;
  common::Mutex m_operationLock;
  common::AtomicBool m_running;
};

}  // namespace engine
}  // namespace orvane
