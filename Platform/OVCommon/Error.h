// Error - failure reports of the debug configuration's precondition checks; any thread.
#pragma once

#include <atomic>
#include <functional>
#include <stdexcept>

namespace orvane {
namespace common {

class Error {
 public:
  enum CheckType {
    CHECK_TYPE_NONE = -1,
    CHECK_TYPE_PRECONDITION = 0,  ///< a state the operation requires (e.g. a non-empty queue)
    CHECK_TYPE_NULL_ARGUMENT = 1,
    CHECK_TYPE_ALLOCATION = 2,
    CHECK_TYPE_ENUMERATION = 3,  ///< an invalid enumeration value
    NUM_CHECK_TYPES
  };

  /// Decides what a failed check does: true makes the caller throw "Assertion failure.".
  using Handler = std::function<bool(CheckType type, unsigned checkNumber, const char* file, int line,
                                     const char* message)>;

  /// Logs the failure as an error entry and asks the handler (by default: true).
  static bool reportFailure(CheckType type, unsigned checkNumber, const char* file, int line, const char* message);
  /// Replaces the handler (an empty one restores the default); returns the previous one.
  static Handler setHandler(Handler handler);
  /// The running number of the next failed check.
  static unsigned nextCheckNumber();
};

/// Thrown by a failed precondition check whose report returned true.
class AssertionFailure : public std::logic_error {
 public:
  AssertionFailure() : std::logic_error("Assertion failure.") {}
};

}  // namespace common
}  // namespace orvane

// Precondition check of the debug configuration (ORVANE_CHECKS); compiled out otherwise.
#if defined(ORVANE_CHECKS) && ORVANE_CHECKS
#define OV_CHECK(condition, type, message)                                                              \
  do {                                                                                                  \
    if (!(condition) && ::orvane::common::Error::reportFailure(                                         \
                            type, ::orvane::common::Error::nextCheckNumber(), __FILE__, __LINE__, message)) \
      throw ::orvane::common::AssertionFailure();                                                       \
  } while (false)
#else
#define OV_CHECK(condition, type, message) \
  do {                                     \
  } while (false)
#endif
