// BulletDynamicsSystemTest - the Bullet world, shapes and objects, queries, contact and constraint events, the
// write-back and the physics thread; test thread, the physics thread and application threads.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/Collision/Bullet/BulletConstraintSystem.h"
#include "Engine/Collision/Bullet/BulletMotionConstraint.h"
#include "Engine/Collision/Bullet/tests/BulletTestWorld.h"
#include "Engine/Collision/CollisionCone.h"
#include "Engine/Collision/CollisionCylinder.h"
#include "Engine/Collision/CollisionMesh.h"
#include "Engine/Collision/CollisionRay.h"
#include "Engine/Collision/CollisionSphere.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Collision/PickInfo.h"
#include "Engine/Collision/StepCallbacks.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/VertexBuffer.h"
#include "OVCommon/Error.h"
#include "OVCommon/Math.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace engine {
namespace {

using common::Transform;
using common::Vector3;
using testing::BulletTestWorld;
using testing::LogCapture;
using testing::Ref;
using Filter = CollisionComponent::FilterInfo;
using Motion = CollisionComponent;

// The key under which the collision manager is asked for the system.
const char* const BULLET = "orvane::engine::BulletDynamicsSystem";

/// The object's position, read under its transform lock (the physics thread writes it).
Vector3 positionOf(WorldObject* object) {
  object->lockTransform();
  const Vector3 position = object->getTransform().getPosition();
  object->unlockTransform();
  return position;
}

// The search resumes one character after each match, so overlapping matches count separately: "aa"
// is found twice in "aaa". The log checks use it to tell one message from a repeated one.
size_t countOf(const std::string& text, const std::string& needle) {
  size_t count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

// Members are destroyed in reverse order, so the world w goes first and the fixture's reference on
// the box outlives it. The box measures 1 m on each side, and tests size it through the object's
// scale.
class BulletTest : public ::testing::Test {
 protected:
  Ref<CollisionBox> box{new CollisionBox(Vector3(1, 1, 1))};
  BulletTestWorld w;
};

TEST_F(BulletTest, ManagerBuildsOneBulletSystemWithItsWorld) {
  ASSERT_NE(w.system, nullptr);
  EXPECT_EQ(w.world->getCollisionManager()->getDynamicsSystem(BULLET), w.system);
  ASSERT_NE(w.system->getDynamicsWorld(), nullptr);
  // Gravity is a length per second squared, so it is scaled like a length: 10 m/s² downwards at
  // world scale 100 is -1000 units.
  const btVector3 gravity = w.system->getDynamicsWorld()->getGravity();
  EXPECT_FLOAT_EQ(gravity.y(), -1000.0f);
  EXPECT_FLOAT_EQ(gravity.x(), 0.0f);
  LogCapture log;
  // Asked twice on purpose: the count of one below shows that the choice is announced on the first
  // call and not on the second.
  EXPECT_EQ(w.world->getCollisionManager()->getDefaultDynamicsSystem(), w.system);
  EXPECT_EQ(w.world->getCollisionManager()->getDefaultDynamicsSystem(), w.system);
  EXPECT_EQ(countOf(log.text(), "Defaulting to orvane::engine::BulletDynamicsSystem\n"), 1u);
}

TEST_F(BulletTest, EveryStepIsLogged) {
  LogCapture log;
  w.step(3);
  // One step is 1/120 s, which prints as 0.008333 with six decimals.
  EXPECT_EQ(countOf(log.text(), "Sim Step: 0.008333\n"), 3u);
}

// The boxes are added far, near, middle, so the expected order has to come from sorting by
// distance and not from insertion.
TEST_F(BulletTest, RayThroughThreeBoxesHitsThemNearestFirstInMetres) {
  w.add("Far", box.get(), Vector3(0, 0, -3), Motion::MOTION_TYPE_KINEMATIC, false);
  w.add("Near", box.get(), Vector3(0, 0, -1), Motion::MOTION_TYPE_KINEMATIC, false);
  w.add("Middle", box.get(), Vector3(0, 0, -2), Motion::MOTION_TYPE_KINEMATIC, false, Vector3(0.5f, 0.5f, 0.5f));
  // Added collidables enter the Bullet world during an update, so a query made before this step
  // would find nothing.
  w.step();
  Ref<PickInfo> info(w.system->pickAllWorldRay(Vector3::ZERO, Vector3(0, 0, -1), 10.0f, Filter::WORLD(), true, true));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->numPickDetails(), 3u);
  std::vector<std::string> names;
  for (unsigned i = 0; i < 3; ++i) names.push_back(info->getPickDetails(i)->getCollisionComponent()->getName());
  EXPECT_EQ(names, (std::vector<std::string>{"Near", "Middle", "Far"}));
  // Entry faces at 0.5 m, 1.75 m and 2.5 m, give or take the margin.
  EXPECT_NEAR(info->getPickDetails(0)->getDistance(), 0.5f, 0.01f);
  // The middle box is scaled to half size, so its front face lies 0.25 m before its centre: 2 -
  // 0.25 = 1.75. The other two are full size, giving 1 - 0.5 and 3 - 0.5.
  EXPECT_NEAR(info->getPickDetails(1)->getDistance(), 1.75f, 0.01f);
  EXPECT_NEAR(info->getPickDetails(2)->getDistance(), 2.5f, 0.01f);
  EXPECT_NEAR(info->getPickDetails(0)->getIntersectionPoint().z, -0.5f, 0.01f);
  EXPECT_EQ(info->getPickDetails(0)->getDynamicsSystem(), w.system);

  // The boxes reach at most 0.5 m to the side, so a parallel ray at x = 5 passes them all. No hit
  // is reported as null rather than as an empty PickInfo.
  Ref<PickInfo> miss(
      w.system->pickAllWorldRay(Vector3(5, 0, 0), Vector3(0, 0, -1), 10.0f, Filter::WORLD(), true, true));
  EXPECT_EQ(miss, nullptr);
  // This is the ray that hit three boxes above, so only the filter can account for the null.
  Ref<PickInfo> filtered(w.system->pickAllWorldRay(Vector3::ZERO, Vector3(0, 0, -1), 10.0f, Filter(2, 2), true, true));
  EXPECT_EQ(filtered, nullptr);
}

// Each shape is built from metres at world scale 100, and the objects stand 10 m apart. The sizes
// are read back from Bullet in its own units.
TEST_F(BulletTest, ShapesFollowTheTableAtTheWorldScale) {
  Ref<CollisionSphere> sphere(new CollisionSphere(1));
  Ref<CollisionCone> cone(new CollisionCone(1, 1));
  Ref<CollisionRay> ray(new CollisionRay(2));
  WorldObject* boxObject =
      w.add("Box", box.get(), Vector3::ZERO, Motion::MOTION_TYPE_KINEMATIC, false, Vector3(2, 1, 1));
  WorldObject* sphereObject = w.add("Sphere", sphere.get(), Vector3(10, 0, 0), Motion::MOTION_TYPE_KINEMATIC, false);
  WorldObject* coneObject = w.add("Cone", cone.get(), Vector3(20, 0, 0), Motion::MOTION_TYPE_KINEMATIC, false);
  WorldObject* rayObject = w.add("Ray", ray.get(), Vector3(30, 0, 0), Motion::MOTION_TYPE_KINEMATIC, false);
  w.step();

  auto* boxShape = static_cast<btBoxShape*>(BulletTestWorld::collidableOf(boxObject)->getBulletShape());
  // Half of the 1 m side is 50 units, and Bullet applies the local scaling on top: 100 along x and
  // still 50 along y.
  EXPECT_NEAR(boxShape->getHalfExtentsWithMargin().x(), 2 * 50.0f, 1e-3f);  // scaled by (2, 1, 1)
  EXPECT_NEAR(boxShape->getHalfExtentsWithMargin().y(), 50.0f, 1e-3f);
  EXPECT_NEAR(boxShape->getMargin(), 0.04f, 1e-5f);
  EXPECT_EQ(boxShape->getLocalScaling(), btVector3(2, 1, 1));
  auto* sphereShape = static_cast<btSphereShape*>(BulletTestWorld::collidableOf(sphereObject)->getBulletShape());
  // One metre is 100 units, and the radius carries a further 0.04, the same amount the box reports
  // as its margin.
  EXPECT_NEAR(sphereShape->getRadius(), 100.04f, 1e-3f);
  auto* coneCompound = static_cast<btCompoundShape*>(BulletTestWorld::collidableOf(coneObject)->getBulletShape());
  ASSERT_EQ(coneCompound->getNumChildShapes(), 1);
  auto* coneShape = static_cast<btConeShape*>(coneCompound->getChildShape(0));
  EXPECT_NEAR(coneShape->getRadius(), 100.0f, 1e-3f);
  EXPECT_NEAR(coneShape->getHeight(), 100.0f, 1e-3f);
  // Bullet centres a cone halfway up its Y axis. Moving the child down by half the 100 unit height
  // puts the apex at the object's origin and the base at -100.
  EXPECT_NEAR(coneCompound->getChildTransform(0).getOrigin().y(), -50.0f, 1e-3f);
  auto* rayCompound = static_cast<btCompoundShape*>(BulletTestWorld::collidableOf(rayObject)->getBulletShape());
  auto* rayBox = static_cast<btBoxShape*>(rayCompound->getChildShape(0));
  // Half the ray's 200 units on each side of a centre 100 units ahead: it covers the ray exactly.
  EXPECT_NEAR(rayBox->getHalfExtentsWithMargin().z(), 100.0f, 1e-3f);
  EXPECT_NEAR(rayCompound->getChildTransform(0).getOrigin().z(), -100.0f, 1e-3f);
  EXPECT_NEAR(rayBox->getMargin(), 0.04f, 1e-5f);
  for (WorldObject* object : {boxObject, sphereObject, coneObject, rayObject})
    EXPECT_NE(BulletTestWorld::collidableOf(object)->getCollisionObject()->getBroadphaseHandle(), nullptr);
}

// The expected numbers are sums of Bullet's collision flags: 1 static, 2 kinematic, 4 no contact
// response, 8 custom material callback. So 9 is 8 + 1, 10 is 8 + 2, and 14 is 8 + 2 + 4. Each
// change is followed by a step because it reaches the Bullet object in an update.
TEST_F(BulletTest, CollisionFlagsFollowMotionTypeAndResponse) {
  WorldObject* object = w.add("Body", box.get(), Vector3::ZERO, Motion::MOTION_TYPE_DYNAMIC, true);
  BulletCollidable* collidable = BulletTestWorld::collidableOf(object);
  w.step();
  EXPECT_EQ(collidable->getCollisionObject()->getCollisionFlags(), 8);
  BulletTestWorld::collisionOf(object)->setMotionType(Motion::MOTION_TYPE_STATIC);
  w.step();
  EXPECT_EQ(collidable->getCollisionObject()->getCollisionFlags(), 9);
  EXPECT_EQ(collidable->getMass(), 0.0f);
  // Bullet expresses an immovable body as an inverse mass of zero, so the static type has to show
  // here as well as in the collidable's mass.
  EXPECT_EQ(btRigidBody::upcast(collidable->getCollisionObject())->getInvMass(), 0.0f);
  BulletTestWorld::collisionOf(object)->setMotionType(Motion::MOTION_TYPE_KINEMATIC);
  w.step();
  EXPECT_EQ(collidable->getCollisionObject()->getCollisionFlags(), 10);
  collidable->setResponseEnabled(false);
  w.step();
  EXPECT_EQ(collidable->getCollisionObject()->getCollisionFlags(), 14);
  // Bullet wants kinematic bodies kept from deactivating, since it stops asking a sleeping body
  // for its new position.
  EXPECT_EQ(collidable->getCollisionObject()->getActivationState(), DISABLE_DEACTIVATION);
}

// Friction is changed twice with a step in between, so that two separate updates apply the
// material. If an update scaled the current threshold instead of the base value, 80 would become
// 8000 after one more pass and the comparison with the first reading would fail.
TEST_F(BulletTest, MaterialChangesSetTheSleepingThresholdFromItsBase) {
  WorldObject* object = w.add("Body", box.get(), Vector3::ZERO, Motion::MOTION_TYPE_DYNAMIC, true);
  BulletCollidable* collidable = BulletTestWorld::collidableOf(object);
  w.step();
  auto* body = btRigidBody::upcast(collidable->getCollisionObject());
  const float first = body->getLinearSleepingThreshold();
  collidable->setFriction(0.8f);
  w.step();
  collidable->setFriction(0.9f);
  w.step();
  EXPECT_FLOAT_EQ(body->getLinearSleepingThreshold(), first);
  EXPECT_FLOAT_EQ(body->getFriction(), 0.9f);
  EXPECT_FLOAT_EQ(first, 0.8f * 100.0f) << "Bullet's default speed at the world scale";
}

// The fall from 40 m to the rest height takes about 2.8 s at 10 m/s², longer than Bullet's default
// deactivation time of 2 s. A body put to sleep at that moment would have fallen 20 m and would
// hang near y = 20, well above the bound of 10.
TEST_F(BulletTest, ABodyFallingForSecondsIsNotPutToSleepInMidAir) {
  Ref<CollisionBox> floorShape(new CollisionBox(Vector3(1, 1, 1)));
  // A floor 1 m thick centred at -0.5 has its top at y = 0, so a unit box at rest has its centre
  // at 0.5.
  w.add("Floor", floorShape.get(), Vector3(0, -0.5f, 0), Motion::MOTION_TYPE_STATIC, true, Vector3(10, 1, 10));
  WorldObject* falling = w.add("Falling", box.get(), Vector3(0, 40, 0), Motion::MOTION_TYPE_DYNAMIC, true);
  BulletTestWorld::collisionOf(falling)->getCollidable()->setMass(1.0f);
  w.step(3 * 120);
  EXPECT_LT(positionOf(falling).y, 10.0f) << "still falling after two seconds";
  w.step(3 * 120);
  EXPECT_NEAR(positionOf(falling).y, 0.5f, 0.05f);
}

// Sizes run from 2 cm to 2 m to catch tunnelling through thin floors and gaps left by a margin
// that does not suit the size. Each failure names its row through the trace label.
TEST_F(BulletTest, BoxesOfAnySizeRestOnFloorsOfAnyThickness) {
  // Side by side on floors of their own: the box's size over the floor's thickness, in metres; the
  // mass given before the body is built or changed once it is in the world.
  const struct {
    float size;
    float thickness;
    bool massLater;
  } rows[] = {
      {0.1f, 0.05f, false},  {0.1f, 0.05f, true},  {1.0f, 0.05f, false}, {1.0f, 0.05f, true},
      {0.02f, 0.01f, false}, {0.02f, 0.01f, true}, {0.1f, 1.0f, false},  {2.0f, 0.2f, true},
  };
  std::vector<WorldObject*> boxes;
  float x = 0;
  for (const auto& row : rows) {
    // Half the thickness below zero puts every floor's top at y = 0. The box's centre starts one
    // box size up and rests at half of it, so each falls half its own size: the 0.02 m box goes
    // from 0.02 to 0.01.
    w.add("Floor", box.get(), Vector3(x, -row.thickness / 2, 0), Motion::MOTION_TYPE_STATIC, true,
          Vector3(2 * row.size + 0.1f, row.thickness, 2 * row.size + 0.1f));
    boxes.push_back(w.add("Box", box.get(), Vector3(x, row.size, 0), Motion::MOTION_TYPE_DYNAMIC, true,
                          Vector3(row.size, row.size, row.size)));
    // Set before the first step, the mass is known when the Bullet body is built.
    if (!row.massLater) BulletTestWorld::collisionOf(boxes.back())->getCollidable()->setMass(2.0f);
    x += 2 * row.size + 1.0f;
  }
  // This step builds the bodies and puts them into the world, so the masses set next have to reach
  // bodies that already exist.
  w.step();
  for (size_t i = 0; i < boxes.size(); ++i)
    if (rows[i].massLater) BulletTestWorld::collisionOf(boxes[i])->getCollidable()->setMass(2.0f);
  // The longest fall is 1 m, for the 2 m box, and takes about 0.45 s; the rest of the two seconds
  // lets the boxes settle.
  w.step(2 * 120);
  for (size_t i = 0; i < boxes.size(); ++i) {
    char label[128];
    std::snprintf(label, sizeof label, "a %g m box on a floor %g m thick%s", rows[i].size, rows[i].thickness,
                  rows[i].massLater ? ", its mass changed in the world" : "");
    SCOPED_TRACE(label);
    // The tolerance grows with the box: 0.2 mm for a side of 0.1 m and 4 mm for one of 2 m.
    EXPECT_NEAR(positionOf(boxes[i]).y, rows[i].size / 2, 0.002f * rows[i].size) << "half its size above the top";
  }
}

// Two meshes must produce triangle shapes, with and without indices, while a cylinder and an
// object without a shape must get neither a Bullet shape nor a Bullet object. The ray at the end
// shows that the static mesh can really be hit.
TEST_F(BulletTest, MeshesAndShapelessObjectsAreBuiltOrKeptOut) {
  Ref<VertexBuffer> buffer(new VertexBuffer);
  Ref<AttributeArray> positions(new AttributeArray(6, 3, AttributeArray::ATTRIBUTE_NAME_POSITION));
  // Two triangles make up a unit square in the plane y = 0. The shared corners are written out
  // twice, so the mesh without indices describes the same surface as the indexed one.
  const Vector3 corners[6] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  for (unsigned i = 0; i < 6; ++i) positions->set(i, corners[i]);
  buffer->addAttributeArray(positions.get(), 0xFFFFFFFF);
  const int indices[6] = {0, 1, 2, 3, 4, 5};
  Ref<CollisionMesh> indexed(new CollisionMesh(*buffer, 6, indices));
  Ref<CollisionMesh> plain(new CollisionMesh(*buffer, 0, nullptr));
  Ref<CollisionCylinder> cylinder(new CollisionCylinder);
  LogCapture log(common::Log::ENTRY_TYPE_WARNING);
  WorldObject* a = w.add("Indexed", indexed.get(), Vector3::ZERO, Motion::MOTION_TYPE_STATIC, false);
  // The only dynamic mesh, and therefore the only one that needs an inertia.
  WorldObject* b = w.add("Plain", plain.get(), Vector3(5, 0, 0), Motion::MOTION_TYPE_DYNAMIC, true);
  WorldObject* c = w.add("Cylinder", cylinder.get(), Vector3(10, 0, 0), Motion::MOTION_TYPE_KINEMATIC, false);
  WorldObject* d = w.add("Shapeless", nullptr, Vector3(15, 0, 0), Motion::MOTION_TYPE_KINEMATIC, false);
  w.step(2);
  for (WorldObject* mesh : {a, b}) {
    auto* shape = static_cast<btBvhTriangleMeshShape*>(BulletTestWorld::collidableOf(mesh)->getBulletShape());
    ASSERT_NE(shape, nullptr);
    // Six indices, or six plain vertices, taken three at a time give two triangles in either case.
    EXPECT_EQ(static_cast<btTriangleMesh*>(shape->getMeshInterface())->getNumTriangles(), 2);
  }
  // Exactly one although two steps ran: the static mesh does not warn, and the dynamic one does
  // not repeat its warning in the second step.
  EXPECT_EQ(countOf(log.text(), "Bullet cannot compute inertia for dynamic triangle mesh.  Using identity."), 1u);
  for (WorldObject* out : {c, d}) {
    EXPECT_EQ(BulletTestWorld::collidableOf(out)->getBulletShape(), nullptr);
    EXPECT_EQ(BulletTestWorld::collidableOf(out)->getCollisionObject(), nullptr);
  }
  EXPECT_NE(log.text().find("Invalid shape type."), std::string::npos);
  EXPECT_NE(log.text().find("Need a RenderComponent."), std::string::npos);
  // The ray comes down at (0.2, 0.2), inside the first triangle because 0.2 + 0.2 is below 1. The
  // other mesh starts at x = 5, so the hit has to be the indexed one.
  Ref<PickInfo> hit(
      w.system->pickAllWorldRay(Vector3(0.2f, 1, 0.2f), Vector3(0, -1, 0), 5, Filter::WORLD(), true, true));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->getPickDetails(0)->getCollisionComponent(), BulletTestWorld::collisionOf(a));
}

