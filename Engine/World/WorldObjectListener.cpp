// WorldObjectListener - empty notifications of the base.
#include "Engine/World/WorldObjectListener.h"

namespace orvane {
namespace engine {

WorldObjectListener::~WorldObjectListener() = default;

void WorldObjectListener::worldObjectAdded(WorldObject* object) {}

void WorldObjectListener::worldObjectUpdated(WorldObject* object) {}

void WorldObjectListener::worldObjectRemoved(WorldObject* object) {}

}  // namespace engine
}  // namespace orvane
