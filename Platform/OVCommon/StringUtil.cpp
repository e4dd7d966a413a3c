// StringUtil - text forms for dumps.
#include "OVCommon/StringUtil.h"

#include <cstdio>

namespace orvane {
namespace common {

std::string StringUtil::toString(bool value) { return value ? "true" : "false"; }
std::string StringUtil::toString(int value) { return std::to_string(value); }
std::string StringUtil::toString(unsigned value) { return std::to_string(value); }
std::string StringUtil::toString(long value) { return std::to_string(value); }
std::string StringUtil::toString(unsigned long value) { return std::to_string(value); }
std::string StringUtil::toString(long long value) { return std::to_string(value); }
std::string StringUtil::toString(unsigned long long value) { return std::to_string(value); }
std::string StringUtil::toString(float value) { return toString(static_cast<double>(value)); }

std::string StringUtil::toString(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace common
}  // namespace orvane
