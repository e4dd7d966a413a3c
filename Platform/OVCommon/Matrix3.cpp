// Matrix3 - products, transpose and determinant of the 3x3 matrix; any thread.
#include "OVCommon/Matrix3.h"

namespace orvane {
namespace common {

// Compares, multiplies and transposes 3x3 matrices element by element, and expands the determinant
// along the first row. The operands stay unchanged and each result is returned by value.
bool Matrix3::operator==(const Matrix3& other) const {
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t column = 0; column < 3; ++column)
      if (m_values[row][column] != other.m_values[row][column]) return false;
  return true;
}

Matrix3 Matrix3::operator*(const Matrix3& other) const {
  // The products are summed with +=, so the start has to be ZERO; a default-constructed Matrix3 is
  // the identity and would add 1 to each diagonal element.
  Matrix3 product = ZERO;
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t column = 0; column < 3; ++column)
      for (std::size_t k = 0; k < 3; ++k) product[row][column] += m_values[row][k] * other.m_values[k][column];
  return product;
}

Matrix3 Matrix3::transpose() const {
  Matrix3 result;
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t column = 0; column < 3; ++column) result[row][column] = m_values[column][row];
  return result;
}

float Matrix3::determinant() const {
  const auto& m = m_values;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

}  // namespace common
}  // namespace orvane
