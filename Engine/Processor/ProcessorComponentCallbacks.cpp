// ProcessorComponentCallbacks - the base does no work.
#include "Engine/Processor/ProcessorComponentCallbacks.h"

namespace orvane {
namespace engine {

ProcessorComponentCallbacks::ProcessorComponentCallbacks() = default;

ProcessorComponentCallbacks::~ProcessorComponentCallbacks() = default;

void ProcessorComponentCallbacks::initialize() {}

void ProcessorComponentCallbacks::execute(ProcessorArmingCollection* triggers, double time, double timeDebt) {}

}  // namespace engine
}  // namespace orvane
