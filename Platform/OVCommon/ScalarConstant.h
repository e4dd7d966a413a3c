// ScalarConstant - a named float constant that reads both as a value and as a call; any thread.
#pragma once

namespace orvane {
namespace common {

/// Callers write the library's constants either way: Math::PI * 0.5f and Math::PI() * 0.5f mean the same.
/// Where a plain float is needed (templates, printf arguments) call it: Math::EPSILON().
class ScalarConstant {
 public:
  constexpr explicit ScalarConstant(float value) : m_value(value) {}
  constexpr operator float() const { return m_value; }
  constexpr float operator()() const { return m_value; }

 private:
  float m_value;
};

}  // namespace common
}  // namespace orvane
