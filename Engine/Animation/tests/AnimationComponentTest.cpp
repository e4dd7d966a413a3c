// AnimationComponent and AnimationManager: queued play and stop, clamped and wrapped times, finishing, the active
// list, the manager's lifecycle and requests from other threads while frames run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimationComponent.h"
#include "Engine/Animation/AnimationManager.h"
#include "Engine/Animation/AnimationTrack.h"
#include "Engine/Animation/tests/AnimationTestAccess.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "OVCommon/Vector3.h"

using orvane::common::Vector3;
using orvane::engine::AnimationClip;
using orvane::engine::AnimationComponent;
using orvane::engine::AnimationInterpolator;
using orvane::engine::AnimationManager;
using orvane::engine::AnimationTrack;
using orvane::testing::AnimationManagerTestAccess;
using orvane::testing::RecordingTarget;
using orvane::testing::Ref;
using TimeProbe = RecordingTarget<float>;

namespace {

// Runs an animation manager frame by frame with chosen elapsed times and reads back the times at
// which clips were sampled. Play and stop are requests that wait until the next frame; that frame
// takes them in, advances each playing clip by elapsed time times speed, samples it and updates
// its targets. A component joins the active list in such a frame and leaves it some frames after
// its last clip has ended. Frames have an effect only between initialize and shutdown, which the
// fixture calls around each test. The last tests make requests on one thread while others play or
// run frames.
class AnimationComponentTest : public ::testing::Test {
 protected:
  AnimationComponentTest() { m_manager.initialize(nullptr); }
  ~AnimationComponentTest() override { m_manager.shutdown(); }

  // With an elapsed time of 0 a frame still takes in the queued requests and samples, but no clip
  // moves.
  void frame(double elapsed = 0.0) { AnimationManagerTestAccess::update(&m_manager, elapsed); }
  unsigned activeComponents() { return AnimationManagerTestAccess::getNumActiveComponents(&m_manager); }

  // A component that is not live accepts clips and requests but is not advanced, so most tests
  // need the default.
  Ref<AnimationComponent> component(bool live = true) {
    Ref<AnimationComponent> result(m_manager.createComponent("animation"));
    if (live) result->setLive(true);
    return result;
  }

  /// A clip whose float track reports the time it is sampled at into probe (exact for times in [0, 8]).
  Ref<AnimationClip> probeClip(const char* name, TimeProbe* probe, float duration = 8.0f, int loopCount = 1,
                               float speed = 1.0f) {
    Ref<AnimationClip> clip(m_manager.createClip(name));
    Ref<AnimationTrack<float>> times(m_manager.createFloatTrack());
    // Value equals time along this track. Its keys run to 8 whatever the clip's duration is, so a
    // sample of 2 from a clip lasting 2 shows the clip's clamping and not the end of the track.
    times->createKeyFrame(0.0f, 0.0f);
    times->createKeyFrame(8.0f, 8.0f);
    clip->addFloatTrack(times.get(), probe);
    clip->setDuration(duration);
    clip->setLoopCount(loopCount);
    clip->setSpeed(speed);
    return clip;
  }

