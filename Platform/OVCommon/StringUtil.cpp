// StringUtil - text forms for dumps.
#include "OVCommon/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "OVCommon/BoundingBox.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector2.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace common {

namespace {

// Turns numbers and math types into text and splits file paths. Vectors and quaternions go through
// components, which uses the number form of each float; matrices, transforms and boxes join such
// pieces through parenthesised. splitFullFilename first calls splitFilename and then works on the
// base name alone.
std::string parenthesised(std::initializer_list<std::string> parts) {
  std::string text = "(";
  for (const std::string& part : parts) {
    if (text.size() > 1) text += ", ";
    text += part;
  }
  return text + ")";
}

std::string components(std::initializer_list<float> values) {
  std::string text = "(";
  for (float value : values) {
    // A length of 1 means only the opening parenthesis is there, so the first value gets no
    // separator: 1 and 2 grow as "(", "(1", "(1, 2".
    if (text.size() > 1) text += ", ";
    text += StringUtil::toString(value);
  }
  return text + ")";
}

}  // namespace

std::string StringUtil::toString(bool value) { return value ? "true" : "false"; }
std::string StringUtil::toString(int value) { return std::to_string(value); }
std::string StringUtil::toString(unsigned value) { return std::to_string(value); }
std::string StringUtil::toString(long value) { return std::to_string(value); }
std::string StringUtil::toString(unsigned long value) { return std::to_string(value); }
std::string StringUtil::toString(long long value) { return std::to_string(value); }
std::string StringUtil::toString(unsigned long long value) { return std::to_string(value); }
// Widening to double is exact, and six digits hide the float's rounding: 0.1f prints as 0.1, not
// 0.100000001.
std::string StringUtil::toString(float value) { return toString(static_cast<double>(value)); }

std::string StringUtil::toString(double value) {
  char buffer[64];
  // The longest finite result, such as -1.79769e+308, has 13 characters, so the buffer never cuts
  // a number short.
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

std::string StringUtil::toString(const Vector2& value) { return components({value.x, value.y}); }
std::string StringUtil::toString(const Vector3& value) { return components({value.x, value.y, value.z}); }
std::string StringUtil::toString(const Vector4& value) { return components({value.x, value.y, value.z, value.w}); }
std::string StringUtil::toString(const Quaternion& value) { return components({value.w, value.x, value.y, value.z}); }

std::string StringUtil::toString(const Matrix4& value) {
  auto row = [&value](int index) {
    return components({value[index][0], value[index][1], value[index][2], value[index][3]});
  };
  return parenthesised({row(0), row(1), row(2), row(3)});
}

std::string StringUtil::toString(const Transform& value) {
  return parenthesised({"position " + toString(value.getPosition()), "scale " + toString(value.getScale()),
                        "orientation " + toString(value.getOrientation()),
                        "linear velocity " + toString(value.getLinearVelocity()),
                        "angular velocity " + toString(value.getAngularVelocity())});
}

std::string StringUtil::toString(const BoundingBox& value) {
  // Tested first, so the corners of an empty box are not printed.
  if (value.isEmpty()) return "(empty)";
  return parenthesised({"lower " + toString(value.getLower()), "upper " + toString(value.getUpper())});
}

void StringUtil::splitFilename(const std::string& qualifiedName, std::string& outBasename, std::string& outPath) {
  // Working on a copy lets a caller pass the same string as input and output.
  std::string path = qualifiedName;
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::size_t separator = path.find_last_of('/');
  if (separator == std::string::npos) {
    outBasename = path;
    outPath.clear();
  } else {
    // A path ending in a separator gives an empty base name: "Media/" yields "" and "Media/".
    outBasename = path.substr(separator + 1);
    outPath = path.substr(0, separator + 1);
  }
}

void StringUtil::splitFullFilename(const std::string& qualifiedName, std::string& outBasename,
                                   std::string& outExtension, std::string& outPath) {
  std::string fullName;
  splitFilename(qualifiedName, fullName, outPath);
  // Searching only the base name keeps dots in folder names out: "v1.2/readme" has no extension.
  // "a.tar.gz" gives "a.tar" and "gz", while ".profile" gives "" and "profile".
  const std::size_t dot = fullName.find_last_of('.');
  if (dot == std::string::npos) {
    outBasename = fullName;
    outExtension.clear();
  } else {
    outBasename = fullName.substr(0, dot);
    outExtension = fullName.substr(dot + 1);
  }
}

}  // namespace common
}  // namespace orvane
