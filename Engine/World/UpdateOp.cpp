// UpdateOp - deferred operation base.
#include "Engine/World/UpdateOp.h"

namespace orvane {
namespace engine {

UpdateOp::~UpdateOp() = default;

}  // namespace engine
}  // namespace orvane
