// DetailPlacerTest - the placer's room, snapping, flattening, removal and walls on render boxes in an explicit
// world without a renderer; test thread.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/tests/CollisionTestDoubles.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Utility/DetailPlacer.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/StringUtil.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::Math;
using common::Quaternion;
using common::Radian;
using common::Transform;
using common::Vector3;
using common::Vector4;
using FilterInfo = CollisionComponent::FilterInfo;

constexpr float TOLERANCE = 1e-4f;
const Vector3 ROOM(2, 2, 2);

std::string text(const Vector3& v) { return common::StringUtil::toString(v); }

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = TOLERANCE) {
  EXPECT_LT(actual.distance(expected), tolerance) << text(actual) << " != " << text(expected);
}

/// The same rotation (q and -q alike).
void expectSameRotation(const Quaternion& actual, const Quaternion& expected) {
  EXPECT_GT(std::abs(actual.dot(expected)), 1.0f - 1e-5f)
      << actual.w << " " << actual.x << " " << actual.y << " " << actual.z << " != " << expected.w << " " << expected.x
      << " " << expected.y << " " << expected.z;
}

/// A room parent "Room" in the world holding a placed copy "Copy" whose first child is the dragged
/// detail: the root of a render box (unit scale, the box's size in its geometry object).
class DetailPlacerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_log = std::make_unique<testing::LogCapture>();
    m_collision = std::make_unique<testing::CollisionWorld>();
    m_collision->manager()->setDefaultDynamicsSystem(m_collision->system.get());
    m_room = Ref<WorldObject>(new WorldObject("Room"));
    m_room->setTransform(Transform(Vector3(10, 0, 0)));
    world()->addWorldObject(m_room.get());
    m_placer = Ref<DetailPlacer>(new DetailPlacer);
    m_placer->setRoomExtents(ROOM);
    m_placer->setParent(m_room.get());
  }
  void TearDown() override {
    m_placer = Ref<DetailPlacer>();
    m_box = Ref<RenderBox>();
    m_copy = Ref<WorldObject>();
    m_room = Ref<WorldObject>();
    m_collision.reset();
    m_log.reset();
  }

  WorldManager* world() const { return m_collision->world.get(); }
  /// Brings every cached world transform and bound up to date.
  void settle() { world()->executeFrame(); }

  /// A copy under the room whose first child is the root of a box of the size; returns that child.
  WorldObject* place(const Vector3& size, const Vector3& roomPosition = Vector3::ZERO) {
    m_copy = Ref<WorldObject>(new WorldObject("Copy"));
    m_box = Ref<RenderBox>(new RenderBox("Detail", size, Vector4(1, 0, 0, 1), false));
    m_copy->addChild(m_box->getWorldObject());
    m_room->addChild(m_copy.get());
    putAt(roomPosition);
    return detail();
  }
  WorldObject* detail() const { return m_box->getWorldObject(); }
  /// Places the detail by room coordinates, through the placer's transform, and settles.
  void putAt(const Vector3& roomPosition) {
    detail()->setTransform(m_placer->getTransform() * Transform(roomPosition));
    settle();
  }
  /// Room to world: the copy's world transform (the room's, as the copy sits at its origin) × the
  /// placer's transform.
  Transform roomToWorld() const { return m_room->getTransform() * m_placer->getTransform(); }
  /// The world pose that a stylus would ask for at the room position and orientation.
  Transform requestAt(const Vector3& roomPosition, const Quaternion& roomOrientation = Quaternion::IDENTITY) {
    return roomToWorld() * Transform(roomPosition, Vector3::UNIT_SCALE, roomOrientation);
  }
  /// The detail's pose in room coordinates, from its local transform.
  Transform roomPose() const { return m_placer->getTransform().inverse() * detail()->getTransform(); }

  std::unique_ptr<testing::LogCapture> m_log;
  std::unique_ptr<testing::CollisionWorld> m_collision;
  Ref<WorldObject> m_room;
  Ref<WorldObject> m_copy;
  Ref<RenderBox> m_box;
  Ref<DetailPlacer> m_placer;
};

