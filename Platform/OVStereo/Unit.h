// Unit - the length units in which the stereo library takes distances and poses; any thread.
#pragma once

namespace orvane {
namespace stereo {

/// Everything is kept in metres; a unit only says how a value handed in is to be read.
class Unit {
 public:
  enum Type { TYPE_NONE = -1, TYPE_METRES = 0, TYPE_CENTIMETRES = 1, TYPE_MILLIMETRES = 2, TYPE_INCHES = 3, NUM_TYPES };

  /// Metres in one unit of type; 0 for a type outside the list.
  static float getMetresPerUnit(Type type);
};

}  // namespace stereo
}  // namespace orvane