  // The test body's own Refs are gone before the fixture's destructor shuts this down, so
  // components and clips are released first.
  AnimationManager m_manager;
};

/// Waits up to two seconds for condition.
template <class Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

TEST_F(AnimationComponentTest, ClampedAndWrappedTimes) {
  struct Case {
    const char* what;
    // Zero or less means endless. Otherwise the clip ends at loopCount * duration.
    int loopCount;
    float duration, speed, localTime, elapsed;
    // sampled is the time within one round, while localAfter is the clip's running time, which
    // wrapping leaves alone and clamping changes.
    float sampled, localAfter;
    // Whether the clip has left the playing list after its first frame.
    bool finishes;
  };
  // With three rounds of 2 the end is 6. Time 5 wraps to 5 - 2 * 2 = 1 and stays 5 in the clip;
  // 6.5 is clamped to 6, which wraps to 0, so the start pose is applied last. Exactly at the end,
  // as with 4 for two rounds, the clip has not passed it and goes on. Endless time -0.5 wraps
  // forward to 1.5. A duration of zero or less samples at 0.
  const Case cases[] = {
      {"once, past the end", 1, 2.0f, 1.0f, 2.5f, 0.0f, 2.0f, 2.0f, true},
      {"once, before the start", 1, 2.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f, true},
      {"three times, second round", 3, 2.0f, 1.0f, 5.0f, 0.0f, 1.0f, 5.0f, false},
      {"three times, past the end: start pose", 3, 2.0f, 1.0f, 6.5f, 0.0f, 0.0f, 6.0f, true},
      {"twice, exactly at the end", 2, 2.0f, 1.0f, 4.0f, 0.0f, 0.0f, 4.0f, false},
      {"endless", 0, 2.0f, 1.0f, 5.0f, 0.0f, 1.0f, 5.0f, false},
      {"endless, backwards", 0, 2.0f, 1.0f, -0.5f, 0.0f, 1.5f, -0.5f, false},
      {"speed -1 below zero", 1, 2.0f, -1.0f, 0.25f, 0.5f, 0.0f, 0.0f, true},
      {"no duration, once", 1, 0.0f, 1.0f, 0.0f, 0.25f, 0.0f, 0.0f, true},
      {"no duration, endless", 0, 0.0f, 1.0f, 0.0f, 0.25f, 0.0f, 0.25f, false},
      {"no duration, three times", 3, 0.0f, 1.0f, 0.0f, 0.25f, 0.0f, 0.0f, true},
      {"negative duration, endless", -1, -2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<TimeProbe> probe(new TimeProbe);
    Ref<AnimationComponent> animation = component();
    Ref<AnimationClip> clip = probeClip("clip", probe.get(), c.duration, c.loopCount, c.speed);
    clip->setLocalTime(c.localTime);
    animation->addClip(clip.get());
    // Without reset the local time set above is kept as the starting point.
    animation->playClip("clip", false);
    frame(c.elapsed);
    ASSERT_EQ(probe->count(), 1u);
    EXPECT_FLOAT_EQ(probe->last(), c.sampled);
    EXPECT_FLOAT_EQ(clip->getLocalTime(), c.localAfter);
    // This second frame tells the two outcomes apart: a clip that has finished is not sampled
    // again, one that goes on adds a second value.
    frame(0.0);
    EXPECT_EQ(probe->count(), c.finishes ? 1u : 2u);
    // Wrapping by a duration of 0 must not let a NaN or an infinity through to the target.
    for (float value : probe->values()) EXPECT_TRUE(std::isfinite(value));
  }
}

TEST_F(AnimationComponentTest, FinishedClipLeavesThenTheComponentLeavesTheActiveList) {
  Ref<TimeProbe> probe(new TimeProbe);
  Ref<AnimationComponent> animation = component();
  Ref<AnimationClip> clip = probeClip("clip", probe.get(), 0.05f);
  animation->addClip(clip.get());
  animation->playClip("clip", true);
  EXPECT_TRUE(animation->isRunning());
  EXPECT_EQ(activeComponents(), 0u);  // joins at the next frame's drain
  frame(0.1);                         // finishes
  // 0.1 is past the end, so the clip is clamped to 0.05. The end pose is applied even when a frame
  // jumps over it.
  EXPECT_FLOAT_EQ(probe->last(), 0.05f);
  EXPECT_FLOAT_EQ(clip->getLocalTime(), 0.05f);
  // The clip has finished, but the component notices that nothing is left to play only in a later
  // frame.
  EXPECT_TRUE(animation->isRunning());
  EXPECT_EQ(activeComponents(), 1u);
  frame(0.1);  // finds no playing clip
  EXPECT_FALSE(animation->isRunning());
  EXPECT_EQ(activeComponents(), 1u);
  // Leaving takes one more frame after the component stopped running, so three frames pass between
  // the play and the empty list.
  frame(0.1);
  EXPECT_EQ(activeComponents(), 0u);
  EXPECT_EQ(probe->count(), 1u);

  // Played again without reset it finishes again at once; with reset it restarts.
  animation->playClip("clip", false);
  // The clip still stands at its end: 0.05 + 0.01 is clamped back to 0.05.
  frame(0.01);
  EXPECT_FLOAT_EQ(probe->last(), 0.05f);
  animation->playClip("clip", true);
  EXPECT_EQ(clip->getLocalTime(), 0.0f);
  frame(0.01);
  EXPECT_FLOAT_EQ(probe->last(), 0.01f);
}

TEST_F(AnimationComponentTest, PlayWithAndWithoutReset) {
  Ref<TimeProbe> probe(new TimeProbe);
  Ref<AnimationComponent> animation = component();
  Ref<AnimationClip> clip = probeClip("clip", probe.get());
  animation->addClip(clip.get());
  clip->setLocalTime(1.7f);
  animation->playClip("clip", false);
  // No time passes, so the sample shows the starting time itself.
  frame(0.0);
  EXPECT_FLOAT_EQ(probe->last(), 1.7f);
  animation->playClip("clip", true);
  EXPECT_EQ(clip->getLocalTime(), 0.0f);  // at once, on the caller's thread
  // The clip was already playing; playing it again with reset restarts it, and it reaches 0 +
  // 0.25.
  frame(0.25);
  EXPECT_FLOAT_EQ(probe->last(), 0.25f);
}

TEST_F(AnimationComponentTest, FirstFrameAdvancesBeforeItSamples) {
  Ref<TimeProbe> probe(new TimeProbe);
  Ref<AnimationComponent> animation = component();
  Ref<AnimationClip> clip = probeClip("clip", probe.get(), 8.0f, 1, 2.0f);
  animation->addClip(clip.get());
  animation->playClip("clip", true);
  // The single value is 0 + 0.25 * 2 = 0.5. Sampling before advancing would have recorded 0.
  frame(0.25);
  EXPECT_EQ(probe->values(), std::vector<float>({0.5f}));
}

TEST_F(AnimationComponentTest, UnknownNamesDoNothing) {
  Ref<AnimationComponent> animation = component();
  animation->playClip("missing", true);
  animation->stopClip("missing");
  // A null name is treated like an unknown one.
  animation->playClip(nullptr, true);
  // A request that finds no clip must not mark the component as running, or it would be queued for
  // nothing.
  EXPECT_FALSE(animation->isRunning());
  frame(0.1);
  EXPECT_EQ(activeComponents(), 0u);
}

TEST_F(AnimationComponentTest, ActiveClipsRunInNameOrder) {
  TimeProbe::Log order;
  Ref<TimeProbe> b(new TimeProbe("b", &order));
  Ref<TimeProbe> a(new TimeProbe("a", &order));
  Ref<AnimationComponent> animation = component();
  Ref<AnimationClip> clipB = probeClip("b", b.get());
  Ref<AnimationClip> clipA = probeClip("a", a.get());
  // Added and played as b, a, so the order a, b in both frames can come only from the names.
  animation->addClip(clipB.get());
  animation->addClip(clipA.get());
  animation->playClip("b", true);
  animation->playClip("a", true);
  frame(0.1);
  frame(0.1);
  ASSERT_EQ(order.size(), 4u);
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i].first, i % 2 == 0 ? "a" : "b") << i;
}