TEST_F(DetailPlacerTest, SettingsStartAsDocumentedAndSnapMarginsStayPositive) {
  Ref<DetailPlacer> placer(new DetailPlacer);
  EXPECT_EQ(placer->getRoomExtents(), Vector3::ZERO);
  EXPECT_EQ(placer->getSnapMargin(), Vector3(Math::EPSILON, 1.0f, Math::EPSILON));
  EXPECT_FLOAT_EQ(placer->getFlattenMargin(), 0.08f);
  EXPECT_TRUE(placer->isSnapEnabled());
  EXPECT_FALSE(placer->isPhysical());
  EXPECT_EQ(placer->getParent(), nullptr);
  EXPECT_EQ(placer->getTransform(), Transform());

  placer->setSnapMargin(Vector3(0, 0, 0));
  EXPECT_EQ(placer->getSnapMargin(), Vector3(Math::EPSILON, Math::EPSILON, Math::EPSILON));
  placer->setSnapMargin(Vector3(-3, 0.5f, 2));
  EXPECT_EQ(placer->getSnapMargin(), Vector3(Math::EPSILON, 0.5f, 2));
}

// The room is centred on the placer's transform in the copy's frame; every case runs in a plain and
// in a turned and lifted room, on x and on z, against the upper and (mirrored) the lower wall.
TEST_F(DetailPlacerTest, SideWallsPullWithinTheSnapDistanceAndPushBackWhatCrossesThem) {
  const struct {
    float extreme;   // the bounds' extreme towards the wall, before snapping
    float expected;  // after
  } rows[] = {
      {0.995f, 1.0f},    // the whole gap, under m / 2
      {0.985f, 0.990f},  // m - gap, fading to 0 at m
      {0.970f, 0.970f},  // farther than m inside: free
      {1.01f, 1.0f},     // past the wall by less than m: back onto it
      {1.03f, 1.03f},    // past it by more than m: left outside
  };
  const Transform frames[] = {
      Transform(),
      Transform(Vector3(0, 0.5f, -3), Vector3::UNIT_SCALE,
                Quaternion::FromAngleAxis(Radian(Math::HALF_PI), Vector3::UNIT_Y)),
  };
  const float half = 0.25f;  // half the box's size
  place(Vector3(2 * half, 2 * half, 2 * half));
  for (const Transform& frame : frames) {
    m_placer->setTransform(frame);
    for (int axis : {0, 2}) {
      for (float side : {1.0f, -1.0f}) {
        for (const auto& row : rows) {
          SCOPED_TRACE(::testing::Message() << "frame " << text(frame.getPosition()) << " axis " << axis << " side "
                                            << side << " extreme " << row.extreme);
          putAt(Vector3::ZERO);
          Vector3 request = Vector3::ZERO;
          request[axis] = side * (row.extreme - half);
          m_placer->drag(detail(), requestAt(request));
          Vector3 expected = Vector3::ZERO;
          expected[axis] = side * (row.expected - half);
          expectNear(roomPose().getPosition(), expected);
        }
      }
    }
  }
}

TEST_F(DetailPlacerTest, TheFloorLiftsFromAnyDepthAndPullsWithinTheSnapDistance) {
  const float half = 0.1f;
  place(Vector3(2 * half, 2 * half, 2 * half));
  const struct {
    float bottom;
    float expected;
  } rows[] = {{-1.001f, -1.0f}, {-1.5f, -1.0f}, {-40.0f, -1.0f}, {-0.995f, -1.0f}, {-0.985f, -0.990f}, {-0.9f, -0.9f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bottom);
    putAt(Vector3::ZERO);
    m_placer->drag(detail(), requestAt(Vector3(0.3f, row.bottom + half, -0.2f)));
    expectNear(roomPose().getPosition(), Vector3(0.3f, row.expected + half, -0.2f));
  }
}

