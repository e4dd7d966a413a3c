// DynamicsShapeTest - collision and physics components of the render shapes on a dynamics system of the tests'
// own; test thread.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Engine/Collision/CollisionBox.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionCone.h"
#include "Engine/Collision/CollisionCylinder.h"
#include "Engine/Collision/CollisionRay.h"
#include "Engine/Collision/CollisionSphere.h"
#include "Engine/Collision/tests/CollisionTestDoubles.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Utility/RenderArrow.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/RenderCone.h"
#include "Engine/Utility/RenderCoordinateAxes.h"
#include "Engine/Utility/RenderCylinder.h"
#include "Engine/Utility/RenderGrid.h"
#include "Engine/Utility/RenderRay.h"
#include "Engine/Utility/RenderRectangle.h"
#include "Engine/Utility/RenderSphere.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::Vector2;
using common::Vector3;
using common::Vector4;

// Gives render shapes their collision and physics components through addDynamicsComponents and
// checks what comes out: which object carries the components, what collision shape they hold, who
// owns them, and what is logged when they cannot be made. Each test runs in a fresh CollisionWorld
// whose dynamics system is registered as the manager's default, since the shapes are handed no
// system themselves. A test builds a shape, adds the components, then compares the shape's getters
// with what hangs on the first child of its world object. The failure cases end in null getters
// and a log line, so a log capture runs throughout.
const Vector4 RED(1, 0, 0, 1);

// The log capture is created before the collision world and released after it, so messages from
// the world's construction and destruction are captured too. Shapes are held by local Refs in the
// test bodies, which let go of them before TearDown takes the world apart.
class DynamicsShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_log = std::make_unique<testing::LogCapture>();
    m_collision = std::make_unique<testing::CollisionWorld>();
    // Without a default system addDynamicsComponents makes nothing, as the cone in the last test
    // shows.
    m_collision->manager()->setDefaultDynamicsSystem(m_collision->system.get());
  }
  void TearDown() override {
    m_collision.reset();
    m_log.reset();
  }

  std::unique_ptr<testing::LogCapture> m_log;
  std::unique_ptr<testing::CollisionWorld> m_collision;
};

TEST_F(DynamicsShapeTest, ABoxGetsItsComponentsOnItsGeometryObject) {
  Ref<RenderBox> box(new RenderBox("N", Vector3(2, 1, 0.5f), RED, false));
  // Construction alone makes no components; both getters stay null until addDynamicsComponents is
  // called.
  EXPECT_EQ(box->getCollisionComponent(), nullptr);
  EXPECT_EQ(box->getPhysicsComponent(), nullptr);
  box->addDynamicsComponents(true);
  // The components belong on the first child, which holds the geometry, and not on the root
  // object.
  WorldObject* object = box->getWorldObject()->getChild(0);
  CollisionComponent* collision = box->getCollisionComponent();
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(object->getComponent(Component::TYPE_COLLISION), collision);
  EXPECT_EQ(collision->getName(), "N:Collision Component");
  EXPECT_EQ(collision->getDynamicsSystem(), m_collision->system.get());
  EXPECT_EQ(collision->getFilterInfo(), CollisionComponent::FilterInfo::WORLD());
  EXPECT_EQ(collision->getMotionType(), CollisionComponent::MOTION_TYPE_KINEMATIC);
  // A count of 1 means the creating reference was given up once the object took the component, and
  // that the shape's getter returns a pointer it does not count. A count of 2 here would keep the
  // component alive after its object is gone.
  EXPECT_EQ(collision->getReferenceCount(), 1) << "held by the object only";
  auto* shape = dynamic_cast<CollisionBox*>(collision->getShape());
  ASSERT_NE(shape, nullptr);
  // The collision box takes the full edge lengths given to the render box, 2 by 1 by 0.5, not half
  // extents.
  EXPECT_EQ(shape->getDimensions(), Vector3(2, 1, 0.5f));
  PhysicsComponent* physics = box->getPhysicsComponent();
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(object->getComponent(Component::TYPE_PHYSICS), physics);
  EXPECT_EQ(physics->getName(), "N:Physics Component");
  // Both components must refer to one and the same collidable, so that physics moves the very body
  // that collision tests.
  EXPECT_EQ(physics->getCollidable(), collision->getCollidable());

  // A second call keeps the first components and their shape.
  box->addDynamicsComponents(true);
  // Pointers are compared, not just contents: a caller that kept a component from the first call
  // must still hold the current one.
  EXPECT_EQ(box->getCollisionComponent(), collision);
  EXPECT_EQ(box->getPhysicsComponent(), physics);
  EXPECT_EQ(collision->getShape(), shape);
  EXPECT_EQ(object->getComponent(Component::TYPE_COLLISION), collision);
  EXPECT_TRUE(m_log->contains("RenderShape 'N' has its collision components already; the first ones are kept.\n"))
      << m_log->text();
  // The repeat has to be noticed by the shape itself, before a second component is offered to the
  // object.
  EXPECT_FALSE(m_log->contains("Ignoring component")) << m_log->text();
}

