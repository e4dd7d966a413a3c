// Unit - metres per unit; any thread.
#include "OVStereo/Unit.h"

namespace orvane {
namespace stereo {

float Unit::getMetresPerUnit(Type type) {
  switch (type) {
    case TYPE_METRES:
      return 1.0f;
    case TYPE_CENTIMETRES:
      return 0.01f;
    case TYPE_MILLIMETRES:
      return 0.001f;
    case TYPE_INCHES:
      return 0.0254f;
    default:
      return 0.0f;
  }
}

}  // namespace stereo
}  // namespace orvane
