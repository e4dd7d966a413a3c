// StringUtil - the text forms used by dumps and log entries; any thread.
#pragma once

#include <string>

namespace orvane {
namespace common {

/// Text forms: bool as "true"/"false"; integers in decimal; float and double with "%g"
/// (six significant digits, e.g. "0.5", "1e+06"). The math types' forms are documented where
/// they are declared below.
class StringUtil {
 public:
  static std::string toString(bool value);
  static std::string toString(int value);
  static std::string toString(unsigned value);
  static std::string toString(long value);
  static std::string toString(unsigned long value);
  static std::string toString(long long value);
  static std::string toString(unsigned long long value);
  static std::string toString(float value);
  static std::string toString(double value);
};

}  // namespace common
}  // namespace orvane