TEST_F(DetailPlacerTest, TheResultMarksTheLandingOnTheFloorAndTheExitThroughTheTop) {
  const float half = 0.1f;
  place(Vector3(2 * half, 2 * half, 2 * half));
  EXPECT_TRUE(m_placer->drag(detail(), requestAt(Vector3(0, -5, 0)))) << "landed from the middle";
  settle();
  EXPECT_FALSE(m_placer->drag(detail(), requestAt(Vector3(0.2f, -5, 0)))) << "sliding on the floor";
  settle();
  EXPECT_FALSE(m_placer->drag(detail(), requestAt(Vector3(0.2f, 0.3f, 0)))) << "inside";
  settle();
  EXPECT_TRUE(m_placer->drag(detail(), requestAt(Vector3(0.2f, 1.0f + half + 0.01f, 0)))) << "bottom out of the top";
  settle();
  EXPECT_FALSE(m_placer->drag(detail(), requestAt(Vector3(0.2f, 3.0f, 0)))) << "already above";
}

TEST_F(DetailPlacerTest, NearTheFloorTheOrientationEasesTowardsUprightWithItsYaw) {
  const float half = 0.01f;
  place(Vector3(2 * half, 2 * half, 2 * half));
  const Quaternion requested = Quaternion::FromAngleAxis(Radian(0.7f), Vector3::UNIT_Y) *
                               Quaternion::FromAngleAxis(Radian(0.9f), Vector3::UNIT_X);
  const Quaternion upright = Quaternion::FromAngleAxis(Radian(0.7f), Vector3::UNIT_Y);
  const float f = 0.08f;
  const struct {
    float height;  // of the origin above the floor
    float eased;   // 0 upright, 1 as requested
  } rows[] = {{0.5f * f, 0.0f}, {f, 0.0f}, {1.5f * f, 0.5f}, {2.0f * f, 1.0f}, {5.0f * f, 1.0f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.height);
    putAt(Vector3(0, 0.5f, 0));
    m_placer->drag(detail(), requestAt(Vector3(0, -1.0f + row.height, 0), requested));
    const Quaternion reached = roomPose().getOrientation();
    expectSameRotation(reached, Quaternion::Slerp(row.eased, upright, requested, true));
    if (row.eased == 0.0f) expectNear(reached * Vector3::UNIT_Y, Vector3::UNIT_Y);
  }
}

TEST_F(DetailPlacerTest, WithSnappingOffTheDetailFollowsTheRequestExactly) {
  place(Vector3(0.5f, 0.5f, 0.5f));
  m_placer->enableSnap(false);
  EXPECT_FALSE(m_placer->isSnapEnabled());
  const Transform request = requestAt(Vector3(1.01f, -7, 0.3f), Quaternion::FromAngleAxis(Radian(1), Vector3::UNIT_Z));
  EXPECT_TRUE(m_placer->drag(detail(), request));
  settle();
  const Transform reached = detail()->getCachedWorldTransform();
  expectNear(reached.getPosition(), request.getPosition());
  expectSameRotation(reached.getOrientation(), request.getOrientation());
}

TEST_F(DetailPlacerTest, AcceptsOnlyTheFirstChildrenOfCopiesUnderItsParent) {
  WorldObject* object = place(Vector3(0.5f, 0.5f, 0.5f));
  auto* collision = m_collision->component("Detail Collision");
  collision->setFilterInfo(FilterInfo::SELECTABLE());
  object->addComponent(collision);
  collision->removeReference();
  EXPECT_TRUE(m_placer->acceptsEventsFor(object));
  EXPECT_FALSE(m_placer->acceptsEventsFor(m_copy.get())) << "no collision component";

  Ref<WorldObject> other(new WorldObject("Other"));
  m_placer->setParent(other.get());
  EXPECT_FALSE(m_placer->acceptsEventsFor(object));
  m_placer->setParent(m_copy.get());
  EXPECT_FALSE(m_placer->acceptsEventsFor(object)) << "a child of the parent itself";
}

