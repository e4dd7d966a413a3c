// Occlusion: the component's shape bits, the empty mesh and the polygons of a solid's grid.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioMesh.h"
#include "Engine/Audio/AudioOcclusion.h"
#include "Engine/Audio/AudioSolid.h"
#include "OVCommon/Math.h"

using namespace orvane::engine;
using orvane::common::Math;
using orvane::common::Vector3;

namespace {

/// 4 columns and 3 rows; a grid point encodes its column and row, so each vertex names its corner.
class TestSolid : public AudioSolid {
 public:
  // A zero for either size is allowed and makes an empty grid.
  TestSolid(int columns = 4, int rows = 3) : m_columns(columns), m_rows(rows) {}
  void getGridSize(int& columns, int& rows) const override {
    columns = m_columns;
    rows = m_rows;
  }
  void getGridVertex(int column, int row, Vector3& out) const override {
    // The third coordinate is a constant 1, so after scaling it shows the Z factor directly.
    out = Vector3(static_cast<float>(column), static_cast<float>(row), 1.0f);
  }
  // These two pass straight through to the base class's angle helpers so that the tests can call
  // them.
  void halfCircle(int i, float& cosine, float& sine) const { angleOnHalfCircle(i, cosine, sine); }
  void circle(int i, float& cosine, float& sine) const { angleOnCircle(i, cosine, sine); }

 private:
  int m_columns;
  int m_rows;
};

/// The (column, row) corners of polygon p.
std::vector<std::pair<int, int>> cornersOf(const AudioShape& shape, int p) {
  // The cast back to whole numbers is exact only while the solid has unit scale, because the
  // shape's vertices come out scaled.
  std::vector<std::pair<int, int>> corners;
  for (int v = 0; v < shape.getPolygonNumVertexes(p); ++v) {
    Vector3 point;
    shape.getPolygonVertex(p, v, point);
    corners.emplace_back(static_cast<int>(point.x), static_cast<int>(point.y));
  }
  return corners;
}

class RecordingOcclusion : public AudioOcclusion {
 public:
  RecordingOcclusion() : AudioOcclusion("Occlusion") {}
  std::vector<Component::UpdateFlags> updates;

 protected:
  // Component
  void updateImpl(const UpdateFlags& flags) override {
    // The base class's update is not called; the flags are kept without the queued bit so that
    // they can be compared exactly.
    UpdateFlags recorded = flags;
    recorded.reset(UPDATE_FLAG_QUEUED);
    updates.push_back(recorded);
  }
};

}  // namespace

TEST(AudioSolid, AFourByThreeGridHasTriangleCapsAndQuadsBetween) {
  using Corners = std::vector<std::pair<int, int>>;
  TestSolid solid;
  // One polygon for each column in each row: 4 * 3 = 12.
  EXPECT_EQ(solid.getNumPolygons(), 12);
  EXPECT_EQ(solid.getMaxVertexes(), 4);
  // Polygon p lies in row p / 4 and column p % 4, so polygon 5 is row 1, column 1. The column
  // after the last wraps to 0, which closes the solid: polygon 7 joins column 3 to column 0. Three
  // rows of polygons need grid rows 0 to 3, and both poles are read at column 0 whichever column
  // the triangle belongs to.
  const Corners expected[12] = {
      // First row: the pole at row 0 (column 0), then (c, 1), (c + 1, 1).
      {{0, 0}, {0, 1}, {1, 1}},
      {{0, 0}, {1, 1}, {2, 1}},
      {{0, 0}, {2, 1}, {3, 1}},
      {{0, 0}, {3, 1}, {0, 1}},
      // Body: (c, r), (c, r + 1), (c + 1, r + 1), (c + 1, r).
      {{0, 1}, {0, 2}, {1, 2}, {1, 1}},
      {{1, 1}, {1, 2}, {2, 2}, {2, 1}},
      {{2, 1}, {2, 2}, {3, 2}, {3, 1}},
      {{3, 1}, {3, 2}, {0, 2}, {0, 1}},
      // Last row: (c, 2), the pole at row 3 (column 0), (c + 1, 2).
      {{0, 2}, {0, 3}, {1, 2}},
      {{1, 2}, {0, 3}, {2, 2}},
      {{2, 2}, {0, 3}, {3, 2}},
      {{3, 2}, {0, 3}, {0, 2}},
  };
  for (int p = 0; p < 12; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(cornersOf(solid, p), expected[p]);
    EXPECT_FALSE(solid.isPolygonDoublesided(p));
  }
  // Indexes wrap, negative ones too.
  EXPECT_EQ(cornersOf(solid, 12), expected[0]);
  EXPECT_EQ(cornersOf(solid, -1), expected[11]);
  Vector3 point;
  solid.getPolygonVertex(0, 4, point);
  EXPECT_EQ(point, Vector3(0.0f, 1.0f, 1.0f)) << "vertex 4 of a triangle is vertex 1";
  // Vertex indexes wrap by the polygon's own number of corners, so -1 on this quad is vertex 3,
  // the corner (2, 1).
  solid.getPolygonVertex(5, -1, point);
  EXPECT_EQ(point, Vector3(2.0f, 1.0f, 1.0f));
}

