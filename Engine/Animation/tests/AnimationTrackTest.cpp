// AnimationTrack: insertion order, search, sampling in both modes, tangents at ends and loop seams, the key-frame
// limit and sampling from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "Engine/Animation/AnimationInterpolator.h"
#include "Engine/Animation/AnimationTrack.h"
#include "Engine/Animation/KeyFrame.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::common::Quaternion;
using orvane::common::Vector3;
using orvane::engine::AnimationInterpolator;
using orvane::engine::AnimationTrack;
using orvane::engine::KeyFrame;
using orvane::testing::LogCapture;
using orvane::testing::Ref;

namespace {

using FloatTrack = AnimationTrack<float>;
using VectorTrack = AnimationTrack<Vector3>;
using QuaternionTrack = AnimationTrack<Quaternion>;

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One NaN or infinite component is enough to fail the whole vector.
bool isFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// A vector track in spline mode over x values at times 0, 1, 2, ...
Ref<VectorTrack> splineTrack(std::initializer_list<float> xs) {
  // Ref takes over the reference a new object starts with, so the helper hands its caller a track
  // without an extra count.
  Ref<VectorTrack> track(new VectorTrack);
  track->setInterpolationMode(AnimationInterpolator::MODE_SPLINE);
  float time = 0.0f;
  // The post-increment places the first key frame at time 0, so the index of a value in xs is also
  // its time in seconds.
  for (float x : xs) track->createKeyFrame(time++, Vector3(x, 0, 0));
  return track;
}

/// Counts the calls that reach it and answers with the base formulas.
class CountingInterpolator : public AnimationInterpolator {
 public:
  using AnimationInterpolator::linear;
  // AnimationInterpolator
  float linear(float t, float a, float b) const override {
    // Counted before delegating, so the result stays that of the base formula and can be compared
    // exactly with a track that has no interpolator.
    ++calls;
    return AnimationInterpolator::linear(t, a, b);
  }
  // Only the Vector3 overload is counted here, which is the one a vector track in spline mode
  // reaches when it samples a value.
  Vector3 spline(float t, const Vector3& p1, const Vector3& p2, const Vector3& t1, const Vector3& t2) const override {
    ++calls;
    return AnimationInterpolator::spline(t, p1, p2, t1, t2);
  }
  // Mutable because the overrides are const, and atomic so that the count stays exact if samples
  // come from several threads.
  mutable std::atomic<int> calls{0};
};

}  // namespace

// Key frames go in as 2, 0, 1, 1 and must read back as 0, first, second, 2. The second half
// follows the reference counts: the track holds one reference per key frame and gives it back on
// removal.
TEST(AnimationTrack, KeyFramesAreKeptInTimeOrderAndEqualTimesLandAfter) {
  FloatTrack track;
  // Each new key frame starts with one reference that belongs to the test, which keeps the
  // pointers usable after the track lets go and is released at the end.
  auto* first = new KeyFrame<float>(1.0f, 10.0f);
  auto* second = new KeyFrame<float>(1.0f, 20.0f);
  track.createKeyFrame(2.0f, 2.0f);
  track.createKeyFrame(0.0f, 0.0f);
  track.addKeyFrame(first);
  track.addKeyFrame(second);
  ASSERT_EQ(track.getNumKeyFrames(), 4u);
  EXPECT_EQ(track.getKeyFrame(0)->getTime(), 0.0f);
  EXPECT_EQ(track.getKeyFrame(1), first);
  EXPECT_EQ(track.getKeyFrame(2), second);
  EXPECT_EQ(track.getKeyFrame(3)->getTime(), 2.0f);
  // One reference from new and one from the track.
  EXPECT_EQ(first->getReferenceCount(), 2);
  track.removeKeyFrame(first);
  EXPECT_EQ(first->getReferenceCount(), 1);
  // The count must stay at 1 here: a second release would delete an object the test still uses.
  track.removeKeyFrame(first);  // not held any more: nothing changes
  EXPECT_EQ(track.getNumKeyFrames(), 3u);
  // Index 0 is the key frame at time 0, so second moves to the front, followed by the one at time
  // 2.
  track.removeKeyFrameAtIndex(0);
  EXPECT_EQ(track.getKeyFrame(0), second);
  first->removeReference();
  second->removeReference();
}