TEST_F(DetailPlacerTest, UnhighlightingADetailWhollyAboveTheRoomTakesItsCopyOutOfTheScene) {
  const float half = 0.1f;
  WorldObject* object = place(Vector3(2 * half, 2 * half, 2 * half), Vector3(0, 1.0f + half - 0.02f, 0));
  m_placer->select(object);
  m_placer->unhighlight(object);
  EXPECT_EQ(m_room->getNumChildren(), 1u) << "its bottom is still inside";
  EXPECT_EQ(m_placer->getSelectedObjects().getSize(), 1u);

  putAt(Vector3(0, 1.0f + half + 0.02f, 0));
  m_placer->unhighlight(object);
  EXPECT_EQ(m_room->getNumChildren(), 0u);
  EXPECT_EQ(m_copy->getParent(), nullptr);
  EXPECT_EQ(m_placer->getSelectedObjects().getSize(), 0u);
}

TEST_F(DetailPlacerTest, RemoveTakesARootCopyOutOfTheWorldAndOnlyDeselectsAnOrphan) {
  WorldObject* object = place(Vector3(0.2f, 0.2f, 0.2f));
  m_room->removeChild(m_copy.get());
  world()->addWorldObject(m_copy.get());
  const unsigned roots = world()->getNumWorldObjects();
  m_placer->select(object);
  m_placer->remove(object);
  EXPECT_EQ(world()->getNumWorldObjects(), roots - 1);
  EXPECT_EQ(m_copy->getWorldManager(), nullptr);
  EXPECT_EQ(m_placer->getSelectedObjects().getSize(), 0u);

  // Held by the selected list alone: the removal keeps it alive until it is done.
  WorldObject* orphan = new WorldObject("Orphan");
  m_placer->select(orphan);
  orphan->removeReference();
  m_placer->remove(orphan);
  EXPECT_EQ(m_placer->getSelectedObjects().getSize(), 0u);
}

TEST_F(DetailPlacerTest, APhysicalPlacerWallsTheRoomWithInvisibleStaticBoxes) {
  const unsigned roots = world()->getNumWorldObjects();
  Ref<DetailPlacer> plain(new DetailPlacer(false));
  EXPECT_EQ(world()->getNumWorldObjects(), roots) << "no walls without physics";

  Ref<DetailPlacer> physical(new DetailPlacer(true));
  EXPECT_TRUE(physical->isPhysical());
  EXPECT_EQ(world()->getNumWorldObjects(), roots + 4);
  const char* const names[] = {"Ground", "LeftWall", "RightWall", "Back"};
  const Vector3 atZero[] = {{0, -0.495f, 0}, {-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}};
  const Vector3 atRoom[] = {{0, -1.495f, 0}, {-1.5f, 0, 0}, {1.5f, 0, 0}, {0, 0, -1.5f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    WorldObject* wall = world()->getWorldObject(names[i]);
    ASSERT_NE(wall, nullptr);
    expectNear(wall->getTransform().getPosition(), atZero[i]);
    EXPECT_EQ(wall->getTransform().getScale(), Vector3::UNIT_SCALE);
    EXPECT_EQ(wall->getTransform().getOrientation(), Quaternion::IDENTITY);
    WorldObject* body = wall->getChild(0);
    auto* render = static_cast<RenderComponent*>(body->getComponent(Component::TYPE_RENDER));
    ASSERT_NE(render, nullptr);
    EXPECT_FALSE(render->isVisible());
    auto* collision = static_cast<CollisionComponent*>(body->getComponent(Component::TYPE_COLLISION));
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->getMotionType(), CollisionComponent::MOTION_TYPE_STATIC);
    EXPECT_NE(body->getComponent(Component::TYPE_PHYSICS), nullptr);
  }
  physical->setRoomExtents(ROOM);
  for (int i = 0; i < 4; ++i) expectNear(world()->getWorldObject(names[i])->getTransform().getPosition(), atRoom[i]);

  // The walls belong to the world.
  physical = Ref<DetailPlacer>();
  EXPECT_EQ(world()->getNumWorldObjects(), roots + 4);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