TEST(AudioSolid, PolygonsAreScaledAndCarryTheSolidsAttributes) {
  TestSolid solid;
  solid.setScale(Vector3(2.0f, 3.0f, -1.0f));
  solid.setAttribute(AudioShape::ATTRIBUTE_DIRECT_OCCLUSION, 0.25f);
  solid.setAttribute(AudioShape::ATTRIBUTE_REVERB_OCCLUSION, 0.75f);
  // Room for getMaxVertexes() corners of three floats each, 4 * 3 = 12. A triangle would fill just
  // the first nine.
  float vertexes[12] = {};
  float attributes[2] = {};
  // Starts as true so that the false expected below has to be written by the call.
  bool doubleSided = true;
  solid.getPolygon(5, vertexes, attributes, &doubleSided);
  // Polygon 5 again, with each corner multiplied by the scale: (1, 1, 1) becomes (2, 3, -1) and
  // (2, 2, 1) becomes (4, 6, -1). The negative factor is applied as it is, and the order of the
  // corners stays the same.
  const float expected[12] = {2, 3, -1, 2, 6, -1, 4, 6, -1, 4, 3, -1};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(vertexes[i], expected[i]) << i;
  EXPECT_EQ(attributes[0], 0.25f);
  EXPECT_EQ(attributes[1], 0.75f);
  EXPECT_FALSE(doubleSided);
  // Attributes belong to the whole solid, so polygon 7 gives the same value as polygon 5.
  EXPECT_EQ(solid.getPolygonAttribute(7, AudioShape::ATTRIBUTE_REVERB_OCCLUSION), 0.75f);
  solid.getPolygon(0, nullptr, nullptr, nullptr);  // every output optional
}

TEST(AudioSolid, AnEmptyGridHasNoPolygons) {
  // No columns, no rows, and neither: each one alone must be enough to make the grid empty.
  for (TestSolid solid : {TestSolid(0, 3), TestSolid(4, 0), TestSolid(0, 0)}) {
    EXPECT_EQ(solid.getNumPolygons(), 0);
    EXPECT_EQ(solid.getPolygonNumVertexes(0), 0);
    Vector3 point(7.0f, 7.0f, 7.0f);
    // There is no polygon that index 3 could wrap to, so the call has to return before it touches
    // the output; the sevens show that it did.
    solid.getPolygonVertex(3, 1, point);
    EXPECT_EQ(point, Vector3(7.0f, 7.0f, 7.0f)) << "nothing written";
  }
}

