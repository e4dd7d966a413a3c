// AnimationClip, AnimationPose, AnimationBinding and the five targets: clock, bindings, sampling order and what each
// target writes.
#include <gtest/gtest.h>

#include <atomic>

#include "Engine/Animation/AnimationAlphaTarget.h"
#include "Engine/Animation/AnimationBinding.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimationColorTarget.h"
#include "Engine/Animation/AnimationPose.h"
#include "Engine/Animation/AnimationTrack.h"
#include "Engine/Animation/tests/AnimationTestAccess.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Error.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::common::Quaternion;
using orvane::common::Transform;
using orvane::common::Vector3;
using orvane::common::Vector4;
using orvane::engine::AnimationAlphaTarget;
using orvane::engine::AnimationBinding;
using orvane::engine::AnimationClip;
using orvane::engine::AnimationColorTarget;
using orvane::engine::AnimationPose;
using orvane::engine::AnimationTarget;
using orvane::engine::AnimationTrack;
using orvane::engine::AudioManager;
using orvane::engine::Renderer;
using orvane::engine::RenderPass;
using orvane::engine::WorldManager;
using orvane::engine::WorldObject;
using orvane::testing::RecordingTarget;
using orvane::testing::Ref;

namespace {

// Builds clips from tracks with a few keys and checks what reaches the targets. Data goes from a
// track through a binding into the clip; sampling the clip at a time yields a pose holding target
// and value pairs, and the targets are written when the pose's updateTargets runs. Objects are
// reference counted and start with one reference, which Ref takes over, so the counts checked here
// are the test's own reference plus one for each other holder.
template <class T>
Ref<AnimationTrack<T>> track(std::initializer_list<std::pair<float, T>> keys) {
  Ref<AnimationTrack<T>> result(new AnimationTrack<T>);
  for (const auto& key : keys) result->createKeyFrame(key.first, key.second);
  return result;
}

/// Counts its destruction.
class MortalTarget : public AnimationTarget<float> {
 public:
  // deaths is written from the destructor, so the counter has to outlive the target.
  explicit MortalTarget(std::atomic<int>* deaths) : m_deaths(deaths) {}
  ~MortalTarget() override { ++*m_deaths; }

 private:
  std::atomic<int>* m_deaths;
};

}  // namespace

TEST(AnimationClip, NewClipHasItsDefaultClockAndAnEmptyPose) {
  Ref<AnimationClip> clip(new AnimationClip("walk"));
  EXPECT_STREQ(clip->getName(), "walk");
  EXPECT_EQ(clip->getLocalTime(), 0.0f);
  EXPECT_EQ(clip->getSpeed(), 1.0f);
  EXPECT_EQ(clip->getDuration(), 0.0f);
  EXPECT_EQ(clip->getLoopCount(), 1);
  EXPECT_EQ(clip->getNumFloatTracks() + clip->getNumVectorTracks() + clip->getNumQuaternionTracks(), 0u);
  // A clip without tracks still returns a pose, which the caller must release; updating its empty
  // lists is allowed and does nothing.
  Ref<AnimationPose> pose(clip->sample(1.0f));
  EXPECT_EQ(pose->getNumFloatSamples() + pose->getNumVectorSamples() + pose->getNumQuaternionSamples(), 0u);
  pose->updateTargets();
}

TEST(AnimationClip, AddTimeMovesByTheSpeed) {
  struct Case {
    float speed, seconds, expected;
  };
  // The local time moves by speed times seconds, e.g. -1 * 0.5 = -0.5. The clip does not clamp
  // this, although -0.5 lies before its start and its duration is 0.
  for (const Case& c : {Case{2.0f, 0.5f, 1.0f}, Case{-1.0f, 0.5f, -0.5f}, Case{0.0f, 3.0f, 0.0f}}) {
    Ref<AnimationClip> clip(new AnimationClip("c"));
    clip->setSpeed(c.speed);
    clip->addTime(c.seconds);
    EXPECT_FLOAT_EQ(clip->getLocalTime(), c.expected) << c.speed;
  }
}

TEST(AnimationClip, PositionTrackChangesOnlyThePosition) {
  Ref<WorldObject> object(new WorldObject("box"));
  // Scale, orientation and velocity get values that differ from the position track's, so a target
  // that stored a whole new transform instead of changing one part would be noticed.
  Transform start;
  start.setScale(Vector3(2, 2, 2));
  start.setOrientation(Quaternion(0.0f, 0.0f, 1.0f, 0.0f));
  start.setLinearVelocity(Vector3(0, 0, 9));
  object->setTransform(start);
  Ref<AnimationClip> clip(new AnimationClip("move"));
  auto positions = track<Vector3>({{0.0f, Vector3(0, 0, 0)}, {2.0f, Vector3(4, 2, 0)}});
  clip->addPositionTrack(positions.get(), object.get());
  Ref<AnimationPose> pose(clip->sample(0.5f));
  pose->updateTargets();
  const Transform& now = object->getTransform();
  // The expected position comes from the track itself, so the exact comparison does not depend on
  // how the track interpolates between its keys.
  EXPECT_EQ(now.getPosition(), positions->sample(0.5f));
  EXPECT_EQ(now.getScale(), start.getScale());
  EXPECT_EQ(now.getOrientation(), start.getOrientation());
  EXPECT_EQ(now.getLinearVelocity(), start.getLinearVelocity());
}