TEST_F(AnimationComponentTest, ClipStorageByName) {
  Ref<TimeProbe> probe(new TimeProbe);
  Ref<AnimationComponent> animation = component();
  Ref<AnimationClip> first = probeClip("walk", probe.get());
  Ref<AnimationClip> second = probeClip("walk", probe.get());
  animation->addClip(first.get());
  // The name is taken, so the first clip stays and the second gets no reference, as its count
  // below shows.
  animation->addClip(second.get());
  EXPECT_EQ(animation->getNumClips(), 1u);
  EXPECT_EQ(animation->getClip("walk"), first.get());
  EXPECT_EQ(second->getReferenceCount(), 1);
  animation->removeClip(second.get());  // another clip of that name: nothing
  EXPECT_EQ(animation->getClip("walk"), first.get());
  animation->removeClip(first.get());
  EXPECT_EQ(animation->getClip("walk"), nullptr);
  EXPECT_EQ(first->getReferenceCount(), 1);
}

TEST_F(AnimationComponentTest, RemovedClipPlaysOnUntilAllClipsStop) {
  Ref<TimeProbe> probe(new TimeProbe);
  Ref<AnimationComponent> animation = component();
  Ref<AnimationClip> clip = probeClip("clip", probe.get());
  animation->addClip(clip.get());
  animation->playClip("clip", true);
  frame(0.1);
  // The stored entry goes, but the playing list holds the clip separately and keeps sampling it.
  animation->removeClipByName("clip");
  animation->stopClip("clip");  // no longer found by name
  frame(0.1);
  EXPECT_EQ(probe->count(), 2u);
  // This reaches the playing clips themselves and needs no name, so it also stops a clip that is
  // no longer stored.
  animation->stopAllClips();
  frame(0.1);
  frame(0.1);
  EXPECT_EQ(probe->count(), 2u);
  EXPECT_FALSE(animation->isRunning());
}

