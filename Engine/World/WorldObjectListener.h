// WorldObjectListener - told of a world object entering, changing or leaving a world; called on the changing thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class WorldObject;

/// Called while the object's listener list is locked. The base does nothing.
class WorldObjectListener : public common::ReferenceObject {
 public:
  ~WorldObjectListener() override;

  /// The object entered a world (after its children did).
  virtual void worldObjectAdded(WorldObject* object);
  /// A component was added to or removed from the object.
  virtual void worldObjectUpdated(WorldObject* object);
  /// The object left its world.
  virtual void worldObjectRemoved(WorldObject* object);
};

}  // namespace engine
}  // namespace orvane
