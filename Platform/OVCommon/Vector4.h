// Vector4 - four floats: a homogeneous point or an RGBA colour (x, y, z, w = r, g, b, a); any thread.
#pragma once

#include <cstddef>

#include "OVCommon/Vector3.h"

namespace orvane {
namespace common {

// Holds four floats with arithmetic that treats all of them alike, w included. Named colours are
// objects of the nested Constant, which derives from this class and can therefore be passed
// wherever a Vector4 is expected. The order of the header matters: Constant is declared inside the
// class, defined once the class is complete, and only then are the constants created.
class Vector4 {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
  // For homogeneous points pass w = 1, so that a matrix's translation applies; w = 0 makes a
  // direction, which it leaves unmoved.
  constexpr Vector4(const Vector3& xyz, float w) : x(xyz.x), y(xyz.y), z(xyz.z), w(w) {}

  // Indexes 0, 1 and 2 give x, y and z; any other gives w.
  float operator[](std::size_t index) const { return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w)); }
  float& operator[](std::size_t index) { return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w)); }

  constexpr bool operator==(const Vector4& other) const {
    return x == other.x && y == other.y && z == other.z && w == other.w;
  }
  constexpr bool operator!=(const Vector4& other) const { return !(*this == other); }

  constexpr Vector4 operator-() const { return Vector4(-x, -y, -z, -w); }
  constexpr Vector4 operator+(const Vector4& o) const { return Vector4(x + o.x, y + o.y, z + o.z, w + o.w); }
  constexpr Vector4 operator-(const Vector4& o) const { return Vector4(x - o.x, y - o.y, z - o.z, w - o.w); }
  /// Component by component (colour modulation).
  constexpr Vector4 operator*(const Vector4& o) const { return Vector4(x * o.x, y * o.y, z * o.z, w * o.w); }
  // Alpha is scaled too: half of opaque red is (0.5, 0, 0, 0.5).
  constexpr Vector4 operator*(float f) const { return Vector4(x * f, y * f, z * f, w * f); }
  constexpr Vector4 operator/(float d) const { return Vector4(x / d, y / d, z / d, w / d); }
  Vector4& operator+=(const Vector4& other) { return *this = *this + other; }
  Vector4& operator-=(const Vector4& other) { return *this = *this - other; }
  Vector4& operator*=(float factor) { return *this = *this * factor; }

  // Includes w, so two points with w = 1 get 1 more than the dot product of their xyz parts.
  constexpr float dotProduct(const Vector4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }

  /// The constants read both as values and as calls: Vector4::BLUE and Vector4::BLUE() are the same.
  class Constant;
  // A static member may be declared with a type that is still incomplete, which lets these stand
  // before Constant is defined.
  static const Constant ZERO;  ///< (0, 0, 0, 0): also fully transparent black
  static const Constant RED;   ///< opaque colours, alpha 1
  static const Constant GREEN;
  static const Constant BLUE;
  static const Constant WHITE;
  static const Constant BLACK;
  static const Constant GRAY;  ///< (0.5, 0.5, 0.5, 1)
};

constexpr Vector4 operator*(float factor, const Vector4& vector) { return vector * factor; }

// Adds no fields, so copying one into a plain Vector4 loses nothing.
class Vector4::Constant : public Vector4 {
 public:
  using Vector4::Vector4;
  // Returns a reference to the constant itself, not a copy.
  constexpr const Vector4& operator()() const { return *this; }
};

// Being inline, these can be defined in a header that several source files include.
inline const Vector4::Constant Vector4::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
inline const Vector4::Constant Vector4::RED{1.0f, 0.0f, 0.0f, 1.0f};
inline const Vector4::Constant Vector4::GREEN{0.0f, 1.0f, 0.0f, 1.0f};
inline const Vector4::Constant Vector4::BLUE{0.0f, 0.0f, 1.0f, 1.0f};
inline const Vector4::Constant Vector4::WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vector4::Constant Vector4::BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline const Vector4::Constant Vector4::GRAY{0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace common
}  // namespace orvane
