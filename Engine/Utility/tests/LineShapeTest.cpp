// LineShapeTest - rays, rectangles, grids and coordinate axes: placement, names, colours and toggles, built on the
// back end that draws nothing; test thread.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Engine/Utility/RenderArrow.h"
#include "Engine/Utility/RenderCoordinateAxes.h"
#include "Engine/Utility/RenderGrid.h"
#include "Engine/Utility/RenderRay.h"
#include "Engine/Utility/RenderRectangle.h"
#include "Engine/Utility/tests/ShapeTesting.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::Quaternion;
using common::Vector2;
using common::Vector3;
using common::Vector4;
using testing::expectNear;
using testing::geometryObject;

// The four colours differ from one another, so the colour of a line is enough to tell which of the
// grid's four kinds it was given.
const Vector4 MAJOR(1, 0, 0, 1);
const Vector4 MINOR(0.5f, 0.5f, 0.5f, 1);
const Vector4 HORIZONTAL(0, 1, 0, 1);
const Vector4 VERTICAL(0, 0, 1, 1);

class LineShapeTest : public testing::ShapeWorldTest {};

// One NaN or infinite component is enough to fail. Normalising a direction of zero length would
// give such components, which is what the degenerate ray is checked for.
bool isFinite(const Quaternion& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

TEST_F(LineShapeTest, ARayIsScaledToItsLengthAndPlacedBetweenTwoPoints) {
  Ref<RenderRay> ray(new RenderRay("Ray", 2.0f, MAJOR, false));
  // The length sits as a uniform scale on the geometry object, while position and orientation sit
  // on the ray's root object, so the checks below read two different transforms.
  expectNear(geometryObject(*ray)->getTransform().getScale(), Vector3(2, 2, 2), "length 2");
  const std::vector<Vector3> points = testing::readVector3s(testing::shapeGeometry(*ray, 0), 0);
  // The vertices are a unit segment from the origin to -Z. That is why the scale equals the
  // length, and why turning -Z by the root's orientation gives the direction of the ray.
  EXPECT_EQ(points, (std::vector<Vector3>{Vector3::ZERO, Vector3::NEGATIVE_UNIT_Z}));

  // The second point is an end, not a direction: from (0, 0, 0) to (0, 3, 0) the length becomes 3,
  // replacing the 2 it was built with.
  ray->setTransform(Vector3(0, 0, 0), Vector3(0, 3, 0));
  EXPECT_FLOAT_EQ(ray->getLength(), 3.0f);
  expectNear(geometryObject(*ray)->getTransform().getScale(), Vector3(3, 3, 3), "length 3");
  const common::Transform& root = ray->getWorldObject()->getTransform();
  expectNear(root.getOrientation() * Vector3::NEGATIVE_UNIT_Z, Vector3::UNIT_Y, "-Z turned onto +Y");
  expectNear(root.getPosition(), Vector3::ZERO, "start");

  // End minus start is (0, 0, -5), already the direction of the unrotated segment, so the
  // orientation must leave -Z where it is, whatever the start point.
  ray->setTransform(Vector3(1, 1, 1), Vector3(1, 1, -4));
  expectNear(ray->getWorldObject()->getTransform().getOrientation() * Vector3::NEGATIVE_UNIT_Z,
             Vector3::NEGATIVE_UNIT_Z, "already along -Z");
  // +Z is exactly opposite to -Z. The cross product of the two is zero and names no rotation axis,
  // so a half turn about some perpendicular axis is needed. Only the turned direction is checked,
  // not the axis, and with a tolerance of its own.
  ray->setTransform(Vector3(0, 0, 0), Vector3(0, 0, 2));
  expectNear(ray->getWorldObject()->getTransform().getOrientation() * Vector3::NEGATIVE_UNIT_Z, Vector3::UNIT_Z,
             "turned round the fallback axis", 1e-4f);

  // The degenerate ray: nothing to point along.
  ray->setTransform(Vector3(0, 0, 0), Vector3(0, 3, 0));
  // A copy, not a reference, since the next call writes to the same transform. The ray was first
  // turned onto +Y so that a kept orientation can be told from one reset to identity.
  const Quaternion before = ray->getWorldObject()->getTransform().getOrientation();
  ray->setTransform(Vector3(2, 5, 7), Vector3(2, 5, 7));
  const common::Transform& degenerate = ray->getWorldObject()->getTransform();
  // Start and end are the same point, so the length is 0 and there is no direction. The position
  // must still move to the start, while the orientation stays exactly as it was.
  EXPECT_FLOAT_EQ(ray->getLength(), 0.0f);
  EXPECT_TRUE(isFinite(degenerate.getOrientation()));
  EXPECT_EQ(degenerate.getOrientation(), before) << "orientation kept";
  expectNear(degenerate.getPosition(), Vector3(2, 5, 7), "position at start");
}

TEST_F(LineShapeTest, ARectangleKeepsItsPlacementWhenResized) {
  Ref<RenderRectangle> rectangle(new RenderRectangle("Panel", Vector2(2, 0.5f), MAJOR, true));
  expectNear(geometryObject(*rectangle)->getTransform().getScale(), Vector3(2, 0.5f, 1), "built");
  // Starts from the current transform so that the scale of (2, 0.5, 1) is written back unchanged.
  // Any change of scale seen later then comes from setDimensions alone.
  common::Transform placed = geometryObject(*rectangle)->getTransform();
  placed.setPosition(Vector3(1, 2, 3));
  placed.setOrientation(Quaternion::FromAngleAxis(common::Radian(0.5f), Vector3::UNIT_Y));
  geometryObject(*rectangle)->setTransform(placed);
  rectangle->setDimensions(Vector2(4, 3));
  const common::Transform& after = geometryObject(*rectangle)->getTransform();
  // Width and height go to x and y of the scale, and z stays 1 because the rectangle is flat.
  expectNear(after.getScale(), Vector3(4, 3, 1), "resized");
  expectNear(after.getPosition(), Vector3(1, 2, 3), "position kept");
  EXPECT_EQ(after.getOrientation(), placed.getOrientation());
  EXPECT_EQ(rectangle->getDimensions(), Vector2(4, 3));
  // The texture coordinates still run from 0 to 1 at a size of 4 by 3, so a texture stretches with
  // the rectangle and does not repeat.
  const std::vector<Vector2> uvs = testing::readVector2s(testing::shapeGeometry(*rectangle, 0), 3);
  EXPECT_EQ(uvs, (std::vector<Vector2>{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
}

/// The ray that a root of the grid belongs to: its geometry object's render pass colour.
Vector4 rayColor(WorldObject* rayRoot) {
  // The object passed must have a first child that carries a render component, as the root of a
  // ray does. The shaft and head of an arrow are built alike, so the axes test calls this with
  // them too.
  auto* component = static_cast<RenderComponent*>(rayRoot->getChild(0)->getComponent(Component::TYPE_RENDER));
  return component->getGeometrySet(0)->getGeometry(0)->getCurrentAppearance()->getRenderPass(0)->getDiffuseColor();
}

// Names come in child order, so comparing two of these lists also checks the order in which the
// children were added.
std::vector<std::string> childNames(WorldObject* object) {
  std::vector<std::string> names;
  for (unsigned int i = 0; i < object->getNumChildren(); ++i) names.push_back(object->getChild(i)->getName());
  return names;
}

/// The names, positions and colours one grid should have.
void expectGrid(RenderGrid& grid, int halfCount, float spacing, int majorStep, const std::string& what) {
  SCOPED_TRACE(what);
  WorldObject* root = grid.getWorldObject();
  // Lines run from -halfCount to halfCount with the centre line between: a halfCount of 5 gives 11
  // lines a set and 22 children in all.
  const int perSet = 2 * halfCount + 1;
  // A wrong count leaves this helper at once, before getChild is asked for an index that is not
  // there. The calling test goes on.
  ASSERT_EQ(root->getNumChildren(), static_cast<unsigned int>(2 * perSet));
  // Each line starts at half the plane size on the positive side and runs back over the full size.
  // With a plane of 1 it goes from 0.5 to -0.5, which centres the grid on its root.
  const float half = grid.getGridPlaneSize() * 0.5f;
  for (int set = 0; set < 2; ++set) {
    for (int i = -halfCount; i <= halfCount; ++i) {
      // The horizontal set comes first. With a halfCount of 5 it fills children 0 to 10 and the
      // vertical set 11 to 21, so the centre lines are children 5 and 16.
      WorldObject* ray = root->getChild(set * perSet + i + halfCount);
      const bool horizontal = set == 0;
      EXPECT_EQ(std::string(ray->getName()),
                std::string(grid.getName()) + (horizontal ? "HorizontalRay" : "VerticalRay") + std::to_string(i));
      const common::Transform& transform = ray->getTransform();
      const float offset = static_cast<float>(i) * spacing;
      // Horizontal lines run along X and are spaced along Z; vertical lines run along Z and are
      // spaced along X. Hence offset and half change places.
      expectNear(transform.getPosition(), horizontal ? Vector3(half, 0, offset) : Vector3(offset, 0, half),
                 ray->getName());
      expectNear(transform.getOrientation() * Vector3::NEGATIVE_UNIT_Z,
                 horizontal ? Vector3::NEGATIVE_UNIT_X : Vector3::NEGATIVE_UNIT_Z, ray->getName());
      expectNear(ray->getChild(0)->getTransform().getScale(), Vector3(1, 1, 1) * grid.getGridPlaneSize(),
                 ray->getName());
      // The centre is tested first because 0 % majorStep is 0 as well and would count as a major
      // line. Negative indices need no special case: -5 % 5 is 0, a major line, and -4 % 5 is -4,
      // a minor one.
      const Vector4 expected = i == 0 ? (horizontal ? grid.getGridEntityColor(RenderGrid::GRID_ENTITY_HORIZONTAL_CENTER)
                                                    : grid.getGridEntityColor(RenderGrid::GRID_ENTITY_VERTICAL_CENTER))
                               : i % majorStep == 0 ? grid.getGridEntityColor(RenderGrid::GRID_ENTITY_MAJOR)
                                                    : grid.getGridEntityColor(RenderGrid::GRID_ENTITY_MINOR);
      EXPECT_EQ(rayColor(ray), expected) << ray->getName();
    }
  }
}

TEST_F(LineShapeTest, AGridLaysOutMajorAndMinorLinesWithCentreColours) {
  Ref<RenderGrid> grid(new RenderGrid("G", 1.0f, 0.5f, 5, MAJOR, MINOR, HORIZONTAL, VERTICAL, false));
  EXPECT_TRUE(grid->isGridEnabled());
  EXPECT_TRUE(grid->isMinorGridEnabled());
  // A major spacing of 0.5 cut into 5 divisions gives 0.1 between lines, and half the plane, 0.5,
  // holds 5 such steps on each side. Every fifth line is major.
  expectGrid(*grid, 5, 0.1f, 5, "minor grid on");
  EXPECT_EQ(rayColor(grid->getWorldObject()->getChild(0)), MAJOR) << "i = -5 is a major line";
  EXPECT_EQ(rayColor(grid->getWorldObject()->getChild(1)), MINOR) << "i = -4 is a minor line";

  grid->setMinorGridEnabled(false);
  EXPECT_FALSE(grid->isMinorGridEnabled());
  // Without minor lines the spacing is the major 0.5, so one line fits on each side of the centre
  // and a major step of 1 makes each line off the centre major.
  expectGrid(*grid, 1, 0.5f, 1, "minor grid off");
  EXPECT_EQ(childNames(grid->getWorldObject()),
            (std::vector<std::string>{"GHorizontalRay-1", "GHorizontalRay0", "GHorizontalRay1", "GVerticalRay-1",
                                      "GVerticalRay0", "GVerticalRay1"}));
  // Setting the value it already has must not add a second set of lines.
  grid->setMinorGridEnabled(false);
  expectGrid(*grid, 1, 0.5f, 1, "unchanged value");
}

TEST_F(LineShapeTest, GridColoursGoToTheirLines) {
  Ref<RenderGrid> grid(new RenderGrid("G", 1.0f, 0.5f, 5, MAJOR, MINOR, HORIZONTAL, VERTICAL, false));
  const Vector4 yellow(1, 1, 0, 1), cyan(0, 1, 1, 1), white(1, 1, 1, 1), black(0, 0, 0, 1);
  // The major colour also reaches both centre lines, so the centre colours have to be set after it
  // to stay visible, as is done further down.
  grid->setGridEntityColor(yellow, RenderGrid::GRID_ENTITY_MAJOR);
  EXPECT_EQ(grid->getGridEntityColor(RenderGrid::GRID_ENTITY_MAJOR), yellow);
  WorldObject* root = grid->getWorldObject();
  EXPECT_EQ(rayColor(root->getChild(5)), yellow) << "the horizontal centre line is a major line too";
  EXPECT_EQ(rayColor(root->getChild(16)), yellow) << "the vertical centre line is a major line too";
  EXPECT_EQ(rayColor(root->getChild(1)), MINOR);
  grid->setGridEntityColor(cyan, RenderGrid::GRID_ENTITY_MINOR);
  EXPECT_EQ(rayColor(root->getChild(1)), cyan);
  EXPECT_EQ(rayColor(root->getChild(0)), yellow);
  grid->setGridEntityColor(white, RenderGrid::GRID_ENTITY_HORIZONTAL_CENTER);
  grid->setGridEntityColor(black, RenderGrid::GRID_ENTITY_VERTICAL_CENTER);
  EXPECT_EQ(rayColor(root->getChild(5)), white);
  EXPECT_EQ(rayColor(root->getChild(16)), black);
  // An entity outside the enum is ignored when set and reads as the major colour when asked for.
  // Yellow shows both: had the call with 9 stored MAJOR as the major colour, red would come back.
  grid->setGridEntityColor(MAJOR, static_cast<RenderGrid::GridEntity>(9));
  EXPECT_EQ(grid->getGridEntityColor(static_cast<RenderGrid::GridEntity>(7)), yellow);
  expectGrid(*grid, 5, 0.1f, 5, "after the entity colours");

  // One colour for the whole grid replaces the four stored colours as well as those of the lines,
  // so a later rebuild would not bring the old ones back.
  grid->setColor(MINOR);
  for (unsigned int i = 0; i < root->getNumChildren(); ++i) EXPECT_EQ(rayColor(root->getChild(i)), MINOR) << i;
  for (int entity = 0; entity < RenderGrid::NUM_GRID_ENTITIES; ++entity)
    EXPECT_EQ(grid->getGridEntityColor(static_cast<RenderGrid::GridEntity>(entity)), MINOR);
}

TEST_F(LineShapeTest, TogglingAGridTwiceBuildsTheSameLinesAndObjectsAgain) {
  Ref<RenderGrid> grid(new RenderGrid("G", 1.0f, 0.5f, 5, MAJOR, MINOR, HORIZONTAL, VERTICAL, true));
  m_world->addWorldObject(grid->getWorldObject());
  WorldObject* root = grid->getWorldObject();
  const std::vector<std::string> names = childNames(root);
  // Counts are taken before toggling so that objects left behind or missing after the rebuild show
  // up, even below the direct children that the names cover.
  const size_t objects = root->computeDepthFirstTraversal().getSize();
  const size_t rendered = root->computeDepthFirstTraversal(Component::TYPE_RENDER).getSize();
  EXPECT_EQ(rendered, 22u);

  // Switching off removes the lines but keeps the root, which stays in the world. The root pointer
  // therefore remains usable through both toggles.
  grid->toggle();
  EXPECT_FALSE(grid->isGridEnabled());
  EXPECT_EQ(root->getNumChildren(), 0u);
  grid->setGridEntityColor(MINOR, RenderGrid::GRID_ENTITY_MAJOR);
  EXPECT_EQ(grid->getGridEntityColor(RenderGrid::GRID_ENTITY_MAJOR), MINOR) << "stored while off";
  grid->setGridEntityColor(MAJOR, RenderGrid::GRID_ENTITY_MAJOR);
  grid->toggle();
  EXPECT_TRUE(grid->isGridEnabled());
  EXPECT_EQ(childNames(root), names);
  EXPECT_EQ(root->computeDepthFirstTraversal().getSize(), objects);
  expectGrid(*grid, 5, 0.1f, 5, "toggled back on");
  EXPECT_EQ(m_world->getNumWorldObjects(), 1u);
  m_world->removeWorldObject(root);
}

TEST_F(LineShapeTest, TheMinorGridSwitchedWhileOffIsBuiltAtTheNextToggleOnly) {
  Ref<RenderGrid> grid(new RenderGrid("G", 1.0f, 0.5f, 5, MAJOR, MINOR, HORIZONTAL, VERTICAL, false));
  grid->toggle();
  // The order matters: the grid is already off, so the setter may only record the value, and the
  // lines appear at the next toggle.
  grid->setMinorGridEnabled(false);
  EXPECT_FALSE(grid->isMinorGridEnabled());
  EXPECT_EQ(grid->getWorldObject()->getNumChildren(), 0u) << "no lines while off";
  grid->toggle();
  const std::vector<std::string> names = childNames(grid->getWorldObject());
  // A set drops duplicates, so equal sizes mean that no line was built twice under one name.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "every name once";
  expectGrid(*grid, 1, 0.5f, 1, "built with the minor grid off");
  EXPECT_FALSE(m_log->contains("Cannot make object")) << m_log->text();
}

TEST_F(LineShapeTest, AGridOfNoSizeHasNoLinesAndSaysSo) {
  // Each row has one value at or below 0 and one valid value, so neither check can hide behind the
  // other.
  const struct { float plane, major; } rows[] = {{0.0f, 0.5f}, {1.0f, 0.0f}, {-1.0f, 0.5f}, {1.0f, -0.5f}};
  for (const auto& row : rows) {
    Ref<RenderGrid> grid(new RenderGrid("Flat", row.plane, row.major, 5, MAJOR, MINOR, HORIZONTAL, VERTICAL, false));
    EXPECT_EQ(grid->getWorldObject()->getNumChildren(), 0u) << row.plane << " " << row.major;
    // Colouring and toggling must also work when there are no lines to act on. The two toggles
    // take the grid off and back on, which tries the build again.
    grid->setColor(MINOR);
    grid->setGridEntityColor(MAJOR, RenderGrid::GRID_ENTITY_HORIZONTAL_CENTER);
    grid->toggle();
    grid->toggle();
  }
  EXPECT_TRUE(
      m_log->contains("RenderGrid 'Flat': plane size 0 and major grid size 0.5 must be above 0; the grid has "
                      "no lines."))
      << m_log->text();
  EXPECT_TRUE(m_log->contains("plane size 1 and major grid size -0.5 must be above 0"));
  // Divisions of 0 or below give a grid of major lines only.
  Ref<RenderGrid> coarse(new RenderGrid("Coarse", 1.0f, 0.5f, 0, MAJOR, MINOR, HORIZONTAL, VERTICAL, false));
  // With no divisions the spacing stays at the major 0.5, the same layout as with the minor grid
  // switched off.
  expectGrid(*coarse, 1, 0.5f, 1, "no divisions");
}

TEST_F(LineShapeTest, CoordinateAxesPointTheirArrowsAlongTheAxesAndToggleInOrder) {
  const Vector4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
  Ref<RenderCoordinateAxes> axes(new RenderCoordinateAxes("Axes", 1.0f, 0.05f, red, green, blue, false));
  WorldObject* root = axes->getWorldObject();
  EXPECT_TRUE(axes->isCoordinateAxesEnabled());
  ASSERT_EQ(childNames(root), (std::vector<std::string>{"Axes:X-Axis", "Axes:Y-Axis", "Axes:Z-Axis"}));
  // Kept from before the toggling so that the objects attached again can be compared by address.
  WorldObject* arrows[3] = {root->getChild(0), root->getChild(1), root->getChild(2)};
  const Vector3 directions[3] = {Vector3::UNIT_X, Vector3::UNIT_Y, Vector3::UNIT_Z};
  const Vector4 colours[3] = {red, green, blue};
  for (int axis = 0; axis < 3; ++axis) {
    // An unrotated arrow points along +Y, so the Y axis needs no turn and the other two must carry
    // +Y onto X and Z.
    expectNear(arrows[axis]->getTransform().getOrientation() * Vector3::UNIT_Y, directions[axis],
               arrows[axis]->getName());
    EXPECT_EQ(rayColor(arrows[axis]->getChild(0)), colours[axis]) << "shaft of " << arrows[axis]->getName();
    EXPECT_EQ(axes->getAxisColor(static_cast<RenderCoordinateAxes::Axis>(axis)), colours[axis]);
  }
  // An axis outside the enum reads as the X axis colour.
  EXPECT_EQ(axes->getAxisColor(static_cast<RenderCoordinateAxes::Axis>(5)), red);

  const int held = arrows[0]->getReferenceCount();
  axes->toggle();
  EXPECT_FALSE(axes->isCoordinateAxesEnabled());
  EXPECT_EQ(root->getNumChildren(), 0u);
  // Detaching gives up exactly one reference, the root's. Those that remain keep the arrows alive
  // while the axes are off, which the pointers in the array rely on.
  EXPECT_EQ(arrows[0]->getReferenceCount(), held - 1) << "detached but kept by its arrow";
  axes->toggle();
  ASSERT_EQ(root->getNumChildren(), 3u);
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(root->getChild(axis), arrows[axis]) << "the same arrows, in order";

  const Vector4 yellow(1, 1, 0, 1);
  axes->setAxisColor(yellow, RenderCoordinateAxes::AXIS_Z);
  EXPECT_EQ(rayColor(arrows[2]->getChild(0)), yellow);
  EXPECT_EQ(rayColor(arrows[2]->getChild(1)), yellow) << "the head too";
  // Setting an invalid axis changes nothing. The X arrow is the one to check, since reading an
  // invalid axis does fall back to X.
  axes->setAxisColor(yellow, static_cast<RenderCoordinateAxes::Axis>(-3));
  EXPECT_EQ(rayColor(arrows[0]->getChild(0)), red);
  axes->setColor(blue);
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(rayColor(arrows[axis]->getChild(1)), blue);

  axes->setAxesHeight(2.0f);
  axes->setAxesRadius(0.1f);
  EXPECT_FLOAT_EQ(axes->getAxesHeight(), 2.0f);
  EXPECT_FLOAT_EQ(axes->getAxesRadius(), 0.1f);
  for (WorldObject* arrow : arrows) {
    // The shaft's size is a scale on its geometry object: radius in x and z, height in y. The head
    // is positioned instead, at 2.3, beyond the new height of 2, so it has to move when the shaft
    // is resized.
    expectNear(arrow->getChild(0)->getChild(0)->getTransform().getScale(), Vector3(0.1f, 2, 0.1f), arrow->getName());
    expectNear(arrow->getChild(1)->getTransform().getPosition(), Vector3(0, 2.3f, 0), arrow->getName());
  }
}

}  // namespace
}  // namespace engine
}  // namespace orvane