TEST_F(BulletTest, ACollidableHoldingTheLastReferenceOnItsRenderComponentDropsItAfterTheUpdate) {
  // Another collidable keeps the system live, so its updates run.
  w.add("Other", box.get(), Vector3(5, 0, 0), Motion::MOTION_TYPE_KINEMATIC, false);
  // The render component first: the collision component notes it when it joins the object.
  Ref<WorldObject> object(new WorldObject("Noted"));
  Ref<RenderComponent> render(
      w.world->getRenderManager()->createRenderComponent("Noted", RenderTechnique::TYPE_DEFAULT, false));
  object->addComponent(render.get());
  Ref<CollisionComponent> collision(w.world->getCollisionManager()->createComponent("Noted", *w.system));
  collision->setShape(*box);
  object->addComponent(collision.get());
  w.world->addWorldObject(object.get());
  w.step(2);
  w.world->removeWorldObject(object.get());
  // The test gives up its own references one after the other, the object last, with no step in
  // between. What still holds the render component then is the collidable, until the system lets
  // it go.
  collision.reset();
  render.reset();
  object.reset();
  // The collidable waits in the changed list with the render component's last reference; its release
  // takes the render component's locks, which the debug configuration checks against the update lock.
  w.step(2);
  // Only the object named Other is left in the Bullet world.
  EXPECT_EQ(w.system->getDynamicsWorld()->getNumCollisionObjects(), 1);
}

