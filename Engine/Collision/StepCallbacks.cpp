// StepCallbacks - hook base.
#include "Engine/Collision/StepCallbacks.h"

namespace orvane {
namespace engine {

StepCallbacks::~StepCallbacks() = default;

}  // namespace engine
}  // namespace orvane
