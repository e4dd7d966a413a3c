// Unit: metres per unit of each length unit, none for an unknown one.
#include <gtest/gtest.h>

#include "OVStereo/Unit.h"

using orvane::stereo::Unit;

TEST(StereoUnit, MetresPerUnit) {
  struct Case {
    Unit::Type type;
    float metres;
  };
  const Case cases[] = {{Unit::TYPE_METRES, 1.0f},    {Unit::TYPE_CENTIMETRES, 0.01f}, {Unit::TYPE_MILLIMETRES, 0.001f},
                        {Unit::TYPE_INCHES, 0.0254f}, {Unit::TYPE_NONE, 0.0f},         {Unit::NUM_TYPES, 0.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Unit::getMetresPerUnit(c.type), c.metres) << c.type;
  EXPECT_EQ(Unit::TYPE_METRES, 0);
}