TEST_F(BulletTest, BoxFallsOntoAStaticFloorAndItsObjectFollows) {
  Ref<CollisionBox> floorShape(new CollisionBox(Vector3(1, 1, 1)));
  w.add("Floor", floorShape.get(), Vector3(0, -0.5f, 0), Motion::MOTION_TYPE_STATIC, true, Vector3(10, 1, 10));
  WorldObject* falling = w.add("Falling", box.get(), Vector3(0, 1, 0), Motion::MOTION_TYPE_DYNAMIC, true);
  BulletTestWorld::collisionOf(falling)->getCollidable()->setMass(1.0f);
  // One second of simulation for a fall of 0.5 m, which takes about 0.32 s, so the box has landed
  // and settled.
  w.step(120);
  const Vector3 rest = falling->getTransform().getPosition();
  EXPECT_NEAR(rest.y, 0.5f, 0.05f);
  EXPECT_NEAR(rest.x, 0.0f, 0.1f);
}

// Five boxes share one floor and differ in their first motion type and in how long they stay in
// it. Each must hold still while it is not dynamic, fall as soon as it is, and come to rest on the
// thin floor.
TEST_F(BulletTest, ABodyMadeDynamicInTheWorldFallsOntoTheFloorAndRests) {
  // Entering the world as a kinematic or static body, then made dynamic: steps 0 and 1 are the
  // first ones after the kinematic placement, which must not count as motion.
  const struct {
    const char* label;
    Motion::MotionType first;
    int stepsBefore;
  } rows[] = {
      {"kinematic, changed before the first step", Motion::MOTION_TYPE_KINEMATIC, 0},
      {"kinematic, changed after its first step", Motion::MOTION_TYPE_KINEMATIC, 1},
      {"kinematic, changed after a while", Motion::MOTION_TYPE_KINEMATIC, 30},
      {"static, changed after a while", Motion::MOTION_TYPE_STATIC, 30},
      {"dynamic from the start", Motion::MOTION_TYPE_DYNAMIC, 30},
  };
  Ref<CollisionBox> floorShape(new CollisionBox(Vector3(1, 1, 1)));
  // The top is at y = 0 and the floor reaches from -1 to 1. The boxes stand at x = -0.8, -0.4, 0,
  // 0.4 and 0.8, so all five are above it and clear of each other.
  w.add("Floor", floorShape.get(), Vector3(0, -0.025f, 0), Motion::MOTION_TYPE_STATIC, true, Vector3(2, 0.05f, 2));
  float x = -0.8f;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // 10 cm boxes side by side, 5 cm above the floor's top.
    WorldObject* falling = w.add(row.label, box.get(), Vector3(x, 0.5f, 0), row.first, true, Vector3(0.1f, 0.1f, 0.1f));
    x += 0.4f;
    Collidable* collidable = BulletTestWorld::collisionOf(falling)->getCollidable();
    w.step(row.stepsBefore);
    // The box that is dynamic from the start is not held by anything, so only the other rows have
    // to be at their starting height.
    if (row.first != Motion::MOTION_TYPE_DYNAMIC) {
      EXPECT_NEAR(positionOf(falling).y, 0.5f, 1e-4f) << "held in place";
    }
    collidable->setMass(1.0f);
    BulletTestWorld::collisionOf(falling)->setMotionType(Motion::MOTION_TYPE_DYNAMIC);
    // 24 steps are 0.2 s, in which a free fall covers about 0.2 m: from 0.5 to about 0.3. A body
    // left without gravity or asleep would still be above 0.4.
    w.step(24);
    EXPECT_LT(positionOf(falling).y, 0.4f) << "falling at once under the world's gravity";
    w.step(120);
    EXPECT_NEAR(positionOf(falling).y, 0.05f, 0.005f) << "on the floor's top, half its size above it";
  }
}

