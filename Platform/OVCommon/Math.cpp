// Math - scalar functions that need more than a line; any thread.
#include "OVCommon/Math.h"

#include <algorithm>
#include <random>

namespace orvane {
namespace common {

Radian Math::ACos(float value) { return Radian(std::acos(std::clamp(value, -1.0f, 1.0f))); }

Radian Math::ASin(float value) { return Radian(std::asin(std::clamp(value, -1.0f, 1.0f))); }

float Math::RangeRandom(float low, float high) {
  // One generator per thread: no lock, and no thread disturbs another's sequence.
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_real_distribution<float> distribution(0.0f, 1.0f);
  return low + (high - low) * distribution(generator);
}

}  // namespace common
}  // namespace orvane
