// Math - scalar constants, tolerances and functions shared by the math types; any thread.
#pragma once

#include <cmath>
#include <limits>

#include "OVCommon/Radian.h"
#include "OVCommon/ScalarConstant.h"

namespace orvane {
namespace common {

class Math {
 public:
  static constexpr ScalarConstant PI{3.14159265358979323846f};
  static constexpr ScalarConstant TWO_PI{2.0f * 3.14159265358979323846f};
  static constexpr ScalarConstant HALF_PI{0.5f * 3.14159265358979323846f};
  /// The library's general tolerance (lengths in metres, times in seconds, ratios).
  static constexpr ScalarConstant EPSILON{1e-6f};
  /// The square root of EPSILON, for quantities that are squares or products of small values.
  static constexpr ScalarConstant SQRT_EPSILON{1e-3f};
  static constexpr ScalarConstant POS_INFINITY{std::numeric_limits<float>::infinity()};
  static constexpr ScalarConstant NEG_INFINITY{-std::numeric_limits<float>::infinity()};
  /// Multiply degrees by fDeg2Rad to get radians, radians by fRad2Deg to get degrees.
  static constexpr ScalarConstant fDeg2Rad{3.14159265358979323846f / 180.0f};
  static constexpr ScalarConstant fRad2Deg{180.0f / 3.14159265358979323846f};

  static float Abs(float value) { return std::fabs(value); }
  static float Pow(float base, float exponent) { return std::pow(base, exponent); }
  static float Sqrt(float value) { return std::sqrt(value); }
  static float Sin(float radians) { return std::sin(radians); }
  static float Sin(const Radian& angle) { return std::sin(angle.valueRadians()); }
  static float Cos(float radians) { return std::cos(radians); }
  static float Cos(const Radian& angle) { return std::cos(angle.valueRadians()); }
  /// acos and asin with the argument clamped to [-1, 1], so rounding just past 1 gives 0 or pi, not NaN.
  static Radian ACos(float value);
  static Radian ASin(float value);

  /// |a - b| <= tolerance.
  static bool floatEqual(float a, float b, float tolerance = EPSILON) { return std::fabs(a - b) <= tolerance; }
  /// A uniformly distributed value between low and high; each thread draws from its own generator.
  static float RangeRandom(float low, float high);
};

}  // namespace common
}  // namespace orvane