// An empty track has nothing to interpolate, so it answers with the default of its value type
// instead of reading a key frame.
TEST(AnimationTrack, DefaultKeyFramesAndEmptyTracksGiveTheTypesDefault) {
  EXPECT_EQ(KeyFrame<Quaternion>().getData(), Quaternion::IDENTITY);
  EXPECT_EQ(KeyFrame<Vector3>().getData(), Vector3::ZERO);
  EXPECT_EQ(KeyFrame<float>().getTime(), 0.0f);
  EXPECT_EQ(FloatTrack().sample(1.0f), 0.0f);
  EXPECT_EQ(FloatTrack().sampleTangent(1.0f), 0.0f);
  EXPECT_EQ(VectorTrack().sample(1.0f), Vector3::ZERO);
  EXPECT_EQ(QuaternionTrack().sample(1.0f), Quaternion::IDENTITY);
  // The rate of an empty quaternion track is all zeros, unlike its value, which is the identity:
  // no change per second is zero in each component.
  EXPECT_EQ(QuaternionTrack().sampleTangent(1.0f), Quaternion::ZERO);
  VectorTrack spline;
  spline.setInterpolationMode(AnimationInterpolator::MODE_SPLINE);
  EXPECT_EQ(spline.sample(1.0f), Vector3::ZERO);
  EXPECT_EQ(spline.sampleTangent(1.0f), Vector3::ZERO);
}

// With a single key frame there is no segment to divide by, so each time before, at and after it
// must give the key value and a zero rate, whatever the mode.
TEST(AnimationTrack, OneKeyFrameIsConstantWithZeroRate) {
  FloatTrack floats;
  floats.createKeyFrame(1.0f, 4.0f);
  VectorTrack vectors;
  vectors.createKeyFrame(1.0f, Vector3(1, 2, 3));
  // Components are in the order w, x, y, z. The value differs from the identity, so a track that
  // fell back to its default would be noticed.
  const Quaternion turn(0.0f, 0.0f, 1.0f, 0.0f);
  QuaternionTrack quaternions;
  quaternions.createKeyFrame(1.0f, turn);
  for (auto mode : {AnimationInterpolator::MODE_LINEAR, AnimationInterpolator::MODE_SPLINE}) {
    floats.setInterpolationMode(mode);
    vectors.setInterpolationMode(mode);
    quaternions.setInterpolationMode(mode);
    for (float time : {-5.0f, 1.0f, 7.0f}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " time " << time);
      EXPECT_EQ(floats.sample(time), 4.0f);
      EXPECT_EQ(floats.sampleTangent(time), 0.0f);
      EXPECT_EQ(vectors.sample(time), Vector3(1, 2, 3));
      EXPECT_EQ(vectors.sampleTangent(time), Vector3::ZERO);
      EXPECT_EQ(quaternions.sample(time), turn);
      EXPECT_EQ(quaternions.sampleTangent(time), Quaternion::ZERO);
    }
  }
}

// The slope is 10 over 2 s, so 5 per second inside the segment: at 0.5 s the value is 0.5 / 2 * 10
// = 2.5. Spline mode changes nothing for floats.
TEST(AnimationTrack, FloatTrackSamplesLinearlyInEitherMode) {
  FloatTrack track;
  track.createKeyFrame(0.0f, 0.0f);
  track.createKeyFrame(2.0f, 10.0f);
  struct Case {
    float time, value, rate;
  };
  // NUM_MODES is no real mode and stands for an out-of-range value, which must sample linearly as
  // well.
  for (auto mode :
       {AnimationInterpolator::MODE_LINEAR, AnimationInterpolator::MODE_SPLINE, AnimationInterpolator::NUM_MODES}) {
    track.setInterpolationMode(mode);
    // Exactly on the first or last key frame the linear rate is already 0, as it is outside them;
    // only times strictly inside the segment report 5.
    for (const Case& c : {Case{0.5f, 2.5f, 5.0f}, Case{-1.0f, 0.0f, 0.0f}, Case{2.0f, 10.0f, 0.0f},
                          Case{0.0f, 0.0f, 0.0f}, Case{3.0f, 10.0f, 0.0f}, Case{1.5f, 7.5f, 5.0f}}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " time " << c.time);
      EXPECT_FLOAT_EQ(track.sample(c.time), c.value);
      EXPECT_FLOAT_EQ(track.sampleTangent(c.time), c.rate);
    }
  }
}