TEST_F(BulletTest, ObjectsJoiningAfterTheFramesWorldUpdateArePlacedWhereTheyAre) {
  // The render thread's feed of a frame whose world update ran before the objects joined: their
  // cached world transforms are not made yet.
  Ref<CollisionBox> floorShape(new CollisionBox(Vector3(1, 1, 1)));
  w.add("Floor", floorShape.get(), Vector3(0, -0.025f, 0), Motion::MOTION_TYPE_STATIC, true, Vector3(2, 0.05f, 2));
  // The world update runs here, before the next two objects join, so it cannot have prepared their
  // world transforms.
  w.frame();
  const Vector3 small(0.1f, 0.1f, 0.1f);
  WorldObject* falling = w.add("Falling", box.get(), Vector3(0.5f, 0.5f, 0), Motion::MOTION_TYPE_DYNAMIC, true, small);
  WorldObject* held = w.add("Held", box.get(), Vector3(-0.5f, 0.5f, 0), Motion::MOTION_TYPE_KINEMATIC, true, small);
  BulletTestWorld::collisionOf(falling)->getCollidable()->setMass(1.0f);
  // Calls the collision manager's frame feed alone, without the world update that w.frame() would
  // bring. Transforms taken from an unprepared cache would show in the origin and scaling checked
  // below.
  w.world->getCollisionManager()->newFrame(0, 0);
  w.step();
  for (WorldObject* object : {falling, held}) {
    SCOPED_TRACE(object->getName());
    btCollisionObject* built = BulletTestWorld::collidableOf(object)->getCollisionObject();
    // The objects stand at x = 0.5 and -0.5, which is 50 units either way, so the magnitude serves
    // both.
    EXPECT_NEAR(std::fabs(built->getWorldTransform().getOrigin().x()), 50.0f, 0.01f);
    // The wider tolerance allows for the dynamic box, which has already fallen for one step, less
    // than 0.1 unit.
    EXPECT_NEAR(built->getWorldTransform().getOrigin().y(), 50.0f, 0.5f);
    EXPECT_FLOAT_EQ(built->getCollisionShape()->getLocalScaling().x(), 0.1f);
  }
  // Frames and steps alternate for one simulated second. The frame feed must neither push the
  // falling box back to an old pose nor move the held one.
  for (int i = 0; i < 60; ++i) {
    w.frame();
    w.step(2);
  }
  EXPECT_NEAR(positionOf(falling).x, 0.5f, 0.001f);
  EXPECT_NEAR(positionOf(falling).y, 0.05f, 0.001f) << "on the floor";
  EXPECT_NEAR(BulletTestWorld::collidableOf(held)->getCollisionObject()->getWorldTransform().getOrigin().y(), 50.0f,
              1e-3f);
}

