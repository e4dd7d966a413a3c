// Content - loaded root object holder.
#include "Engine/Resource/Content.h"

#include "Engine/World/WorldObject.h"

namespace orvane {
namespace engine {

Content::~Content() {
  if (m_root) m_root->removeReference();
}

void Content::setWorldObject(WorldObject* root) {
  if (root) root->addReference();
  WorldObject* previous = m_root;
  m_root = root;
  if (previous) previous->removeReference();
}

}  // namespace engine
}  // namespace orvane
