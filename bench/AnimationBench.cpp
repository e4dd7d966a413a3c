// AnimationBench - sampling a spline vector track against a hand-written search and Hermite evaluation over the same
// key frames and tangents.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Engine/Animation/AnimationInterpolator.h"
#include "Engine/Animation/AnimationTrack.h"
#include "OVCommon/Vector3.h"

namespace {

using orvane::common::Vector3;
using orvane::engine::AnimationInterpolator;
using orvane::engine::AnimationTrack;

// Keys lie one time unit apart, at 0 to 63.
constexpr int kKeyFrames = 64;
constexpr int kSamples = 1024;

// Key 10, for example, is (3, 1, 10): two components wrap around and the third rises steadily.
Vector3 keyValue(int i) { return Vector3(static_cast<float>(i % 7), static_cast<float>(i % 3), static_cast<float>(i)); }

// Rising times from 0 to 1023 * 63 / 1024, about 62.94, so the last key itself is never sampled.
std::vector<float> sampleTimes() {
  std::vector<float> times;
  for (int i = 0; i < kSamples; ++i) times.push_back(static_cast<float>(i) * (kKeyFrames - 1) / kSamples);
  return times;
}

void BM_SplineTrackSample(benchmark::State& state) {
  auto* interpolator = new AnimationInterpolator;
  auto* track = new AnimationTrack<Vector3>;
  track->setAnimationInterpolator(interpolator);
  track->setInterpolationMode(AnimationInterpolator::MODE_SPLINE);
  for (int i = 0; i < kKeyFrames; ++i) track->createKeyFrame(static_cast<float>(i), keyValue(i));
  const std::vector<float> times = sampleTimes();
  for (auto _ : state)
    for (float time : times) benchmark::DoNotOptimize(track->sample(time));
  // Counts single samples, so both benchmarks report comparable rates.
  state.SetItemsProcessed(state.iterations() * kSamples);
  // Both objects are reference-counted and released this way instead of with delete.
  track->removeReference();
  interpolator->removeReference();
}
BENCHMARK(BM_SplineTrackSample);

/// The same work on plain arrays: binary search, then the Hermite polynomials with central-difference tangents.
void BM_PlainHermiteSample(benchmark::State& state) {
  std::vector<float> keyTimes;
  std::vector<Vector3> values;
  for (int i = 0; i < kKeyFrames; ++i) {
    keyTimes.push_back(static_cast<float>(i));
    values.push_back(keyValue(i));
  }
  // One-sided differences at the ends, half the neighbours' difference between them. At key 7 the
  // first component gives (1 - 6) / 2 = -2.5.
  std::vector<Vector3> tangents(kKeyFrames);
  tangents[0] = values[1] - values[0];
  for (int i = 1; i < kKeyFrames - 1; ++i) tangents[i] = (values[i + 1] - values[i - 1]) * 0.5f;
  tangents[kKeyFrames - 1] = values[kKeyFrames - 1] - values[kKeyFrames - 2];
  const std::vector<float> times = sampleTimes();
  for (auto _ : state)
    for (float time : times) {
      // Finds the first key later than the time: 2.5 gives second = 3 and first = 2. The clamp
      // keeps the index valid from the last key on.
      const size_t second =
          std::min<size_t>(std::upper_bound(keyTimes.begin(), keyTimes.end(), time) - keyTimes.begin(), kKeyFrames - 1);
      const size_t first = second == 0 ? 0 : second - 1;
      const float dt = keyTimes[second] - keyTimes[first];
      // The check avoids a division by zero if two keys share a time.
      const float t = dt > 0.0f ? (time - keyTimes[first]) / dt : 0.0f;
      const float t2 = t * t, t3 = t2 * t;
      // At t = 0.5 the values weigh 0.5 each and the tangents 0.125 and -0.125.
      benchmark::DoNotOptimize(values[first] * (2 * t3 - 3 * t2 + 1) + values[second] * (-2 * t3 + 3 * t2) +
                               tangents[first] * dt * (t3 - 2 * t2 + t) + tangents[second] * dt * (t3 - t2));
    }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_PlainHermiteSample);

}  // namespace