TEST_F(AnimationComponentTest, StopClipStopsOnlyThatClip) {
  Ref<TimeProbe> kept(new TimeProbe);
  Ref<TimeProbe> stopped(new TimeProbe);
  Ref<AnimationComponent> animation = component();
  Ref<AnimationClip> keep = probeClip("keep", kept.get());
  Ref<AnimationClip> stop = probeClip("stop", stopped.get());
  animation->addClip(keep.get());
  animation->addClip(stop.get());
  animation->playClip("keep", true);
  animation->playClip("stop", true);
  frame(0.1);
  // The stop is taken in before the next frame samples, so this clip gets no further value.
  animation->stopClip("stop");
  frame(0.1);
  EXPECT_EQ(kept->count(), 2u);
  EXPECT_EQ(stopped->count(), 1u);
  EXPECT_TRUE(animation->isRunning());
}

TEST_F(AnimationComponentTest, ComponentThatIsNotLiveKeepsItsClipsQueued) {
  Ref<TimeProbe> probe(new TimeProbe);
  Ref<AnimationComponent> animation = component(false);
  Ref<AnimationClip> clip = probeClip("clip", probe.get());
  animation->addClip(clip.get());
  animation->playClip("clip", true);
  // Frames pass without sampling or advancing, and the request is kept, which is why the component
  // still counts as running.
  frame(0.1);
  frame(0.1);
  EXPECT_EQ(probe->count(), 0u);
  EXPECT_EQ(clip->getLocalTime(), 0.0f);
  EXPECT_TRUE(animation->isRunning());
  animation->setLive(true);
  // The clip starts now: the value is 0.25, without the 0.2 that passed while the component was
  // not live.
  frame(0.25);
  EXPECT_EQ(probe->values(), std::vector<float>({0.25f}));
}

TEST_F(AnimationComponentTest, LeavingTheWorldAndComingBackPlaysAgain) {
  Ref<TimeProbe> probe(new TimeProbe);
  Ref<AnimationComponent> animation = component();
  Ref<AnimationClip> clip = probeClip("clip", probe.get(), 8.0f, 0);
  animation->addClip(clip.get());
  animation->playClip("clip", true);
  frame(0.25);
  // What the world manager does when the component's object leaves the world.
  animation->setLive(false);
  m_manager.removeComponent(animation.get());
  // Removal ends the run at once and does not wait for a frame.
  EXPECT_FALSE(animation->isRunning());
  frame(0.25);
  EXPECT_EQ(activeComponents(), 0u);
  animation->setLive(true);
  // Coming back does not resume by itself; the clip has to be played again. Without reset it goes
  // on from 0.25 to 0.5, so the frame in between did not advance it.
  animation->playClip("clip", false);
  frame(0.25);
  EXPECT_EQ(activeComponents(), 1u);
  EXPECT_EQ(probe->values(), std::vector<float>({0.25f, 0.5f}));
}

