// StringUtil - the text forms used by dumps and log entries; any thread.
#pragma once

#include <string>

namespace orvane {
namespace common {

class BoundingBox;
class Matrix4;
class Quaternion;
class Transform;
class Vector2;
class Vector3;
class Vector4;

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

  /// Math types: components in parentheses, separated by ", ", each as a float above:
  /// Vector2 "(1, 2)", Vector3 "(1, 2, 3)", Vector4 "(1, 0, 0, 1)", Quaternion "(w, x, y, z)" with w first.
  static std::string toString(const Vector2& value);
  static std::string toString(const Vector3& value);
  static std::string toString(const Vector4& value);
  static std::string toString(const Quaternion& value);
  /// The four rows in order: "((1, 0, 0, 5), (0, 1, 0, 6), (0, 0, 1, 7), (0, 0, 0, 1))".
  static std::string toString(const Matrix4& value);
  /// "(position (0, 0, 0), scale (1, 1, 1), orientation (1, 0, 0, 0), linear velocity (0, 0, 0),
  /// angular velocity (1, 0, 0, 0))" on one line.
  static std::string toString(const Transform& value);
  /// "(lower (-1, -1, -1), upper (1, 1, 1))", or "(empty)".
  static std::string toString(const BoundingBox& value);

  /// Splits a path at its last separator ('/' or '\\'; backslashes become '/'): outPath keeps the
  /// trailing '/' ("" without a separator), outBasename is the rest ("Media/a.osm" → "a.osm", "Media/").
  static void splitFilename(const std::string& qualifiedName, std::string& outBasename, std::string& outPath);
  /// As splitFilename, then splits the base name at its last '.': outExtension without the dot ("" when
  /// there is none): "Media/scene.zip" → "scene", "zip", "Media/".
  static void splitFullFilename(const std::string& qualifiedName, std::string& outBasename, std::string& outExtension,
                                std::string& outPath);
};

}  // namespace common
}  // namespace orvane
