// BoundingBox: empty boxes, merging boxes and points, transforming by matrices and transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtil.h"
#include "OVCommon/BoundingBox.h"
#include "OVCommon/Degree.h"

using orvane::common::BoundingBox;
using orvane::common::Bounds;
using orvane::common::Degree;
using orvane::common::Matrix4;
using orvane::common::Quaternion;
using orvane::common::Transform;
using orvane::common::Vector3;
using orvane::testing::near;

// Checks the empty state, growth by merging and transformation of an axis-aligned box, comparing
// results with corners worked out by hand. The tests build boxes from lower and upper corners,
// change them through BoundingBox or its Bounds base, and compare whole boxes or single corners.
// An empty box is a state of its own: it reads back as zero corners and size, and its former
// extents must not show in later results.
TEST(BoundingBox, StartsEmptyAndSetEmptyThroughTheBase) {
  BoundingBox box;
  EXPECT_TRUE(box.isEmpty());
  EXPECT_EQ(box.getLower(), Vector3::ZERO);
  EXPECT_EQ(box.getSize(), Vector3::ZERO);
  box.setExtents(Vector3(-1, -2, -3), Vector3(1, 2, 3));
  EXPECT_FALSE(box.isEmpty());
  EXPECT_EQ(box.getCenter(), Vector3::ZERO);
  EXPECT_EQ(box.getSize(), Vector3(2, 4, 6));
  Bounds& bounds = box;
  bounds.setEmpty();
  EXPECT_TRUE(box.isEmpty());
  EXPECT_EQ(box.getUpper(), Vector3::ZERO);
  // Equality has to treat an emptied box like a new one, although this box held extents from (-1,
  // -2, -3) to (1, 2, 3) before.
  EXPECT_EQ(box, BoundingBox());
}

TEST(BoundingBox, MergeTable) {
  const BoundingBox empty;
  const BoundingBox a(Vector3(0, 0, 0), Vector3(1, 1, 1));
  const BoundingBox b(Vector3(-1, 0.5f, 2), Vector3(0.5f, 3, 4));
  struct Case {
    BoundingBox first, second, expected;
  };
  // Empty is the neutral element on either side. For a and b the result takes the smaller lower
  // and larger upper value per axis, in either order: x runs from min(0, -1) = -1 to max(1, 0.5) =
  // 1.
  const Case cases[] = {
      {empty, empty, empty},
      {empty, a, a},
      {a, empty, a},
      {a, a, a},
      {a, b, BoundingBox(Vector3(-1, 0, 0), Vector3(1, 3, 4))},
      {b, a, BoundingBox(Vector3(-1, 0, 0), Vector3(1, 3, 4))},
  };
  for (const Case& c : cases) {
    BoundingBox merged = c.first;
    merged.merge(c.second);
    EXPECT_EQ(merged, c.expected) << orvane::common::StringUtil::toString(c.first) << " + "
                                  << orvane::common::StringUtil::toString(c.second);
  }
  // A stale empty box's old corners do not leak into a merge.
  BoundingBox stale(Vector3(-100, -100, -100), Vector3(100, 100, 100));
  stale.setEmpty();
  stale.merge(a);
  EXPECT_EQ(stale, a);
}

TEST(BoundingBox, MergePoints) {
  BoundingBox box;
  // The first point replaces the empty state. Were the zero corners of the empty box merged as
  // real ones, the lower corner would stay at the origin instead of (1, 2, 3).
  box.merge(Vector3(1, 2, 3));
  EXPECT_FALSE(box.isEmpty());
  EXPECT_EQ(box, BoundingBox(Vector3(1, 2, 3), Vector3(1, 2, 3)));
  box.merge(Vector3(-1, 5, 3));
  box.merge(Vector3(0, 0, 0));
  EXPECT_EQ(box, BoundingBox(Vector3(-1, 0, 0), Vector3(1, 5, 3)));
}

TEST(BoundingBox, TransformEnclosesTheEightTransformedCorners) {
  const BoundingBox unit(Vector3(-1, -1, -1), Vector3(1, 1, 1));
  struct Case {
    Transform by;
    BoundingBox expected;
  };
  const float r2 = std::sqrt(2.0f);
  // Scale acts first, then rotation, then translation. In the quarter turn, x scaled to ±3 becomes
  // y ±3, and the shift by 1 gives y from -2 to 4.
  const Case cases[] = {
      {Transform(Vector3(10, 0, 0)), BoundingBox(Vector3(9, -1, -1), Vector3(11, 1, 1))},
      {Transform(Vector3::ZERO, Vector3(2, 3, 0.5f)), BoundingBox(Vector3(-2, -3, -0.5f), Vector3(2, 3, 0.5f))},
      // A quarter turn of a long box swaps its extents.
      {Transform(Vector3(0, 1, 0), Vector3(3, 1, 1), Quaternion::FromAngleAxis(Degree(90), Vector3::UNIT_Z)),
       BoundingBox(Vector3(-1, -2, -1), Vector3(1, 4, 1))},
      // An eighth turn grows the box to the diagonal.
      {Transform(Vector3::ZERO, Vector3::UNIT_SCALE, Quaternion::FromAngleAxis(Degree(45), Vector3::UNIT_Y)),
       BoundingBox(Vector3(-r2, -1, -r2), Vector3(r2, 1, r2))},
  };
  for (const Case& c : cases) {
    BoundingBox byTransform = unit, byMatrix = unit;
    byTransform.transform(c.by);
    static_cast<Bounds&>(byMatrix).transform(c.by.getMatrix());  // the virtual one
    EXPECT_TRUE(near(byTransform.getLower(), c.expected.getLower()));
    EXPECT_TRUE(near(byTransform.getUpper(), c.expected.getUpper()));
    EXPECT_EQ(byTransform, byMatrix);
  }
  // An empty box has no corners to move; treating its zero corners as real would yield a point at
  // (5, 5, 5).
  BoundingBox empty;
  empty.transform(Transform(Vector3(5, 5, 5)));
  EXPECT_TRUE(empty.isEmpty());
}
