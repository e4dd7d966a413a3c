// OgreNodeTransform - places an OGRE scene node at an engine transform; render thread.
#pragma once

#include <OgreSceneNode.h>

#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

class OgreNodeTransform {
 public:
  /// Position, then scale, then orientation (w, x, y, z).
  static void apply(Ogre::SceneNode* node, const common::Transform& transform) {
    const common::Vector3& position = transform.getPosition();
    const common::Vector3& scale = transform.getScale();
    const common::Quaternion& orientation = transform.getOrientation();
    node->setPosition(position.x, position.y, position.z);
    node->setScale(scale.x, scale.y, scale.z);
    node->setOrientation(orientation.w, orientation.x, orientation.y, orientation.z);
  }
};

}  // namespace engine
}  // namespace orvane