TEST_F(AnimationComponentTest, RemoveAllClipsForgetsStoredPlayingAndQueued) {
  Ref<TimeProbe> probe(new TimeProbe);
  Ref<AnimationComponent> animation = component();
  Ref<AnimationClip> clip = probeClip("clip", probe.get());
  Ref<AnimationClip> queued = probeClip("queued", probe.get());
  animation->addClip(clip.get());
  animation->addClip(queued.get());
  animation->playClip("clip", true);
  frame(0.1);
  // No frame follows before the removal, so this request is still queued when the clips are
  // cleared.
  animation->playClip("queued", true);
  animation->removeAllClips();
  EXPECT_EQ(animation->getNumClips(), 0u);
  // The running flag changes in a frame, not in this call.
  EXPECT_TRUE(animation->isRunning());
  // The references from all three places are dropped within the call, not at the next frame.
  EXPECT_EQ(clip->getReferenceCount(), 1);
  EXPECT_EQ(queued->getReferenceCount(), 1);
  frame(0.1);
  frame(0.1);
  EXPECT_EQ(probe->count(), 1u);
  EXPECT_FALSE(animation->isRunning());
}

TEST(AnimationManager, UpdateDoesNothingBeforeInitializeOrAfterShutdown) {
  // Declared first so that it is destroyed last, after the components, clips and tracks it
  // created.
  AnimationManager manager;
  Ref<TimeProbe> probe(new TimeProbe);
  Ref<AnimationComponent> animation(manager.createComponent("animation"));
  EXPECT_EQ(animation->getManager(), &manager);
  EXPECT_EQ(animation->getType(), AnimationComponent::TYPE_ANIMATION);
  animation->setLive(true);
  Ref<AnimationClip> clip(manager.createClip("clip"));
  Ref<AnimationTrack<float>> times(manager.createFloatTrack());
  times->createKeyFrame(0.0f, 0.0f);
  times->createKeyFrame(8.0f, 8.0f);
  clip->addFloatTrack(times.get(), probe.get());
  clip->setDuration(8.0f);
  animation->addClip(clip.get());
  animation->playClip("clip", true);
  // This update is ignored altogether: the clip neither samples nor advances, so the value after
  // initialize is 0.5 and not 1.
  AnimationManagerTestAccess::update(&manager, 0.5);
  EXPECT_EQ(probe->count(), 0u);
  manager.initialize(nullptr);
  AnimationManagerTestAccess::update(&manager, 0.5);  // the queued requests are still there
  EXPECT_EQ(probe->values(), std::vector<float>({0.5f}));
  manager.shutdown();
  AnimationManagerTestAccess::update(&manager, 0.5);
  EXPECT_EQ(probe->count(), 1u);
  EXPECT_EQ(AnimationManagerTestAccess::getNumActiveComponents(&manager), 0u);
}

TEST(AnimationManager, TracksOutliveTheShutDownInterpolatorAndLaterTracksWorkWithoutOne) {
  // Created with new so that it can be deleted while its tracks are still in use below.
  auto* manager = new AnimationManager;
  manager->initialize(nullptr);
  Ref<AnimationTrack<Vector3>> before(manager->createVectorTrack());
  manager->shutdown();
  // Creating tracks after shutdown is allowed; such a track must interpolate without the manager's
  // interpolator.
  Ref<AnimationTrack<Vector3>> after(manager->createVectorTrack());
  Ref<AnimationTrack<float>> floats(manager->createFloatTrack());
  delete manager;
  for (AnimationTrack<Vector3>* track : {before.get(), after.get()}) {
    track->setInterpolationMode(AnimationInterpolator::MODE_SPLINE);
    track->createKeyFrame(0.0f, Vector3(0, 0, 0));
    track->createKeyFrame(1.0f, Vector3(1, 0, 0));
    // Two keys on a straight line from 0 to 1 make the spline straight too: 0.5 in the middle,
    // with a slope of 1.
    EXPECT_NEAR(track->sample(0.5f).x, 0.5f, 1e-6f);
    EXPECT_NEAR(track->sampleTangent(0.5f).x, 1.0f, 1e-6f);
  }
  floats->createKeyFrame(0.0f, 0.0f);
  floats->createKeyFrame(2.0f, 10.0f);
  // A quarter of the way from 0 to 10 is 2.5.
  EXPECT_FLOAT_EQ(floats->sample(0.5f), 2.5f);
}

