// KeyFrame - one time and one value of an animation track; built by the application, read by whoever samples.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// T is float, common::Vector3 or common::Quaternion; a default key frame holds time 0 and the
/// type's default value (0, the zero vector, the identity rotation). No locking: a track reads its
/// key frames when it needs them, so change one by removing it and adding it again.
template <class T>
class KeyFrame : public common::ReferenceObject {
 public:
  KeyFrame() = default;
  KeyFrame(float time, T data) : m_time(time), m_data(data) {}

  float getTime() const { return m_time; }
  void setTime(float time) { m_time = time; }
  T getData() const { return m_data; }
  void setData(T data) { m_data = data; }

 private:
  float m_time = 0.0f;
  T m_data{};
};

}  // namespace engine
}  // namespace orvane
