// Animation in whole worlds: a position clip moving a world object frame by frame in explicit mode, leaving and
// rejoining the world, and a clip played from another thread in a threaded OGRE world.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimationComponent.h"
#include "Engine/Animation/AnimationManager.h"
#include "Engine/Animation/AnimationTrack.h"
#include "Engine/Animation/tests/AnimationTestAccess.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector3.h"

using orvane::common::Transform;
using orvane::common::Vector3;
using orvane::engine::AnimationClip;
using orvane::engine::AnimationComponent;
using orvane::engine::AnimationManager;
using orvane::engine::AnimationTrack;
using orvane::engine::AudioManager;
using orvane::engine::Renderer;
using orvane::engine::WorldManager;
using orvane::engine::WorldObject;
using orvane::testing::AnimationManagerTestAccess;
using orvane::testing::OgreTestWorld;
using orvane::testing::Ref;

namespace {

/// A world object carrying an animation component with one position clip through the key positions.
struct AnimatedObject {
  // Wires object, component, clip and track together but neither adds the object to a world nor
  // plays the clip; each test decides when that happens.
  AnimatedObject(AnimationManager* manager, float duration, int loopCount) {
    object.reset(new WorldObject("Mover"));
    Transform start;
    // A scale other than 1 makes it visible if a position clip overwrites the rest of the
    // transform.
    start.setScale(Vector3(2, 2, 2));
    object->setTransform(start);
    // The Ref takes over the reference that comes with a created object, as for the track and the
    // clip below.
    animation.reset(manager->createComponent("Mover:Animation"));
    object->addComponent(animation.get());
    path.reset(manager->createVectorTrack());
    path->createKeyFrame(0.0f, Vector3(0, 0, 0));
    path->createKeyFrame(1.0f, Vector3(1, 0, 0));
    path->createKeyFrame(2.0f, Vector3(1, 1, 0));
    clip.reset(manager->createClip("move"));
    clip->addPositionTrack(path.get(), object.get());
    clip->setDuration(duration);
    clip->setLoopCount(loopCount);
    animation->addClip(clip.get());
  }

  // The clip's target holds the object, which holds the component, which holds the clip: the
  // owner breaks the circle.
  ~AnimatedObject() { animation->removeAllClips(); }

  // The position is copied while the transform lock is held, because in a threaded world the clip
  // may be moving the object at the same time.
  Vector3 position() const {
    object->lockTransform();
    const Vector3 position = object->getTransform().getPosition();
    object->unlockTransform();
    return position;
  }

  // The destructor body runs before these members are released, so the component is still alive
  // when its clips are removed.
  Ref<WorldObject> object;
  Ref<AnimationComponent> animation;
  Ref<AnimationTrack<Vector3>> path;
  Ref<AnimationClip> clip;
};

void expectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class ExplicitAnimationWorld : public ::testing::Test {
 protected:
  // A null renderer and no audio back end: the world needs no window or device, and animation time
  // passes only when a test asks for a frame.
  ExplicitAnimationWorld()
      : m_world(std::make_unique<WorldManager>("AnimationWorldTest", Renderer::RENDER_IMPL_NULL, false,
                                               AudioManager::IMPLEMENTATION_NONE)) {}

  // Null-free use depends on m_world, which is built in the constructor and outlives each test
  // body, including the AnimatedObject inside it.
  AnimationManager* manager() const { return m_world->getAnimationManager(); }
  /// One frame's animation update with a fixed elapsed time.
  void frame(double elapsed) { AnimationManagerTestAccess::update(manager(), elapsed); }

  std::unique_ptr<WorldManager> m_world;
};

}  // namespace

// Follows the clip over both segments and past its end. Frame 6 is 1.5 s, halfway from (1, 0, 0)
// to (1, 1, 0), hence (1, 0.5, 0).
TEST_F(ExplicitAnimationWorld, PositionClipMovesTheObjectThroughItsKeyPositions) {
  AnimatedObject mover(manager(), 2.0f, 1);
  m_world->addWorldObject(mover.object.get());
  mover.animation->playClip("move", true);
  struct Step {
    int frame;
    Vector3 position;
  };
  // 0.25 s per frame: the key positions at frames 4 and 8; then the clip rests at its end.
  const Step steps[] = {{1, {0.25f, 0, 0}}, {2, {0.5f, 0, 0}}, {4, {1, 0, 0}}, {6, {1, 0.5f, 0}},
                        {8, {1, 1, 0}},     {9, {1, 1, 0}},    {12, {1, 1, 0}}};
  // Counts frames across all steps, so each step runs only the frames since the previous one and
  // the clip is never restarted.
  int done = 0;
  for (const Step& step : steps) {
    for (; done < step.frame; ++done) frame(0.25);
    SCOPED_TRACE(step.frame);
    expectNear(mover.position(), step.position);
  }
  EXPECT_EQ(mover.object->getTransform().getScale(), Vector3(2, 2, 2));
  // Twelve frames make 3 s, but local time stops at the duration of 2 s.
  EXPECT_EQ(mover.clip->getLocalTime(), 2.0f);
  EXPECT_FALSE(mover.animation->isRunning());
  m_world->removeWorldObject(mover.object.get());
}