TEST(AnimationTrack, VectorTrackSamples) {
  struct Case {
    AnimationInterpolator::Mode mode;
    float time;
    Vector3 value;
    Vector3 rate;
  };
  // The segments have different lengths on purpose. The second rises by 2 in y over 2 s, so its
  // rate is 1 per second and time 2 lies at its middle, (1, 1, 0).
  VectorTrack track;
  track.createKeyFrame(0.0f, Vector3(0, 0, 0));
  track.createKeyFrame(1.0f, Vector3(1, 0, 0));
  track.createKeyFrame(3.0f, Vector3(1, 2, 0));
  for (const Case& c : {
           Case{AnimationInterpolator::MODE_LINEAR, 0.5f, {0.5f, 0, 0}, {1, 0, 0}},
           Case{AnimationInterpolator::MODE_LINEAR, 2.0f, {1, 1, 0}, {0, 1, 0}},
           Case{AnimationInterpolator::MODE_LINEAR, -1.0f, {0, 0, 0}, {0, 0, 0}},  // no cached tangent: zero
           Case{AnimationInterpolator::MODE_LINEAR, 9.0f, {1, 2, 0}, {0, 0, 0}},
           Case{AnimationInterpolator::MODE_NONE, 2.0f, {1, 1, 0}, {0, 1, 0}},
       }) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " time " << c.time);
    // The mode changes on a track that has already been sampled, so each case also shows that the
    // switch takes effect at the next sample. MODE_NONE gives the linear results.
    track.setInterpolationMode(c.mode);
    expectNear(track.sample(c.time), c.value);
    expectNear(track.sampleTangent(c.time), c.rate);
  }
}

// Both key frames are ends, so both tangents are the one-sided slope (1 - 0) / 1 = 1, and a spline
// whose tangents equal its slope is a straight line.
TEST(AnimationTrack, TwoKeyFrameSplineIsTheStraightSegment) {
  Ref<VectorTrack> track = splineTrack({0.0f, 1.0f});
  expectNear(track->sample(0.5f), Vector3(0.5f, 0, 0));
  expectNear(track->sampleTangent(0.5f), Vector3(1, 0, 0));
  // Unlike in linear mode, the rate on an end key frame is its tangent and not zero.
  expectNear(track->sampleTangent(0.0f), Vector3(1, 0, 0));
  expectNear(track->sampleTangent(1.0f), Vector3(1, 0, 0));
}

// Inner tangents are central differences. When the first and last values are equal the ends are
// treated as one point of a loop: for 0, 1, 2, 0 both become (1 - 2) / 2 = -0.5. For 0, 1, 2, 5
// the ends stay one-sided, 1 - 0 = 1 and 5 - 2 = 3, and the third key frame gets (5 - 1) / 2 = 2.
TEST(AnimationTrack, SplineTangentsAtTheEndsAndAcrossALoopSeam) {
  struct Case {
    std::vector<float> xs;
    std::vector<float> tangents;
  };
  for (const Case& c : {Case{{0, 1, 2, 0}, {-0.5f, 1, -0.5f, -0.5f}}, Case{{0, 1, 2, 5}, {1, 1, 2, 3}}}) {
    Ref<VectorTrack> track(new VectorTrack);
    track->setInterpolationMode(AnimationInterpolator::MODE_SPLINE);
    // Key frames are 1 s apart, so differences per segment and per second are the same numbers
    // here; the next test separates them.
    for (size_t i = 0; i < c.xs.size(); ++i) track->createKeyFrame(static_cast<float>(i), Vector3(c.xs[i], 0, 0));
    for (size_t i = 0; i < c.tangents.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "last " << c.xs.back() << " key frame " << i);
      expectNear(track->sampleTangent(static_cast<float>(i)), Vector3(c.tangents[i], 0, 0));
    }
    // Outside the key frames the end tangents hold.
    expectNear(track->sampleTangent(-1.0f), Vector3(c.tangents.front(), 0, 0));
    expectNear(track->sampleTangent(10.0f), Vector3(c.tangents.back(), 0, 0));
  }
}

TEST(AnimationTrack, SplineSegmentsUsePerSecondTangentsScaledToTheSegment) {
  // Key frames 2 s apart: tangents 0.5, 0.5 per second become 1 per segment, a straight line.
  VectorTrack track;
  track.setInterpolationMode(AnimationInterpolator::MODE_SPLINE);
  track.createKeyFrame(0.0f, Vector3(0, 0, 0));
  track.createKeyFrame(2.0f, Vector3(1, 0, 0));
  // Time 0.5 is a quarter of the 2 s segment, hence 0.25. Unscaled tangents of 0.5 would bend the
  // curve away from the line.
  expectNear(track.sample(0.5f), Vector3(0.25f, 0, 0));
  // The rate is turned back into units per second: 1 per segment over 2 s is 0.5.
  expectNear(track.sampleTangent(0.5f), Vector3(0.5f, 0, 0));
  expectNear(track.sampleTangent(1.0f), Vector3(0.5f, 0, 0));
}