TEST_F(BulletTest, AKinematicBodyPlacedInTheWorldStandsStill) {
  WorldObject* placed = w.add("Placed", box.get(), Vector3(0, 2, 0), Motion::MOTION_TYPE_KINEMATIC, true);
  w.step();
  auto* body = btRigidBody::upcast(BulletTestWorld::collidableOf(placed)->getCollisionObject());
  ASSERT_NE(body, nullptr);
  // Bullet derives a kinematic body's velocity from its change of position over a step. If the
  // placement counted as a move from the origin, 2 m would be 200 units in 1/120 s, or 24000 units
  // per second.
  EXPECT_FLOAT_EQ(body->getLinearVelocity().length(), 0.0f) << "its placement is no motion";
  // Moved by its world object: Bullet takes the move between two steps as its velocity.
  placed->setTransform(Transform(Vector3(0, 2.01f, 0)));
  w.frame();
  w.step();
  // The 0.01 m move is 1 unit, and within one step of 1/120 s that makes about 120 units per
  // second.
  EXPECT_NEAR(body->getLinearVelocity().y(), 0.01f * 100 / BulletTestWorld::STEP, 1.0f);
}

TEST_F(BulletTest, DynamicBodyWritesBackRelativeToItsParentAndKinematicNever) {
  Ref<WorldObject> parent(new WorldObject("Parent"));
  parent->setTransform(Transform(Vector3(0, 10, 0)));
  // make leaves the object outside the world, so the child can join its parent first and enter
  // together with it.
  WorldObject* child = w.make("Child", box.get(), Vector3::ZERO, Motion::MOTION_TYPE_DYNAMIC, true);
  WorldObject* still = w.make("Still", box.get(), Vector3(5, 0, 0), Motion::MOTION_TYPE_KINEMATIC, true);
  parent->addChild(child);
  w.world->addWorldObject(parent.get());
  w.world->addWorldObject(still);
  w.frame();  // world data of the parent, fed transforms
  w.step(12);
  const Vector3 local = child->getTransform().getPosition();
  EXPECT_LT(local.y, -0.01f);                       // fell, in the parent's frame
  // Twelve steps are 0.1 s, so the child has fallen about 0.05 m. Had the world position been
  // written back without undoing the parent's 10 m, y would read about 9.95.
  EXPECT_NEAR(local.y, -0.5f * 10 * 0.01f, 0.02f);  // about g t^2 / 2 after 0.1 s
  // Compared exactly, because a kinematic object must not be written to at all; even a round trip
  // through Bullet's units could change the last digits.
  EXPECT_EQ(still->getTransform().getPosition(), Vector3(5, 0, 0));
  w.world->removeWorldObject(parent.get());
}