// Runs one whole world frame instead of the animation update alone. The cached world transform
// must show the new position in that same frame; with the order reversed it would lag one frame
// behind.
TEST_F(ExplicitAnimationWorld, WorldFramesApplyTheClipBeforeTheWorldDataUpdate) {
  AnimatedObject mover(manager(), 0.0f, 1);  // no duration: the pose at time 0, once
  // The clip already holds this track, so replacing the key frames changes what it plays.
  mover.path->removeAllKeyFrames();
  mover.path->createKeyFrame(0.0f, Vector3(5, 4, 3));
  m_world->addWorldObject(mover.object.get());
  mover.animation->playClip("move", true);
  m_world->executeFrame();
  expectNear(mover.position(), Vector3(5, 4, 3));
  expectNear(mover.object->getCachedWorldTransform().getPosition(), Vector3(5, 4, 3));
  m_world->removeWorldObject(mover.object.get());
}

// The two frames before the object joins must not use up clip time: the first live frame gives
// 0.25, not 0.75.
TEST_F(ExplicitAnimationWorld, ClipsQueuedOutsideTheWorldStartWhenItGoesLive) {
  AnimatedObject mover(manager(), 2.0f, 1);
  mover.animation->playClip("move", true);
  frame(0.25);
  frame(0.25);
  expectNear(mover.position(), Vector3::ZERO);
  EXPECT_EQ(mover.clip->getLocalTime(), 0.0f);
  m_world->addWorldObject(mover.object.get());
  frame(0.25);
  expectNear(mover.position(), Vector3(0.25f, 0, 0));
  m_world->removeWorldObject(mover.object.get());
}

// Leaving the world stops the clip where it is, and rejoining alone does not start it again.
TEST_F(ExplicitAnimationWorld, ObjectThatLeavesAndRejoinsTheWorldAnimatesAgainWhenPlayed) {
  AnimatedObject mover(manager(), 2.0f, 0);  // endless
  m_world->addWorldObject(mover.object.get());
  mover.animation->playClip("move", true);
  frame(0.25);
  m_world->removeWorldObject(mover.object.get());
  // The position must stay at 0.25 through these frames although the clip is endless.
  frame(0.25);
  frame(0.25);
  expectNear(mover.position(), Vector3(0.25f, 0, 0));
  EXPECT_FALSE(mover.animation->isRunning());
  m_world->addWorldObject(mover.object.get());
  // Passing false continues from the local time reached before, so the next frame gives 0.5; a
  // restart would give 0.25 again.
  mover.animation->playClip("move", false);
  frame(0.25);
  expectNear(mover.position(), Vector3(0.5f, 0, 0));
  m_world->removeWorldObject(mover.object.get());
}

class ThreadedAnimationWorld : public ::testing::Test {
 protected:
  // One world is created for the whole suite and shared by its tests, so each test has to take its
  // objects out again.
  static void SetUpTestSuite() { s_fixture = new OgreTestWorld("AnimationWorldTest"); }
  static void TearDownTestSuite() {
    delete s_fixture;
    s_fixture = nullptr;
  }
  static WorldManager* world() { return s_fixture->world(); }

  static OgreTestWorld* s_fixture;
};

OgreTestWorld* ThreadedAnimationWorld::s_fixture = nullptr;

// With two loops the local time ends at 0.4 s, which wraps to the start of the 0.2 s clip, so the
// object rests at the origin. One loop stays clamped at 0.2 s, where the path gives (0.2, 0, 0).
TEST_F(ThreadedAnimationWorld, ClipPlayedFromAnotherThreadEndsAtItsClampedEndPose) {
  for (int loopCount : {1, 2}) {
    SCOPED_TRACE(loopCount);
    AnimatedObject mover(world()->getAnimationManager(), 0.2f, loopCount);
    world()->addWorldObject(mover.object.get());
    std::thread application([&] { mover.animation->playClip("move", true); });
    // The join waits only for the call to playClip; the clip itself advances on the world's
    // frames.
    application.join();
    // A limit on the wait, so a clip that never ends fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mover.animation->isRunning() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(mover.animation->isRunning());
    // Frame lengths vary here, yet the time is exact because the end is clamped and not the sum of
    // whole frames.
    EXPECT_FLOAT_EQ(mover.clip->getLocalTime(), 0.2f * static_cast<float>(loopCount));
    // Played once it rests at its end (0.2 s on the path); played twice at its start pose.
    expectNear(mover.position(), loopCount == 1 ? mover.path->sample(0.2f) : Vector3::ZERO);
    world()->removeWorldObject(mover.object.get());
  }
}
