// CollidableTest - collidable defaults and update flags, collision components without and with collidables, live
// counting; test thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Collision/CollisionBox.h"
#include "Engine/Collision/tests/CollisionTestDoubles.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Physics/PhysicsManager.h"

namespace orvane {
namespace engine {
namespace {

using common::Vector3;
using testing::CollisionWorld;
using testing::RecordedChecks;
using testing::Ref;
using testing::TestCollidable;
using testing::TestDynamicsSystem;
using Filter = CollisionComponent::FilterInfo;

// Checks what a collidable starts with, which update flags its setters raise, and how collision
// and physics components pass calls on to it or answer without one. The tests build their
// components on the fixture's test system, whose collidables are TestCollidable objects with
// readable flags. The flag tests depend on order: a new collidable has all its flags set, so they
// must be cleared before a setter's own can be seen. bitsOf then lists the set bits in ascending
// order without the queue marker, which tells of scheduling and not of a changed value.
std::vector<unsigned> bitsOf(const ComponentElement::UpdateFlags& flags) {
  std::vector<unsigned> bits;
  for (unsigned bit = 0; bit < flags.size(); ++bit)
    if (flags.test(bit) && bit != ComponentElement::UPDATE_FLAG_QUEUED) bits.push_back(bit);
  return bits;
}

// GoogleTest builds a new fixture for each test, so flags, reference counts and live counts do not
// carry over from one test to the next.
class CollidableTest : public ::testing::Test {
 protected:
  CollisionWorld w;
};

TEST_F(CollidableTest, NewCollidableHasItsDefaultsAndEveryFlag) {
  Ref<CollisionComponent> component(w.component("Defaults"));
  // The downcast inside collidableOf holds because the component was made on the test system,
  // whose createCollidable makes TestCollidable objects.
  TestCollidable* collidable = CollisionWorld::collidableOf(component.get());
  ASSERT_NE(collidable, nullptr);
  EXPECT_EQ(collidable->getName(), "Defaults");
  EXPECT_EQ(collidable->getFilterInfo(), Filter(1, 0xFFFF));
  EXPECT_EQ(collidable->getMotionType(), CollisionComponent::MOTION_TYPE_KINEMATIC);
  EXPECT_FLOAT_EQ(collidable->getMass(), 0.001f);
  EXPECT_FLOAT_EQ(collidable->getFriction(), 0.5f);
  EXPECT_FLOAT_EQ(collidable->getRestitution(), 0.0f);
  EXPECT_FLOAT_EQ(collidable->getDamping(), 0.25f);
  EXPECT_TRUE(collidable->isContinuous());
  EXPECT_TRUE(collidable->isResponseEnabled());
  // A collidable counts as a zombie until it is added to a dynamics system; creating its component
  // does not add it.
  EXPECT_TRUE(collidable->isZombie());
  // The margin follows the system's world scale: 0.04 / 100 gives 0.0004 here, and 0.04 / 10 gives
  // the 0.004 expected of the second system below.
  EXPECT_FLOAT_EQ(collidable->getMargin(), 0.0004f);
  EXPECT_EQ(collidable->getShape(), nullptr);
  EXPECT_EQ(collidable->getCollisionComponent(), component.get());
  EXPECT_EQ(collidable->getDynamicsSystem(), w.system.get());
  EXPECT_EQ(&collidable->getComponentManager(), w.world->getPhysicsManager());
  EXPECT_TRUE(collidable->getUpdateFlags().all());
  // The component keeps the collidable's only reference.
  EXPECT_EQ(collidable->getReferenceCount(), 1);

  // The scale is set before the component is made, so the test says nothing about a scale changed
  // afterwards. The system is declared before the component and so outlives it.
  Ref<TestDynamicsSystem> tenth(new TestDynamicsSystem("Tenth"));
  tenth->setWorldScale(10.0f);
  Ref<CollisionComponent> coarse(w.manager()->createComponent("Coarse", *tenth));
  EXPECT_FLOAT_EQ(coarse->getCollidable()->getMargin(), 0.004f);
}

TEST_F(CollidableTest, EachSetterStoresItsValueAndRaisesItsFlags) {
  Ref<CollisionComponent> component(w.component("Setters"));
  TestCollidable* collidable = CollisionWorld::collidableOf(component.get());
  Ref<CollisionBox> box(new CollisionBox(Vector3(1, 1, 1)));
  // One row per setter: the call, the flag bits it must raise and a check that the value was
  // stored. The bits must be listed in ascending order, as bitsOf returns them.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<unsigned> bits;
    std::function<bool()> stored;
  };
  // The rows share one collidable and run from top to bottom, so a later row sees the values left
  // by earlier ones; the motion type rows rely on the mass of 2 from the first.
  const Case cases[] = {
      {"setMass", [&] { collidable->setMass(2.0f); }, {1}, [&] { return collidable->getMass() == 2.0f; }},
      {"setShape", [&] { collidable->setShape(*box); }, {2}, [&] { return collidable->getShape() == box.get(); }},
      {"setMargin", [&] { collidable->setMargin(0.01f); }, {2}, [&] { return collidable->getMargin() == 0.01f; }},
      {"setFilterInfo",
       [&] { collidable->setFilterInfo(Filter::SELECTOR()); },
       {3},
       [&] { return collidable->getFilterInfo() == Filter::SELECTOR(); }},
      {"setMotionType(DYNAMIC)",
       [&] { collidable->setMotionType(CollisionComponent::MOTION_TYPE_DYNAMIC); },
       {4},
       [&] {
         // The mass is still 2 here, so becoming dynamic leaves it positive and raises no mass
         // flag, just bit 4.
         return collidable->getMotionType() == CollisionComponent::MOTION_TYPE_DYNAMIC && collidable->getMass() > 0;
       }},
      {"setMotionType(STATIC)",
       [&] { collidable->setMotionType(CollisionComponent::MOTION_TYPE_STATIC); },
       {1, 4},
       [&] {
         // Becoming static takes the mass from 2 to 0, which is why bit 1 is raised along with bit
         // 4.
         return collidable->getMotionType() == CollisionComponent::MOTION_TYPE_STATIC && collidable->getMass() == 0;
       }},
      {"setRendererWorldTransform",
       [&] { collidable->setRendererWorldTransform(common::Transform(Vector3(1, 2, 3))); },
       {5},
       [&] { return collidable->getRendererWorldTransform().getPosition() == Vector3(1, 2, 3); }},
      {"setResponseEnabled",
       [&] { collidable->setResponseEnabled(false); },
       {6},
       [&] { return !collidable->isResponseEnabled(); }},
      {"setFriction", [&] { collidable->setFriction(0.9f); }, {7}, [&] { return collidable->getFriction() == 0.9f; }},
      {"setRestitution",
       [&] { collidable->setRestitution(0.3f); },
       {7},
       [&] { return collidable->getRestitution() == 0.3f; }},
      {"setDamping", [&] { collidable->setDamping(-1.0f); }, {7}, [&] { return collidable->getDamping() == -1.0f; }},
      {"setContinuous", [&] { collidable->setContinuous(false); }, {7}, [&] { return !collidable->isContinuous(); }},
  };
  for (const Case& c : cases) {
    // Clears the flags left by creation or by the previous row. Without this the first row would
    // find all of them set instead of bit 1 alone.
    collidable->updateImmediately();
    c.set();
    EXPECT_EQ(bitsOf(collidable->getUpdateFlags()), c.bits) << c.name;
    EXPECT_TRUE(c.stored()) << c.name;
  }
}

TEST_F(CollidableTest, SettingTheHeldShapeKeepsItAlive) {
  Ref<CollisionComponent> component(w.component("Shape"));
  auto* box = new CollisionBox(Vector3(1, 1, 1));
  component->setShape(*box);
  // Gives back the creation reference, so the one left belongs to the component's side. From here
  // the box lives only as long as that side holds it.
  box->removeReference();
  ASSERT_EQ(box->getReferenceCount(), 1);
  // Setting the shape already held is the risky case: releasing the old shape before taking the
  // new one would bring the count from 1 to 0 and destroy the box in the middle of the call.
  component->setShape(*box);
  EXPECT_EQ(box->getReferenceCount(), 1);
  EXPECT_EQ(component->getShape(), box);
  EXPECT_EQ(box->getType(), CollisionShape::TYPE_BOX);
}

TEST_F(CollidableTest, ComponentWithoutCollidableAnswersDefaults) {
  // Must exist before the first call on the bare component, since in the debug configuration a
  // failed check throws unless a recorder is in place.
  RecordedChecks checks;
  Ref<CollisionComponent> bare(new CollisionComponent("Bare"));
  Ref<CollisionBox> box(new CollisionBox(Vector3(1, 1, 1)));
  bare->setMotionType(CollisionComponent::MOTION_TYPE_DYNAMIC);
  bare->setFilterInfo(Filter::WORLD());
  bare->setShape(*box);
  bare->setMargin(1.0f);
  bare->setContinuous(false);
  // These are the fixed answers of a component without a collidable, not values kept from the
  // setters above: dynamic was asked for, yet kinematic comes back, and the margin is 0 and not 1.
  EXPECT_EQ(bare->getMotionType(), CollisionComponent::MOTION_TYPE_KINEMATIC);
  EXPECT_EQ(bare->getFilterInfo(), Filter(0, 0));
  EXPECT_EQ(bare->getShape(), nullptr);
  EXPECT_EQ(bare->getMargin(), 0.0f);
  EXPECT_FALSE(bare->isContinuous());
  // The rejected setShape took no reference, so the test's own is the only one.
  EXPECT_EQ(box->getReferenceCount(), 1);
#if defined(ORVANE_CHECKS) && ORVANE_CHECKS
  // The messages come in call order. The calls to setMotionType and getMargin add none, so ten
  // calls give eight entries.
  const std::vector<std::string> expected = {
      "Trying to set FilterInfo for a CollisionComponent without a Collidable.",
      "Trying to set shape for a CollisionComponent without a Collidable.",
      "Trying to set margin for a CollisionComponent without a Collidable.",
      "Trying to set continuous collision detection for a CollisionComponent without a Collidable.",
      "Trying to get MotionType for a CollisionComponent without a Collidable.",
      "Trying to get FilterInfo for a CollisionComponent without a Collidable.",
      "Trying to get shape for a CollisionComponent without a Collidable.",
      "Trying to check for continuous collision detection on a CollisionComponent without a Collidable.",
  };
  EXPECT_EQ(checks.messages, expected);
#endif
}

TEST_F(CollidableTest, ComponentForwardsToItsCollidable) {
  Ref<CollisionComponent> component(w.component("Forward"));
  // Values are set through the component. The motion type is then read from the collidable itself,
  // the others back through the component.
  component->setMotionType(CollisionComponent::MOTION_TYPE_DYNAMIC);
  component->setFilterInfo(Filter::SELECTABLE());
  component->setMargin(0.02f);
  component->setContinuous(false);
  Collidable* collidable = component->getCollidable();
  EXPECT_EQ(collidable->getMotionType(), CollisionComponent::MOTION_TYPE_DYNAMIC);
  EXPECT_EQ(component->getFilterInfo(), Filter::SELECTABLE());
  EXPECT_FLOAT_EQ(component->getMargin(), 0.02f);
  EXPECT_FALSE(component->isContinuous());
}

TEST_F(CollidableTest, CollidableIsLiveWhileItsComponentIs) {
  Ref<CollisionComponent> component(w.component("Live"));
  Collidable* collidable = component->getCollidable();
  EXPECT_FALSE(collidable->isLive());
  // Live state is counted, not switched: two calls with true need two with false. The count goes
  // 1, 2, 1, and the collidable is still live until the last call brings it to 0.
  component->setLive(true);
  component->setLive(true);
  component->setLive(false);
  EXPECT_TRUE(collidable->isLive());
  component->setLive(false);
  EXPECT_FALSE(collidable->isLive());
}

TEST_F(CollidableTest, PhysicsComponentForwardsToItsCollidableAndAnswersDefaultsWithout) {
  Ref<CollisionComponent> component(w.component("Body"));
  // Creating the physics component links both ways: it finds the collidable through the collision
  // component, and the collidable then names it as its physics component.
  Ref<PhysicsComponent> physics(w.world->getPhysicsManager()->createComponent("Body", *component));
  Collidable* collidable = component->getCollidable();
  EXPECT_EQ(physics->getCollidable(), collidable);
  EXPECT_EQ(collidable->getPhysicsComponent(), physics.get());
  physics->setMass(3.0f);
  physics->setFriction(0.7f);
  physics->setRestitution(0.2f);
  physics->setDamping(0.1f);
  physics->setResponseEnabled(false);
  EXPECT_FLOAT_EQ(collidable->getMass(), 3.0f);
  EXPECT_FLOAT_EQ(physics->getFriction(), 0.7f);
  EXPECT_FLOAT_EQ(physics->getRestitution(), 0.2f);
  EXPECT_FLOAT_EQ(physics->getDamping(), 0.1f);
  EXPECT_FALSE(physics->isResponseEnabled());

  // The body keeps its collidable (a reference) while the physics thread may still hold it.
  component.reset();
  EXPECT_EQ(physics->getCollidable(), collidable);
  // The destroyed component cuts its link, so the surviving collidable answers null and not a
  // stale pointer.
  EXPECT_EQ(collidable->getCollisionComponent(), nullptr);

  Ref<CollisionComponent> bare(new CollisionComponent("Bare"));
  Ref<PhysicsComponent> unlinked(new PhysicsComponent("Unlinked", *bare));
  EXPECT_EQ(unlinked->getCollidable(), nullptr);
  // With no collidable to hold it the mass is dropped, and the getters answer 0 and false, not a
  // collidable's defaults such as friction 0.5.
  unlinked->setMass(5.0f);
  EXPECT_EQ(unlinked->getMass(), 0.0f);
  EXPECT_EQ(unlinked->getFriction(), 0.0f);
  EXPECT_FALSE(unlinked->isResponseEnabled());
}

}  // namespace
}  // namespace engine
}  // namespace orvane