TEST_F(BulletTest, ACollidableLetsGoOfItsObjectsRenderComponentWhenItsComponentLeaves) {
  // A collidable outlives its component on the physics thread: the render component's last reference
  // must stay with the object's own thread.
  Ref<WorldObject> object(new WorldObject("Shown"));
  Ref<RenderComponent> render(
      w.world->getRenderManager()->createRenderComponent("Shown", RenderTechnique::TYPE_DEFAULT, true));
  object->addComponent(render.get());
  Ref<CollisionComponent> collision(w.world->getCollisionManager()->createComponent("Shown", *w.system));
  collision->setShape(*box);
  object->addComponent(collision.get());
  w.world->addWorldObject(object.get());
  w.frame();
  w.world->removeWorldObject(object.get());
  // Counted after the object has left the world, so that removeComponent is the only thing between
  // this count and the next.
  const int held = render->getReferenceCount();
  object->removeComponent(collision.get());
  EXPECT_EQ(render->getReferenceCount(), held - 1) << "the collidable's reference is gone with its component";
  w.step();
}

// The recorder's numbers are 20 for a contact added, 22 for a confirmation and 21 for a contact
// removed. The test follows one contact through all three and checks that the count of points at
// the start is also the count at the end.
TEST_F(BulletTest, LastingContactPostsOneAddedThenConfirmationsThenOneRemoved) {
  w.add("A", box.get(), Vector3::ZERO, Motion::MOTION_TYPE_KINEMATIC, false);
  // Unit boxes with centres 0.9 m apart overlap by 0.1 m. Both are kinematic, so nothing pushes
  // them apart and the contact lasts until the test moves one.
  WorldObject* b = w.add("B", box.get(), Vector3(0.9f, 0, 0), Motion::MOTION_TYPE_KINEMATIC, false);
  w.step();
  // The step makes the events and the frame brings them to the recorder, so take() comes after
  // both.
  w.frame();
  std::vector<int> types = w.recorder->take();
  // One "added" per manifold point of the touching faces.
  const auto points = std::count(types.begin(), types.end(), 20);
  // Without this the later comparisons would hold trivially for zero points.
  ASSERT_GT(points, 0);
  w.step(9);
  w.frame();
  types = w.recorder->take();
  EXPECT_EQ(std::count(types.begin(), types.end(), 20), 0);
  EXPECT_EQ(std::count(types.begin(), types.end(), 21), 0);
  // Each point is confirmed at least once in each of the nine steps.
  EXPECT_GE(std::count(types.begin(), types.end(), 22), 9 * points);
  b->setTransform(Transform(Vector3(5, 0, 0)));
  w.frame();  // the move reaches the kinematic collidable
  w.step(3);
  w.frame();
  types = w.recorder->take();
  // Every point that was announced is withdrawn once, so additions and removals balance.
  EXPECT_EQ(std::count(types.begin(), types.end(), 21), points);
  EXPECT_EQ(std::count(types.begin(), types.end(), 20), 0);
}

// The boxes are placed exactly as in the lasting contact test, which does post events, so the
// silence here comes from the filter.
TEST_F(BulletTest, FiltersThatDoNotCollidePostNothing) {
  WorldObject* a = w.make("A", box.get(), Vector3::ZERO, Motion::MOTION_TYPE_KINEMATIC, false);
  WorldObject* b = w.make("B", box.get(), Vector3(0.9f, 0, 0), Motion::MOTION_TYPE_KINEMATIC, false);
  // Set before the object joins the world, so that no step sees the pair with its default filters.
  BulletTestWorld::collisionOf(a)->setFilterInfo(Filter::SELECTABLE());
  w.world->addWorldObject(a);
  w.world->addWorldObject(b);
  w.step(5);
  w.frame();
  EXPECT_TRUE(w.recorder->take().empty());
}

// The contact records point to components, so destroying one in mid-contact must clear it from
// them before the next step or query reads them.
TEST_F(BulletTest, DestroyingAComponentMidContactLeavesNoRecordBehind) {
  WorldObject* a = w.add("A", box.get(), Vector3::ZERO, Motion::MOTION_TYPE_KINEMATIC, false);
  w.add("B", box.get(), Vector3(0.9f, 0, 0), Motion::MOTION_TYPE_KINEMATIC, false);
  w.step(3);
  // Off the object while the contact lasts: the collidable leaves the world at the next step.
  a->removeComponent(BulletTestWorld::collisionOf(a));
  w.step(3);
  w.frame();
  std::vector<int> types = w.recorder->take();
  // The first three steps posted these, but no frame ran until now, so they arrive together with
  // whatever the removal caused.
  EXPECT_GT(std::count(types.begin(), types.end(), 20), 0);
  // The departing collidable is a zombie by the time its contacts go: nothing about them.
  EXPECT_EQ(std::count(types.begin(), types.end(), 21), 0);
  // Only B is still in the world.
  EXPECT_EQ(w.system->getDynamicsWorld()->getNumCollisionObjects(), 1);
}

