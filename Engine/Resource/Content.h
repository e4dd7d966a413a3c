// Content - what a content loader made: the root of a tree of world objects; any thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class WorldObject;

/// Holds one reference on its root world object (which may be null).
class Content : public common::ReferenceObject {
 public:
  Content() = default;
  /// Not copyable: a copy would share the root without holding its own reference.
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;
  ~Content() override;

  /// Takes a reference on the new root before dropping the previous one, so setting the same
  /// object again is safe.
  void setWorldObject(WorldObject* root);
  WorldObject* getWorldObject() const { return m_root; }

 private:
  WorldObject* m_root = nullptr;
};

}  // namespace engine
}  // namespace orvane
