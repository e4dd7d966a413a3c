// ProcessorManager - lifecycle and iteration entry points.
#include "Engine/Processor/ProcessorManager.h"

#include "Engine/World/ManagerTrace.h"

namespace orvane {
namespace engine {

ProcessorManager::ProcessorManager(bool explicitMode) : m_explicitMode(explicitMode) {}

ProcessorManager::~ProcessorManager() { ManagerTrace::record("ProcessorManager::~ProcessorManager"); }

void ProcessorManager::initialize(WorldManager* worldManager) {
  ManagerTrace::record("ProcessorManager::initialize");
  ComponentManager::initialize(worldManager);
}

void ProcessorManager::shutdown() {
  ManagerTrace::record("ProcessorManager::shutdown");
  ComponentManager::shutdown();
}

void ProcessorManager::postEvent(long event) { ManagerTrace::record("ProcessorManager::postEvent"); }

void ProcessorManager::processOneIteration(double time, double frameTime) {
  ManagerTrace::record("ProcessorManager::processOneIteration");
}

void ProcessorManager::triggerNewFrame() { ManagerTrace::record("ProcessorManager::triggerNewFrame"); }

}  // namespace engine
}  // namespace orvane