TEST_F(BulletTest, AComponentLeavingDuringAStepIsReleasedAfterTheMapLock) {
#if !defined(ORVANE_CHECKS)
  GTEST_SKIP() << "the lock order is checked in the debug configuration only";
#else
  // The step's write-back holds the last reference on a component that leaves its object in a
  // post-step callback. The component's destructor releases its event listener, whose children
  // list comes before the map lock that the iteration holds.
  class Leaving : public StepCallbacks {
   public:
    explicit Leaving(WorldObject* object) : m_object(object) {}
    // StepCallbacks
    void postStep(float) override {
      // The exchange clears the member as it reads it, so the component is removed on the first
      // call and later calls do nothing.
      if (WorldObject* object = std::exchange(m_object, nullptr))
        object->removeComponentByType(Component::TYPE_COLLISION);
    }

   private:
    WorldObject* m_object;
  };
  WorldObject* a = w.add("A", box.get(), Vector3::ZERO, Motion::MOTION_TYPE_KINEMATIC, false);
  auto* listener = new EventListener;
  // The child gives the listener a children list, whose lock is the one the destructor has to
  // take.
  listener->addChildEventListener(Ref<EventListener>(new EventListener).get());
  BulletTestWorld::collisionOf(a)->setEventListener(listener);
  listener->removeReference();
  Ref<Leaving> leaving(new Leaving(a));
  w.system->addStepCallbacks(*leaving);
  std::vector<std::string> reports;
  common::Error::Handler previous =
      common::Error::setHandler([&](common::Error::CheckType, unsigned, const char*, int, const char* message) {
        reports.push_back(message);
        return false;
      });
  w.step();
  common::Error::setHandler(previous);
  w.system->removeStepCallbacks(*leaving);
  EXPECT_EQ(a->getComponent(Component::TYPE_COLLISION), nullptr);
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(reports.empty()) << reports.front();
#endif
}

TEST_F(BulletTest, ACollidableDroppedByTheStepReleasesItsRenderComponentAfterTheSystemLocks) {
#if !defined(ORVANE_CHECKS)
  GTEST_SKIP() << "the lock order is checked in the debug configuration only";
#else
  // The collidable notes its object's render component; once the object and its components are
  // gone, the step's element update drops the collidable, and with it the render component, whose
  // destructor takes its sub-component list.
  // Another collidable keeps the system live, so that its update runs.
  w.add("Floor", box.get(), Vector3(0, -5, 0), Motion::MOTION_TYPE_STATIC, false);
  Ref<WorldObject> object(new WorldObject("Shown"));
  Ref<RenderComponent> render(
      w.world->getRenderManager()->createRenderComponent("Shown", RenderTechnique::TYPE_DEFAULT, false));
  ASSERT_NE(render.get(), nullptr);
  object->addComponent(render.get());
  Ref<CollisionComponent> collision(w.world->getCollisionManager()->createComponent("Shown", *w.system));
  collision->setShape(*box);
  object->addComponent(collision.get());
  w.world->addWorldObject(object.get());
  // Puts the collidable into the world and lets it note the render component, before the object is
  // taken apart.
  w.step();
  w.world->removeWorldObject(object.get());
  render.reset();
  collision.reset();
  object.reset();
  std::vector<std::string> reports;
  // Installed only now, so the reports gathered are those of the one step that drops the
  // collidable.
  common::Error::Handler previous =
      common::Error::setHandler([&](common::Error::CheckType, unsigned, const char*, int, const char* message) {
        reports.push_back(message);
        return false;
      });
  w.step();
  common::Error::setHandler(previous);
  EXPECT_TRUE(reports.empty()) << reports.front();
#endif
}

// A dynamic box hangs from a static one by a constraint, so its weight loads the constraint in
// each step. The numbers checked after the first step show that the constraint was built in
// Bullet's units.
TEST_F(BulletTest, LoadedConstraintPostsActivationEveryStep) {
  WorldObject* a = w.add("A", box.get(), Vector3(0, 1, 0), Motion::MOTION_TYPE_STATIC, true);
  WorldObject* b = w.add("B", box.get(), Vector3(0, 0, 0), Motion::MOTION_TYPE_DYNAMIC, true);
  BulletTestWorld::collisionOf(b)->getCollidable()->setMass(1.0f);
  // The constraint needs two rigid bodies, and those are built in a step.
  w.step();
  auto* physicsA = static_cast<PhysicsComponent*>(a->getComponent(Component::TYPE_PHYSICS));
  auto* physicsB = static_cast<PhysicsComponent*>(b->getComponent(Component::TYPE_PHYSICS));
  ConstraintSystem* constraints = w.system->getDefaultConstraintSystem();
  Ref<MotionConstraint> constraint(constraints->createConstraint("Hang", *physicsA, *physicsB));
  ASSERT_NE(constraint, nullptr);
  // The two pivots name the same place in the world: 0.5 m below A at height 1 and 0.5 m above B
  // at height 0 both give (0.1, 0.5, 0). The constraint therefore starts without having to pull
  // the bodies together.
  constraint->setPivotA(Transform(Vector3(0.1f, -0.5f, 0)));
  constraint->setPivotB(Transform(Vector3(0.1f, 0.5f, 0)));
  constraint->setMinPosition(Vector3(0.1f, 0, 0));
  constraints->addConstraint(constraint.get());
  // addConstraint alone does not build the Bullet object; the update within this step does.
  w.step();
  auto* bullet = static_cast<BulletMotionConstraint*>(constraint.get())->getBulletConstraint();
  ASSERT_NE(bullet, nullptr);
  // 0.1 m at world scale 100.
  EXPECT_NEAR(bullet->getFrameOffsetA().getOrigin().x(), 10.0f, 1e-4f);
  EXPECT_EQ(bullet->getUserConstraintId(), 1);
  EXPECT_NEAR(bullet->getDbgDrawSize(), 5.0f, 1e-5f);
  EXPECT_EQ(w.system->getDynamicsWorld()->getNumConstraints(), 1);
  // Delivers and discards what was posted so far, so the count below covers the next five steps
  // only.
  w.frame();
  w.recorder->take();
  w.step(5);
  w.frame();
  const std::vector<int> types = w.recorder->take();
  EXPECT_GE(std::count(types.begin(), types.end(), 23), 5);
  constraints->removeConstraint(constraint.get());
  // The constraint leaves the Bullet world with the next step, not in removeConstraint itself.
  w.step();
  EXPECT_EQ(w.system->getDynamicsWorld()->getNumConstraints(), 0);
}

