// Bounds - base of the bounding volumes: an empty flag and transformation; any thread.
#pragma once

namespace orvane {
namespace common {

class Matrix4;

class Bounds {
 public:
  virtual ~Bounds() = default;

  /// An empty volume encloses nothing; merging into it replaces it.
  bool isEmpty() const { return m_empty; }
  void setEmpty() { m_empty = true; }

  /// Carries the volume by the matrix; an empty volume stays empty.
  virtual void transform(const Matrix4& matrix) = 0;

 protected:
  Bounds() = default;
  Bounds(const Bounds&) = default;
  Bounds& operator=(const Bounds&) = default;

  bool m_empty = true;
};

}  // namespace common
}  // namespace orvane
