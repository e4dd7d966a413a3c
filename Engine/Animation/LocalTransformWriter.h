// LocalTransformWriter - sets one part of a world object's local transform under its transform lock; any thread.
#pragma once

#include "Engine/World/WorldObject.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

/// The render thread and application threads both write local transforms, so the copy, the change
/// and the store happen under the object's transform lock; the other parts and the velocities stay.
class LocalTransformWriter {
 public:
  template <class T>
  static void write(WorldObject& object, void (common::Transform::*setPart)(const T&), const T& value) {
    // Lock: the object's transform lock.
    object.lockTransform();
    common::Transform transform = object.getTransform();
    (transform.*setPart)(value);
    object.setTransform(transform);
    object.unlockTransform();
  }
};

}  // namespace engine
}  // namespace orvane