TEST_F(DynamicsShapeTest, WithoutPhysicsOnlyTheCollisionComponentIsMade) {
  Ref<RenderSphere> sphere(new RenderSphere("S", 0.5f, RED, false));
  sphere->addDynamicsComponents(false);
  ASSERT_NE(sphere->getCollisionComponent(), nullptr);
  // The getter and the object are checked separately, as a null getter alone would not rule out a
  // component attached to the geometry object.
  EXPECT_EQ(sphere->getPhysicsComponent(), nullptr);
  EXPECT_EQ(sphere->getWorldObject()->getChild(0)->getComponent(Component::TYPE_PHYSICS), nullptr);
}

TEST_F(DynamicsShapeTest, EachKindGetsItsCollisionShape) {
  // Each row pairs a factory with the expected shape type, the name of the first child and a size
  // check. The factories run inside the loop, so one shape at a time is built, in the fixture's
  // world.
  const struct {
    const char* label;
    std::function<RenderShape*()> make;
    CollisionShape::Type shape;
    const char* carrier;
    // Empty in the TYPE_NONE rows; calling an empty std::function throws, so the loop must leave
    // those rows before it gets to the size check.
    std::function<void(const CollisionShape&)> sizes;
  } rows[] = {
      {"box", [] { return new RenderBox("K", Vector3(1, 2, 3), RED, false); }, CollisionShape::TYPE_BOX,
       "K:BoxWorldObject",
       [](const CollisionShape& s) {
         // The static_cast relies on the type named in the same row, so a new row must keep the
         // two in step.
         EXPECT_EQ(static_cast<const CollisionBox&>(s).getDimensions(), Vector3(1, 2, 3));
       }},
      {"cone", [] { return new RenderCone("K", 2.0f, 0.5f, RED, false); }, CollisionShape::TYPE_CONE,
       "K:ConeWorldObject",
       [](const CollisionShape& s) {
         // Height and radius differ, so swapping them on the way to the collision shape would
         // show.
         EXPECT_FLOAT_EQ(static_cast<const CollisionCone&>(s).getHeight(), 2.0f);
         EXPECT_FLOAT_EQ(static_cast<const CollisionCone&>(s).getRadius(), 0.5f);
       }},
      {"cylinder", [] { return new RenderCylinder("K", 3.0f, 0.25f, RED, false); }, CollisionShape::TYPE_CYLINDER,
       "K:Cylinder OVObject",
       [](const CollisionShape& s) {
         EXPECT_FLOAT_EQ(static_cast<const CollisionCylinder&>(s).getHeight(), 3.0f);
         EXPECT_FLOAT_EQ(static_cast<const CollisionCylinder&>(s).getRadius(), 0.25f);
       }},
      {"sphere", [] { return new RenderSphere("K", 0.75f, RED, false); }, CollisionShape::TYPE_SPHERE,
       "K:SphereWorldObject",
       [](const CollisionShape& s) { EXPECT_FLOAT_EQ(static_cast<const CollisionSphere&>(s).getRadius(), 0.75f); }},
      {"ray", [] { return new RenderRay("K", 4.0f, RED, false); }, CollisionShape::TYPE_RAY, "K:RayWorldObject",
       [](const CollisionShape& s) { EXPECT_FLOAT_EQ(static_cast<const CollisionRay&>(s).getLength(), 1.0f); }},
      {"rectangle", [] { return new RenderRectangle("K", Vector2(1, 1), RED, false); }, CollisionShape::TYPE_NONE,
       "K:RectangleWorldObject", nullptr},
      {"arrow", [] { return new RenderArrow("K", 1.0f, 0.1f, RED, false); }, CollisionShape::TYPE_NONE,
       "K:Arrow Cylinder", nullptr},
      {"axes", [] { return new RenderCoordinateAxes("K", 1.0f, 0.1f, RED, RED, RED, false); },
       CollisionShape::TYPE_NONE, "K:X-Axis", nullptr},
      {"grid", [] { return new RenderGrid("K", 1.0f, 0.5f, 5, RED, RED, RED, RED, false); }, CollisionShape::TYPE_NONE,
       "KHorizontalRay-5", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    Ref<RenderShape> shape(row.make());
    shape->addDynamicsComponents(true);
    CollisionComponent* collision = shape->getCollisionComponent();
    ASSERT_NE(collision, nullptr);
    // Composite shapes get one pair of components on their first child, not one per part: the
    // arrow's cylinder, the axes' X axis, the grid's first horizontal ray.
    WorldObject* carrier = shape->getWorldObject()->getChild(0);
    EXPECT_EQ(std::string(carrier->getName()), row.carrier);
    EXPECT_EQ(carrier->getComponent(Component::TYPE_COLLISION), collision);
    EXPECT_EQ(carrier->getComponent(Component::TYPE_PHYSICS), shape->getPhysicsComponent());
    // Kinds without a collision shape still get their collision component; it just holds a null
    // shape, which must not be dereferenced below.
    if (row.shape == CollisionShape::TYPE_NONE) {
      EXPECT_EQ(collision->getShape(), nullptr);
      continue;
    }
    ASSERT_NE(collision->getShape(), nullptr);
    EXPECT_EQ(collision->getShape()->getType(), row.shape);
    EXPECT_EQ(collision->getShape()->getReferenceCount(), 1) << "held by the component only";
    // The ray is the one row whose size differs from the constructor's: a render ray of length 4
    // gets a collision ray of length 1.
    row.sizes(*collision->getShape());
  }
}

// The order of the cases matters, because each later one takes away more of the setup: first a
// single object is occupied, then the default system goes, and finally the whole world.
TEST_F(DynamicsShapeTest, WhatIsMissingIsLoggedAndLeftOut) {
  // An object that already carries a collision component refuses the shape's.
  Ref<RenderBox> box(new RenderBox("Taken", Vector3(1, 1, 1), RED, false));
  Ref<CollisionComponent> other(m_collision->component("Other"));
  box->getWorldObject()->getChild(0)->addComponent(other.get());
  box->addDynamicsComponents(true);
  // A refused collision component also means no physics component, although physics was asked for.
  EXPECT_EQ(box->getCollisionComponent(), nullptr);
  EXPECT_EQ(box->getPhysicsComponent(), nullptr);
  // The component that was there first stays in place.
  EXPECT_EQ(box->getWorldObject()->getChild(0)->getComponent(Component::TYPE_COLLISION), other.get());
  EXPECT_TRUE(m_log->contains("RenderShape 'Taken': 'Taken:BoxWorldObject' refused 'Taken:Collision Component'.\n"))
      << m_log->text();

  // A grid toggled off has no line to carry them.
  Ref<RenderGrid> grid(new RenderGrid("Off", 1.0f, 0.5f, 5, RED, RED, RED, RED, false));
  // Toggling has to come before the call, as the carrier is looked up among the children present
  // at that moment.
  grid->toggle();
  grid->addDynamicsComponents(true);
  EXPECT_EQ(grid->getCollisionComponent(), nullptr);
  EXPECT_TRUE(m_log->contains(
      "RenderShape 'Off' gets no collision or physics components: there is no child object to carry them.\n"));

  // No default dynamics system.
  m_collision->manager()->setDefaultDynamicsSystem(nullptr);
  m_collision->manager()->setRunning(false);
  Ref<RenderCone> cone(new RenderCone("Cone", 1.0f, 1.0f, RED, false));
  cone->addDynamicsComponents(true);
  EXPECT_EQ(cone->getCollisionComponent(), nullptr);
  EXPECT_TRUE(m_log->contains(
      "RenderShape 'Cone' gets no collision or physics components: there is no default dynamics system.\n"))
      << m_log->text();

  // No world manager at all.
  box.reset();
  grid.reset();
  cone.reset();
  other.reset();
  // Shapes and the extra component are released before the world they were used in. TearDown
  // resets the same pointer again, which does nothing once it is null.
  m_collision.reset();
  Ref<RenderRay> ray(new RenderRay("Ray", 1.0f, RED, false));
  // Even the collision component alone needs the manager, so leaving out physics does not help
  // here; the ray itself can still be built.
  ray->addDynamicsComponents(false);
  EXPECT_EQ(ray->getCollisionComponent(), nullptr);
  EXPECT_TRUE(
      m_log->contains("RenderShape 'Ray' gets no collision or physics components: there is no collision manager.\n"));
}

}  // namespace
}  // namespace engine
}  // namespace orvane
