// ComponentListener - empty notifications of the base.
#include "Engine/World/ComponentListener.h"

namespace orvane {
namespace engine {

ComponentListener::~ComponentListener() = default;

void ComponentListener::componentAdded(Component* component) {}

void ComponentListener::componentUpdated(Component* component) {}

void ComponentListener::componentRemoved(Component* component) {}

}  // namespace engine
}  // namespace orvane