TEST(AnimationClip, PositionScaleAndOrientationOfOneObjectAllEndUpSet) {
  Ref<WorldObject> object(new WorldObject("box"));
  Ref<AnimationClip> clip(new AnimationClip("all"));
  const Quaternion turn(0.0f, 1.0f, 0.0f, 0.0f);
  auto positions = track<Vector3>({{0.0f, Vector3(1, 2, 3)}});
  auto scales = track<Vector3>({{0.0f, Vector3(3, 3, 3)}});
  auto orientations = track<Quaternion>({{0.0f, turn}});
  // All three bindings write the same object one after the other. Each must start from the
  // transform the previous one stored; a stale copy would undo an earlier part.
  clip->addOrientationTrack(orientations.get(), object.get());
  clip->addScaleTrack(scales.get(), object.get());
  clip->addPositionTrack(positions.get(), object.get());
  Ref<AnimationPose> pose(clip->sample(0.0f));
  pose->updateTargets();
  EXPECT_EQ(object->getTransform().getPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(object->getTransform().getScale(), Vector3(3, 3, 3));
  EXPECT_EQ(object->getTransform().getOrientation(), turn);
}

TEST(AnimationClip, PassTargetsChangeOnlyTheirPartOfTheDiffuseColour) {
  // Render elements live under a world's render manager.
  WorldManager world("AnimationClipTest", Renderer::RENDER_IMPL_NULL, false, AudioManager::IMPLEMENTATION_NONE);
  // The Ref takes over the returned reference. The count of 1 at the end shows that the render
  // manager holds no counted reference of its own.
  Ref<RenderPass> pass(world.getRenderManager()->createRenderPass("pass"));
  pass->setDiffuseColor(1.0f, 0.5f, 0.25f, 1.0f);
  Ref<AnimationAlphaTarget> alpha(new AnimationAlphaTarget(pass.get()));
  Ref<AnimationColorTarget> color(new AnimationColorTarget(pass.get()));
  // One reference is the test's, and each of the two targets holds one, so a pass cannot go away
  // under a target.
  EXPECT_EQ(pass->getReferenceCount(), 3);
  // Alpha is the fourth component; the other three must keep the values set above.
  alpha->update(0.3f);
  EXPECT_EQ(pass->getDiffuseColor(), Vector4(1.0f, 0.5f, 0.25f, 0.3f));
  // The colour target replaces the first three components and has to leave the 0.3 just written by
  // the alpha target.
  color->update(Vector3(0, 1, 0));
  EXPECT_EQ(pass->getDiffuseColor(), Vector4(0.0f, 1.0f, 0.0f, 0.3f));
  alpha.reset();
  color.reset();
  EXPECT_EQ(pass->getReferenceCount(), 1);
}

TEST(AnimationClip, NullRenderPassIsReportedInTheDebugConfiguration) {
#if defined(ORVANE_CHECKS)
  // The capture has to exist before the constructors run, otherwise their message would not be
  // recorded.
  orvane::testing::LogCapture capture;
  EXPECT_THROW(AnimationAlphaTarget target(nullptr), orvane::common::AssertionFailure);
  EXPECT_THROW(AnimationColorTarget target(nullptr), orvane::common::AssertionFailure);
  EXPECT_TRUE(capture.contains("The RenderPass is NULL."));
#else
  GTEST_SKIP() << "checks are compiled out of this configuration";
#endif
}

TEST(AnimationClip, BindingsAreSampledInListOrderFloatsVectorsThenQuaternions) {
  // The targets keep a plain pointer to this log, so it is declared before them and destroyed
  // after them.
  RecordingTarget<float>::Log floatLog;
  Ref<RecordingTarget<float>> first(new RecordingTarget<float>("first", &floatLog));
  Ref<RecordingTarget<float>> second(new RecordingTarget<float>("second", &floatLog));
  Ref<RecordingTarget<Vector3>> vector(new RecordingTarget<Vector3>);
  Ref<RecordingTarget<Quaternion>> quaternion(new RecordingTarget<Quaternion>);
  auto one = track<float>({{0.0f, 1.0f}});
  auto two = track<float>({{0.0f, 2.0f}});
  auto vectors = track<Vector3>({{0.0f, Vector3(0, 0, 0)}, {1.0f, Vector3(2, 0, 0)}});
  auto quaternions = track<Quaternion>({{0.0f, Quaternion::IDENTITY}});
  Ref<AnimationClip> clip(new AnimationClip("c"));
  // The second target is bound first on purpose: the insertion at index 0 then gives the order
  // one, two, which differs from the order of the calls.
  clip->addFloatTrack(two.get(), second.get());
  clip->addFloatTrack(one.get(), first.get(), 0);  // index 0 goes before
  clip->addVectorTrack(vectors.get(), vector.get());
  clip->addQuaternionTrack(quaternions.get(), quaternion.get());
  EXPECT_EQ(clip->getFloatTrack(0), one.get());
  EXPECT_EQ(clip->getFloatTrack(1), two.get());

  Ref<AnimationPose> pose(clip->sample(0.5f));
  ASSERT_EQ(pose->getNumFloatSamples(), 2u);
  // The pose stores targets by base class pointer, and make_pair deduces its types, so the cast is
  // needed for the pairs to compare.
  EXPECT_EQ(pose->getFloatSample(0), std::make_pair(static_cast<AnimationTarget<float>*>(first.get()), 1.0f));
  // Time 0.5 is halfway between the keys at 0 and 1, so x is 0 + 0.5 * 2 = 1.
  EXPECT_EQ(pose->getVectorSample(0).second, Vector3(1, 0, 0));
  EXPECT_EQ(pose->getNumQuaternionSamples(), 1u);
  pose->updateTargets();
  ASSERT_EQ(floatLog.size(), 2u);
  EXPECT_EQ(floatLog[0].first, "first");
  EXPECT_EQ(floatLog[1].first, "second");
  EXPECT_EQ(vector->last(), Vector3(1, 0, 0));
  EXPECT_EQ(quaternion->count(), 1u);

  // Removing by index closes the gap: track two moves from index 1 to index 0.
  clip->removeFloatTrackAtIndex(0);
  EXPECT_EQ(clip->getNumFloatTracks(), 1u);
  EXPECT_EQ(clip->getFloatTrack(0), two.get());
  clip->removeAllFloatTracks();
  clip->removeAllVectorTracks();
  clip->removeAllQuaternionTracks();
  // The pose is still alive here, yet only the test's reference is left. A pose therefore holds
  // targets and sampled values but not the tracks.
  EXPECT_EQ(one->getReferenceCount(), 1);
  EXPECT_EQ(vectors->getReferenceCount(), 1);
}

TEST(AnimationClip, PoseKeepsItsTargetsAliveAfterItsClipIsReleased) {
  std::atomic<int> deaths{0};
  // Plain pointers are used here so that the test decides exactly when each reference is given up.
  auto* target = new MortalTarget(&deaths);
  auto values = track<float>({{0.0f, 5.0f}});
  auto* clip = new AnimationClip("c");
  clip->addFloatTrack(values.get(), target);
  // The test's reference goes; the clip's binding now keeps the target alive.
  target->removeReference();
  AnimationPose* pose = clip->sample(0.0f);
  // This destroys the clip and its binding, so from here on the pose's own reference is what keeps
  // the target for updateTargets.
  clip->removeReference();
  EXPECT_EQ(deaths, 0);
  pose->updateTargets();
  pose->removeReference();
  EXPECT_EQ(deaths, 1);
}

TEST(AnimationClip, BindingIgnoresNullReplacements) {
  auto first = track<float>({{0.0f, 1.0f}});
  auto second = track<float>({{0.0f, 2.0f}});
  Ref<RecordingTarget<float>> target(new RecordingTarget<float>);
  Ref<AnimationBinding<float>> binding(new AnimationBinding<float>(first.get(), target.get()));
  // A null argument leaves the current track or target in place, so a binding that was given both
  // cannot lose them through its setters.
  binding->setAnimationTrack(nullptr);
  binding->setAnimationTarget(nullptr);
  EXPECT_EQ(binding->getAnimationTrack(), first.get());
  EXPECT_EQ(binding->getAnimationTarget(), target.get());
  // Replacing releases the old track and takes a reference on the new one: first drops to 1,
  // second rises to 2.
  binding->setAnimationTrack(second.get());
  EXPECT_EQ(first->getReferenceCount(), 1);
  EXPECT_EQ(second->getReferenceCount(), 2);
  binding.reset();
  EXPECT_EQ(second->getReferenceCount(), 1);
  EXPECT_EQ(target->getReferenceCount(), 1);
  // A binding built without arguments does start with a null track, so code reading a binding has
  // to expect null.
  Ref<AnimationBinding<float>> empty(new AnimationBinding<float>);
  EXPECT_EQ(empty->getAnimationTrack(), nullptr);
}