TEST_F(AnimationComponentTest, ConcurrentPlaysQueueTheComponentOnce) {
  for (int round = 0; round < 50; ++round) {
    Ref<TimeProbe> probe(new TimeProbe);
    Ref<AnimationComponent> animation = component();
    Ref<AnimationClip> clip = probeClip("clip", probe.get());
    animation->addClip(clip.get());
    // Holds the threads back until all are started, so that their calls overlap as much as
    // possible.
    std::atomic<bool> go{false};
    std::vector<std::thread> players;
    for (int i = 0; i < 3; ++i)
      players.emplace_back([&] {
        while (!go) std::this_thread::yield();
        animation->playClip("clip", false);
      });
    go = true;
    // After the joins every request is in, and one frame has to take them all.
    for (std::thread& player : players) player.join();
    const unsigned before = activeComponents();
    frame(0.25);
    ASSERT_EQ(activeComponents(), before + 1) << round;
    // Advanced once per frame, not once per entry.
    EXPECT_FLOAT_EQ(probe->last(), 0.25f);
    animation->stopAllClips();
    // Two frames let the stop take effect and the component leave the list, so each round starts
    // from the same count.
    frame(0.0);
    frame(0.0);
    ASSERT_EQ(activeComponents(), before) << round;
  }
}

TEST_F(AnimationComponentTest, PlaysFromAnotherThreadWhileFramesRunAreNeverLost) {
  Ref<TimeProbe> probe(new TimeProbe);
  Ref<AnimationComponent> animation = component();
  // No duration, played once: each play applies one pose and finishes in its first frame, so the
  // component keeps leaving the active list while the next play arrives.
  Ref<AnimationClip> clip = probeClip("clip", probe.get(), 0.0f);
  animation->addClip(clip.get());
  std::atomic<bool> stop{false};
  std::thread renderThread([&] {
    while (!stop) frame(0.001);
  });
  for (size_t round = 1; round <= 300; ++round) {
    // Each play adds one value, so after this round's play the count has to reach round; a lost
    // request would leave it short until the wait times out.
    animation->playClip("clip", true);
    // The next play comes while the component may still be running without a playing clip.
    ASSERT_TRUE(eventually([&] { return probe->count() >= round; })) << "play " << round << " was lost";
  }
  // The thread uses the locals above and the manager, so it must have ended before they go away.
  stop = true;
  renderThread.join();
}

TEST_F(AnimationComponentTest, ClearingClipsFromAnotherThreadWhileFramesRun) {
  Ref<TimeProbe> probe(new TimeProbe);
  Ref<AnimationComponent> animation = component();
  std::atomic<bool> stop{false};
  std::thread renderThread([&] {
    while (!stop) frame(0.001);
  });
  for (int round = 0; round < 300; ++round) {
    // Endless and without duration, the clip would be sampled at 0 in every frame until it is
    // removed.
    Ref<AnimationClip> clip = probeClip("clip", probe.get(), 0.0f, 0);
    animation->addClip(clip.get());
    animation->playClip("clip", true);
    // Giving way in every third round varies whether the removal meets a queued clip or one
    // already playing.
    if (round % 3 == 0) std::this_thread::yield();
    animation->removeAllClips();
  }
  stop = true;
  renderThread.join();
  // How many poses were applied depends on timing, so only their value is checked.
  for (float value : probe->values()) EXPECT_EQ(value, 0.0f);
}