// The second physics component refers to a collision component that never joined an object or the
// world, so no rigid body stands behind it. The request must give null and a warning instead of a
// constraint that could never be built.
TEST_F(BulletTest, ConstraintOnANonRigidBodyIsRefused) {
  WorldObject* a = w.add("A", box.get(), Vector3::ZERO, Motion::MOTION_TYPE_STATIC, true);
  w.step();
  Ref<CollisionComponent> plain(w.world->getCollisionManager()->createComponent("Plain", *w.system));
  Ref<PhysicsComponent> unlinked(new PhysicsComponent("Unlinked", *plain));
  LogCapture log(common::Log::ENTRY_TYPE_WARNING);
  auto* physicsA = static_cast<PhysicsComponent*>(a->getComponent(Component::TYPE_PHYSICS));
  EXPECT_EQ(w.system->getDefaultConstraintSystem()->createConstraint("No", *physicsA, *unlinked), nullptr);
  EXPECT_TRUE(log.contains("Need two rigid bodies for a MotionConstraint."));
}

// A frame of 1/120 s lasts 8.33 ms. After 3 ms of work 5.33 ms remain, given as 5 whole
// milliseconds; after 10 ms the frame is overdue, and the result is 0 rather than negative.
TEST(PhysicsManagerThread, SleepFillsTheDesiredFrameTime) {
  EXPECT_EQ(PhysicsManager::computeSleepMilliseconds(1.0 / 120.0, 0.003), 5);
  EXPECT_EQ(PhysicsManager::computeSleepMilliseconds(1.0 / 120.0, 0.010), 0);
  EXPECT_EQ(PhysicsManager::computeSleepMilliseconds(1.0 / 120.0, 1.0 / 120.0), 0);
}

TEST(PhysicsManagerThread, ThreadStartsRunsPausesAndJoinsOnShutdown) {
  BulletTestWorld w;
  PhysicsManager* manager = w.world->getPhysicsManager();
  EXPECT_TRUE(manager->isStarted());
  EXPECT_DOUBLE_EQ(manager->getDesiredFrameTime(), 1.0 / 120.0);
  LogCapture log;
  manager->setRunning(true);
  // 100 ms has room for about twelve steps at the desired rate; asking for more than three leaves
  // slack for a busy machine.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  manager->setRunning(false);
  const size_t steps = countOf(log.text(), "Sim Step: ");
  EXPECT_GT(steps, 3u);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_LE(countOf(log.text(), "Sim Step: "), steps + 1);  // a step in progress may finish
  manager->shutdown();                                      // paused: woken, then joined
  EXPECT_FALSE(manager->isStarted());
}

// The physics thread steps on its own while this thread supplies the frames, so the height is read
// through positionOf under the transform lock.
TEST(PhysicsManagerThread, ThreadedBoxFallsOntoTheFloor) {
  BulletTestWorld w;
  Ref<CollisionBox> box(new CollisionBox(Vector3(1, 1, 1)));
  w.add("Floor", box.get(), Vector3(0, -0.5f, 0), Motion::MOTION_TYPE_STATIC, true, Vector3(10, 1, 10));
  WorldObject* falling = w.add("Falling", box.get(), Vector3(0, 0.75f, 0), Motion::MOTION_TYPE_DYNAMIC, true);
  w.world->getPhysicsManager()->setRunning(true);
  // Waits two seconds or a little more at most, and stops early once the box is at 0.6 or lower,
  // the upper end of the range accepted below.
  for (int i = 0; i < 200 && positionOf(falling).y > 0.6f; ++i) {
    w.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  w.world->getPhysicsManager()->setRunning(false);
  EXPECT_NEAR(positionOf(falling).y, 0.5f, 0.1f);
}

// Three threads work at once: physics steps, one thread runs frames, and one adds and removes
// touching bodies. Whatever order they meet in, the floor must be the only object left in the
// Bullet world.
TEST(PhysicsManagerThread, BodiesAddedAndRemovedFromAnotherThreadWhileStepping) {
  BulletTestWorld w;
  Ref<CollisionBox> box(new CollisionBox(Vector3(1, 1, 1)));
  w.add("Floor", box.get(), Vector3(0, -0.5f, 0), Motion::MOTION_TYPE_STATIC, true, Vector3(100, 1, 100));
  w.world->getPhysicsManager()->setRunning(true);
  std::atomic<bool> done{false};
  std::thread frames([&] {
    while (!done) w.frame();
  });
  std::thread churn([&] {
    std::vector<Ref<WorldObject>> live;
    for (int i = 0; i < 500; ++i) {
      Ref<WorldObject> object(new WorldObject("Body"));
      // The places repeat every 20 bodies, at x = 0 to 19. Unit boxes 1 m apart touch their
      // neighbours, and a centre at 0.45 sinks each one 0.05 m into the floor, so contacts exist
      // from the first step.
      object->setTransform(Transform(Vector3(static_cast<float>(i % 20), 0.45f, 0)));
      Ref<CollisionComponent> collision(w.world->getCollisionManager()->createComponent("Body", *w.system));
      collision->setShape(*box);
      collision->setMotionType(Motion::MOTION_TYPE_DYNAMIC);
      Ref<PhysicsComponent> physics(w.world->getPhysicsManager()->createComponent("Body", *collision));
      object->addComponent(physics.get());
      object->addComponent(collision.get());
      w.world->addWorldObject(object.get());
      // The move leaves the list with this thread's only reference, so erasing an entry later
      // really lets go of the object.
      live.push_back(std::move(object));
      // The list keeps 20 bodies: the 21st takes the same place as the oldest, which is then
      // removed.
      if (live.size() > 20) {
        // Destroyed while touching the floor and its neighbours.
        w.world->removeWorldObject(live.front().get());
        live.erase(live.begin());
      }
    }
    for (auto& object : live) w.world->removeWorldObject(object.get());
  });
  // The frames go on until all bodies have been removed; only then are they stopped and physics
  // paused.
  churn.join();
  done = true;
  frames.join();
  w.world->getPhysicsManager()->setRunning(false);
  // Removals still pending are applied in these steps, so the count is taken after them.
  w.step(2);
  EXPECT_EQ(w.system->getDynamicsWorld()->getNumCollisionObjects(), 1);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