TEST(AudioSolid, AngleStepsDivideTheCircleAndTheHalfCircleBySamples) {
  TestSolid solid;
  EXPECT_EQ(solid.getSamples(), AudioSolid::SAMPLES_DEFAULT);
  EXPECT_EQ(solid.convertToMesh(), nullptr);
  float cosine = 0.0f, sine = 0.0f;
  solid.halfCircle(1, cosine, sine);
  EXPECT_NEAR(cosine, std::cos(Math::PI / 8.0f), 1e-6f) << "(16 + 1) / 2 = 8 steps";
  EXPECT_NEAR(sine, std::sin(Math::PI / 8.0f), 1e-6f);
  // A full circle is divided by the sample count itself: step 4 of 16 is a quarter turn, with
  // cosine 0 and sine 1.
  solid.circle(4, cosine, sine);
  EXPECT_NEAR(cosine, 0.0f, 1e-6f);
  EXPECT_NEAR(sine, 1.0f, 1e-6f);
  // An odd count is rounded up for the half circle: (5 + 1) / 2 = 3 steps, so step 1 is a third of
  // pi.
  solid.setSamples(5);
  solid.halfCircle(1, cosine, sine);
  EXPECT_NEAR(cosine, std::cos(Math::PI / 3.0f), 1e-6f);
}

TEST(AudioMesh, HasNoPolygonsAndWritesNothing) {
  AudioMesh mesh;
  EXPECT_EQ(mesh.getMaxVertexes(), 0);
  EXPECT_EQ(mesh.getNumPolygons(), 0);
  EXPECT_EQ(mesh.getPolygonNumVertexes(0), 0);
  EXPECT_EQ(mesh.getPolygonAttribute(0, AudioShape::ATTRIBUTE_DIRECT_OCCLUSION), 0.0f);
  EXPECT_FALSE(mesh.isPolygonDoublesided(0));
  Vector3 point(1.0f, 2.0f, 3.0f);
  mesh.getPolygonVertex(0, 0, point);
  EXPECT_EQ(point, Vector3(1.0f, 2.0f, 3.0f));
  float vertexes[3] = {5.0f, 5.0f, 5.0f};
  float attributes[2] = {5.0f, 5.0f};
  // The three outputs are filled with values the mesh would not produce, so any write shows. The
  // flag stays true here although isPolygonDoublesided(0) answers false: with no polygon,
  // getPolygon() leaves its outputs alone.
  bool doubleSided = true;
  mesh.getPolygon(0, vertexes, attributes, &doubleSided);
  EXPECT_EQ(vertexes[0], 5.0f);
  EXPECT_EQ(attributes[0], 5.0f);
  EXPECT_TRUE(doubleSided);
}

TEST(AudioOcclusion, ShapeChangesRaiseTheirBitsAndTheShapeIsHeld) {
  AudioManager audio;
  audio.initialize(nullptr, AudioManager::IMPLEMENTATION_NONE);
  auto* occlusion = new RecordingOcclusion;
  occlusion->setManager(&audio);
  occlusion->setLive(true);
  // Going live has already caused an update; it is dropped so that the list starts with the shape
  // changes.
  occlusion->updates.clear();
  auto* solid = new TestSolid;
  occlusion->setAudioShape(solid);
  EXPECT_EQ(solid->getReferenceCount(), 2);
  EXPECT_EQ(occlusion->getAudioShape(), solid);
  occlusion->setAudioShape(solid);
  occlusion->updateVertexes();
  occlusion->updateAttributes();
  occlusion->updateAudioShape();
  // Five calls but four updates: the new shape gives 2, the same shape again nothing, the vertices
  // 3, the attributes 4, and updateAudioShape() raises 2 once more although the pointer did not
  // change.
  const std::vector<unsigned> raised = {2, 3, 4, 2};
  ASSERT_EQ(occlusion->updates.size(), raised.size()) << "the shape held again raises nothing";
  for (size_t i = 0; i < raised.size(); ++i)
    EXPECT_EQ(occlusion->updates[i], Component::UpdateFlags().set(raised[i])) << i;
  // Removing the shape gives back the component's reference at once and leaves the test's.
  occlusion->setAudioShape(nullptr);
  EXPECT_EQ(solid->getReferenceCount(), 1);
  // Set again so that the component holds the solid when it is destroyed by the next line; the
  // test has its only reference, as it was never added to an object.
  occlusion->setAudioShape(solid);
  occlusion->removeReference();
  EXPECT_EQ(solid->getReferenceCount(), 1) << "released with the component";
  solid->removeReference();
}