// Central differences at the two middle key frames would be (2 - 0) / 2 = 1 and (5 - 2) / 2 = 1.5,
// and the curve between them would leave 2. The segment must hold 2 exactly, so the comparison has
// no tolerance.
TEST(AnimationTrack, EqualNeighbourValuesDoNotOvershoot) {
  Ref<VectorTrack> track = splineTrack({0, 2, 2, 5});
  for (float time : {1.0f, 1.1f, 1.5f, 1.9f, 2.0f}) EXPECT_EQ(track->sample(time), Vector3(2, 0, 0)) << time;
  EXPECT_GT(track->sample(0.9f).x, 1.5f);  // the curve around them still bends
}

// The middle one of the three key frames at time 1 has neighbours with values 1 and 3 but no time
// between them, so an unguarded difference would be 2 / 0. That infinity would spread into the
// samples of the segments around it.
TEST(AnimationTrack, KeyFramesSharingATimeGiveZeroTangentsNotNaN) {
  VectorTrack track;
  track.setInterpolationMode(AnimationInterpolator::MODE_SPLINE);
  track.createKeyFrame(0.0f, Vector3(0, 0, 0));
  track.createKeyFrame(1.0f, Vector3(1, 0, 0));
  track.createKeyFrame(1.0f, Vector3(2, 0, 0));
  track.createKeyFrame(1.0f, Vector3(3, 0, 0));
  track.createKeyFrame(2.0f, Vector3(4, 0, 0));
  // The times cover both outsides, the key times and the two segments of non-zero length that
  // touch the shared time.
  for (float time : {-1.0f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f}) {
    SCOPED_TRACE(time);
    EXPECT_TRUE(isFinite(track.sample(time)));
    EXPECT_TRUE(isFinite(track.sampleTangent(time)));
  }
  // Key frame 2 sits between two key frames of its own time.
  expectNear(track.sampleTangent(1.0f), Vector3::ZERO);
}

TEST(AnimationTrack, QuaternionTrackSlerpsTheLongWayAndRatesAreComponentWise) {
  QuaternionTrack track;
  track.setInterpolationMode(AnimationInterpolator::MODE_SPLINE);  // treated as linear
  // Its dot product with the identity is negative, about -0.707, so the two lie 135 degrees apart
  // as four-component vectors. Negating one of them would give the short way of 45 degrees.
  const Quaternion b(-0.70710678f, 0.0f, 0.0f, -0.70710678f);
  track.createKeyFrame(0.0f, Quaternion::IDENTITY);
  track.createKeyFrame(2.0f, b);
  const Quaternion half = track.sample(1.0f);
  // Halfway is 67.5 degrees: w = cos 67.5 = 0.3827 and z = -sin 67.5 = -0.9239. The short way
  // would give a w of 0.9239 instead.
  EXPECT_NEAR(half.w, 0.38268343f, 1e-5f);
  EXPECT_NEAR(half.z, -0.92387953f, 1e-5f);
  const Quaternion rate = track.sampleTangent(1.0f);
  // The rate is the plain difference of the components over the 2 s between key frames, here about
  // -0.854 for w. It is neither an angular velocity nor a unit quaternion.
  EXPECT_NEAR(rate.w, (b.w - 1.0f) / 2.0f, 1e-6f);
  EXPECT_NEAR(rate.z, b.z / 2.0f, 1e-6f);
}

TEST(AnimationTrack, RemovingAKeyFrameRecomputesTheTangents) {
  Ref<VectorTrack> track = splineTrack({0, 1, 2, 5});
  // Sampled before the removal, so that tangents already worked out for four key frames would show
  // up below if they were kept.
  expectNear(track->sampleTangent(3.0f), Vector3(3, 0, 0));
  track->removeKeyFrameAtIndex(3);  // now 0, 1, 2
  // As an end the key frame now has the one-sided tangent 2 - 1 = 1; the old central one was (5 -
  // 1) / 2 = 2.
  expectNear(track->sampleTangent(2.0f), Vector3(1, 0, 0));
  track->removeAllKeyFrames();
  track->createKeyFrame(0.0f, Vector3(7, 0, 0));  // one key frame: no tangents survive from before
  expectNear(track->sampleTangent(0.0f), Vector3::ZERO);
}

