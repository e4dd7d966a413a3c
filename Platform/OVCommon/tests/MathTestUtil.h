// MathTestUtil - tolerance comparisons of the math types for the tests; test thread.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "OVCommon/Matrix4.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/StringUtil.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace testing {

// An absolute limit for each component, not scaled with the size of the values. Tests that chain
// several operations pass a looser one, such as 1e-4f.
constexpr float kTolerance = 1e-5f;

// Compares component by component rather than by distance, so each of x, y and z may be off by the
// full tolerance. The result carries both values as text, which EXPECT_TRUE prints on failure.
inline ::testing::AssertionResult near(const common::Vector3& actual, const common::Vector3& expected,
                                       float tolerance = kTolerance) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << common::StringUtil::toString(actual) << " is not "
                                       << common::StringUtil::toString(expected);
}

// The sign counts here: q and -q are far apart although they rotate alike. Use sameRotation where
// either sign will do.
inline ::testing::AssertionResult near(const common::Quaternion& actual, const common::Quaternion& expected,
                                       float tolerance = kTolerance) {
  const common::Quaternion d = actual - expected;
  if (std::fabs(d.w) <= tolerance && std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance &&
      std::fabs(d.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << common::StringUtil::toString(actual) << " is not "
                                       << common::StringUtil::toString(expected);
}

/// The same rotation: q or -q.
inline ::testing::AssertionResult sameRotation(const common::Quaternion& actual, const common::Quaternion& expected,
                                               float tolerance = kTolerance) {
  // Negating the expected value covers the second sign; the whole quaternion has to match one of
  // the two, not a mixture of both.
  if (near(actual, expected, tolerance) || near(actual, -expected, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << common::StringUtil::toString(actual) << " is not the rotation "
                                       << common::StringUtil::toString(expected);
}

inline ::testing::AssertionResult near(const common::Matrix4& actual, const common::Matrix4& expected,
                                       float tolerance = kTolerance) {
  // The test is written as a negated <= so that a NaN element, which compares false with
  // everything, is a mismatch.
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(actual.ptr()[i] - expected.ptr()[i]) <= tolerance))
      return ::testing::AssertionFailure()
             << common::StringUtil::toString(actual) << " is not " << common::StringUtil::toString(expected);
  return ::testing::AssertionSuccess();
}

}  // namespace testing
}  // namespace orvane
