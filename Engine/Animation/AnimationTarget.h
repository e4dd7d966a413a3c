// AnimationTarget - writes one sampled value into one engine object; called on the render thread by a playing clip.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// T is float, common::Vector3 or common::Quaternion. The base writes nothing.
template <class T>
class AnimationTarget : public common::ReferenceObject {
 public:
  ~AnimationTarget() override = default;

  virtual void update(const T& value) {}
};

}  // namespace engine
}  // namespace orvane