// The same path is sampled with an interpolator and without one. Results are compared exactly,
// since both ways must run the same formulas.
TEST(AnimationTrack, InterpolatesThroughItsInterpolatorAndAloneWithTheSameResults) {
  Ref<CountingInterpolator> counting(new CountingInterpolator);
  Ref<VectorTrack> withInterpolator = splineTrack({0, 1, 3, 2});
  Ref<VectorTrack> alone = splineTrack({0, 1, 3, 2});
  withInterpolator->setAnimationInterpolator(counting.get());
  // One reference is the test's, the other the track's.
  EXPECT_EQ(counting->getReferenceCount(), 2);
  withInterpolator->setAnimationInterpolator(nullptr);  // ignored: the track keeps the counting one
  EXPECT_EQ(counting->getReferenceCount(), 2);
  for (float time : {0.25f, 1.5f, 2.75f}) {
    EXPECT_EQ(withInterpolator->sample(time), alone->sample(time)) << time;
    EXPECT_EQ(withInterpolator->sampleTangent(time), alone->sampleTangent(time)) << time;
  }
  // Three value samples make three calls; the three tangent samples leave the count unchanged.
  EXPECT_EQ(counting->calls, 3);
  FloatTrack floats;
  floats.createKeyFrame(0.0f, 0.0f);
  floats.createKeyFrame(1.0f, 1.0f);
  // The interpolator is shared by two tracks of different types, and the float track goes through
  // the linear override.
  floats.setAnimationInterpolator(counting.get());
  EXPECT_FLOAT_EQ(floats.sample(0.5f), 0.5f);
  EXPECT_EQ(counting->calls, 4);
  // Three references are held before this: the test's and one for each track.
  withInterpolator.reset();
  EXPECT_EQ(counting->getReferenceCount(), 2);  // the float track's reference remains
}

TEST(AnimationTrack, RefusesKeyFramesBeyondItsSixteenBitCount) {
  LogCapture capture;
  FloatTrack track;
  // Key times run from 0 to 65534 and fill the track to its limit; reaching the limit exactly must
  // not log anything.
  for (unsigned i = 0; i < FloatTrack::MAX_KEY_FRAMES; ++i) track.createKeyFrame(static_cast<float>(i), 1.0f);
  ASSERT_EQ(track.getNumKeyFrames(), 65535u);
  EXPECT_FALSE(capture.contains("AnimationTrack::addKeyFrame"));
  // Its time lies before all the others, so if it were accepted it would become the first key
  // frame and sampling at -1 would give 99.
  auto* extra = new KeyFrame<float>(-1.0f, 99.0f);
  track.addKeyFrame(extra);
  EXPECT_EQ(track.getNumKeyFrames(), 65535u);
  // A refused key frame gains no reference, so the caller's own is the only one left to release.
  EXPECT_EQ(extra->getReferenceCount(), 1);
  EXPECT_EQ(track.sample(-1.0f), 1.0f);
  EXPECT_TRUE(capture.contains("AnimationTrack::addKeyFrame: a track holds at most 65535 key frames"));
  extra->removeReference();
  EXPECT_EQ(track.sample(65534.0f), 1.0f);
}

TEST(AnimationTrack, ThreadsSamplingOneSplineTrackShareOneTangentCache) {
  // A path sampled by its owner while a clip samples it on the render thread.
  for (int round = 0; round < 20; ++round) {
    // A fresh track each round, so its tangents have not been asked for when the threads start and
    // the first use is contested again.
    Ref<VectorTrack> track = splineTrack({0, 1, 3, 2, 0});
    // Computed on a separate track: sampling the shared one here would prepare its tangents before
    // the threads arrive.
    const Vector3 expected = splineTrack({0, 1, 3, 2, 0})->sample(1.5f);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    // The threads spin until go is set, which brings their first samples close together instead of
    // spreading them over the thread start-up.
    for (int i = 0; i < 4; ++i)
      threads.emplace_back([&] {
        while (!go) std::this_thread::yield();
        if (track->sample(1.5f) != expected) ++wrong;
      });
    go = true;
    // Joining comes before reading wrong and before the track is released, both of which the
    // threads use by reference.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
  }
}
