// InstantiatorCallbacksTest - copies made from icons and handed to a real stylus selector, in an explicit world
// without a renderer; test thread.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Utility/InstantiatorCallbacks.h"
#include "Engine/Utility/tests/InstantiatorTesting.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/StringUtil.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::Quaternion;
using common::Radian;
using common::Transform;
using common::Vector3;
using common::Vector4;
using FilterInfo = CollisionComponent::FilterInfo;

// Exercises the making of copies from icons. A test maps an icon to a detail, may select the
// icon's model first, and calls execute with the model. The copy arrives as a new root at the end
// of the world's list, or as a child of the parent that was set, and its first child is the object
// that gets selected. Selecting the model beforehand decides whether that object appears at the
// stylus tip and is carried, or rests at the origin. The instantiator works on the fixture's
// selector, so it is created after the selector and released before it.
constexpr float TOLERANCE = 1e-4f;

// One bound on the straight-line distance, not one for each axis. A NaN distance fails too, since
// it is not less than the tolerance.
void expectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_LT(actual.distance(expected), TOLERANCE)
      << common::StringUtil::toString(actual) << " != " << common::StringUtil::toString(expected);
}

/// A collision component whose copy joins its object's copy, as a detail's own component may; the copy is
/// a plain component of the same system, made by the collision manager.
class ClonedCollision : public CollisionComponent {
 public:
  ClonedCollision(const char* name, DynamicsSystem& system) : CollisionComponent(name, system) {}
  // The copy is named prefix, colon, own name: "C:Clone0" and "Own" give "C:Clone0:Own". A null
  // prefix keeps the plain name. The second argument has no effect here.
  Component* clone(const char* prefix, bool) override {
    const std::string name = prefix ? std::string(prefix) + ":" + getName() : getName();
    CollisionManager* manager = WorldManager::getDefaultWorldManager()->getCollisionManager();
    CollisionComponent* copy = manager->createComponent(name.c_str(), *getDynamicsSystem());
    // A filter other than the one the test expects at the end, so that the SELECTABLE filter found
    // there must have been set after cloning.
    copy->setFilterInfo(FilterInfo::WORLD());
    return copy;
  }
};

/// An instantiator on the fixture's selector.
class InstantiatorTest : public InstantiatorWorldTest {
 protected:
  // The base set-up comes first because it makes the selector that is dereferenced here.
  void SetUp() override {
    InstantiatorWorldTest::SetUp();
    m_instantiator = Ref<InstantiatorCallbacks>(new InstantiatorCallbacks(*m_selector));
  }
  void TearDown() override {
    // Released before the base tear-down drops the selector this object was built on.
    m_instantiator = Ref<InstantiatorCallbacks>();
    InstantiatorWorldTest::TearDown();
  }

  Ref<InstantiatorCallbacks> m_instantiator;
};

/// The copy number in "<detail>:Clone<k>:<detail>", or -1.
int copyNumber(const WorldObject* copy, const std::string& detail) {
  // The whole name has to match: "D:Clone7:D" gives 7, "D:Clone:D" gives -1. The detail's name
  // goes into the pattern as it is, so it must not hold characters with a meaning in regular
  // expressions.
  std::smatch match;
  // The match keeps iterators into this string, so it is a named local that still exists when the
  // number is read.
  const std::string name = copy->getName();
  if (!std::regex_match(name, match, std::regex(detail + ":Clone([0-9]+):" + detail))) return -1;
  return std::stoi(match[1]);
}

TEST_F(InstantiatorTest, ASelectedIconGivesACopyAtTheTipThatTheStylusCarries) {
  const Item item = makeItem("D");
  m_instantiator->setDetailObject(item.icon, item.detail);
  EXPECT_EQ(m_instantiator->getDetailObject(item.icon), item.detail);
  Ref<WorldObject> earlier(new WorldObject("Earlier"));
  // Something else is selected beforehand; the later check for a single selected object shows that
  // making a copy replaces the selection.
  m_policy->select(earlier.get());
  const Transform start(Vector3(0.1f, 0.2f, 0.3f), Vector3::UNIT_SCALE,
                        Quaternion::FromAngleAxis(Radian(0.4f), Vector3::UNIT_Y));
  moveStylus(start);
  const Vector3 tip = stylus()->getWorldHotSpot();
  // Taken before the copy is made, this count is also the index of the next root: with 3 roots the
  // copy is number 3, and the one after it number 4.
  const unsigned roots = world()->getNumWorldObjects();

  m_instantiator->select(item.model);  // as the carousel does for the icon under the stylus
  m_instantiator->execute(item.model);

  ASSERT_EQ(world()->getNumWorldObjects(), roots + 1);
  WorldObject* copy = world()->getWorldObject(static_cast<int>(roots));
  const int number = copyNumber(copy, "D");
  // The number itself is left open; the end of the test asks just that the next copy has one more.
  EXPECT_GE(number, 0) << copy->getName();
  ASSERT_EQ(copy->getNumChildren(), 1u);
  WorldObject* object = copy->getChild(0);
  auto* collision = static_cast<CollisionComponent*>(object->getComponent(Component::TYPE_COLLISION));
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(collision->getName(), "Collision Component");
  EXPECT_TRUE(collision->getFilterInfo() == FilterInfo(1, 0xFFFE));
  EXPECT_EQ(object->getComponent(Component::TYPE_PHYSICS), nullptr) << "the stylus has no physics";
  // The first child's own drawing is hidden; the detail keeps its own.
  auto* render = static_cast<RenderComponent*>(object->getComponent(Component::TYPE_RENDER));
  ASSERT_NE(render, nullptr);
  EXPECT_FALSE(render->isVisible());
  EXPECT_TRUE(
      static_cast<RenderComponent*>(item.detail->getChild(0)->getComponent(Component::TYPE_RENDER))->isVisible());
  // A frame has to run before the cached world transform shows where the copy was put.
  settle();
  expectNear(object->getCachedWorldTransform().getPosition(), tip);

  // The selection is the copy alone, and the stylus holds it.
  ASSERT_EQ(m_policy->getSelectedObjects().getSize(), 1u);
  EXPECT_EQ(m_policy->getSelectedObjects().get(0), object);
  EXPECT_TRUE(m_policy->hasPivot(object));
  const Transform moved(Vector3(-0.3f, 0.5f, 0.1f), Vector3::UNIT_SCALE,
                        Quaternion::FromAngleAxis(Radian(-0.8f), Vector3::UNIT_X));
  moveStylus(moved);
  // Confirms that the move event reached the selector before the carried object is judged by it.
  expectNear(m_selector->getStylusPose().getPosition(), moved.getPosition());
  // The inverse of the start pose puts the tip into the stylus's own frame, and the new pose
  // brings it back out, as if the copy were fixed to the stylus. For shifts alone, going from x =
  // 0.1 to x = -0.3 would move the copy by -0.4.
  const Transform expected = moved * start.inverse() * Transform(tip);
  expectNear(object->getCachedWorldTransform().getPosition(), expected.getPosition());

  // The next copy takes the next number.
  m_instantiator->execute(item.model);
  EXPECT_EQ(copyNumber(world()->getWorldObject(static_cast<int>(roots + 1)), "D"), number + 1);
}

TEST_F(InstantiatorTest, AnUnselectedIconGivesACopyAtTheOriginThatNobodyHolds) {
  const Item item = makeItem("D");
  m_instantiator->setDetailObject(item.icon, item.detail);
  moveStylus(Transform(Vector3(0.1f, 0.2f, 0.3f)));
  Ref<WorldObject> parent(new WorldObject("Parent"));
  // The parent stands away from the world's origin, so an identity transform on the copy means the
  // parent's origin, x = 5 in the world.
  parent->setTransform(Transform(Vector3(5, 0, 0)));
  world()->addWorldObject(parent.get());
  m_instantiator->setParentWorldObject(parent.get());

  m_instantiator->execute(item.model);

  ASSERT_EQ(parent->getNumChildren(), 1u);
  // The parent's child is the root of the copy; the object that is selected is one level below.
  WorldObject* object = parent->getChild(0)->getChild(0);
  EXPECT_EQ(object->getTransform(), Transform());
  ASSERT_EQ(m_policy->getSelectedObjects().getSize(), 1u);
  EXPECT_EQ(m_policy->getSelectedObjects().get(0), object);
  EXPECT_FALSE(m_policy->hasPivot(object));
  // A carried copy would follow this move. Exact equality is fair because nothing should have
  // written the transform.
  moveStylus(Transform(Vector3(1, 1, 1)));
  EXPECT_EQ(object->getTransform(), Transform()) << "not carried";
}

TEST_F(InstantiatorTest, ACopyUnderAParentAppearsAtTheTipAtTheParentsScale) {
  const Item item = makeItem("D");
  m_instantiator->setDetailObject(item.icon, item.detail);
  Ref<WorldObject> parent(new WorldObject("Parent"));
  // To appear at a world position, the copy needs a local one with the parent's shift and scale
  // taken out: world x = 0.1 becomes (0.1 - 5) / 2 = -2.45. Its local scale stays 1, so it shows
  // the parent's 2.
  parent->setTransform(Transform(Vector3(5, 0, 0), Vector3(2, 2, 2)));
  world()->addWorldObject(parent.get());
  m_instantiator->setParentWorldObject(parent.get());
  moveStylus(Transform(Vector3(0.1f, 0.2f, 0.3f)));
  const Vector3 tip = stylus()->getWorldHotSpot();

  m_instantiator->select(item.model);
  m_instantiator->execute(item.model);
  settle();

  WorldObject* object = parent->getChild(0)->getChild(0);
  expectNear(object->getCachedWorldTransform().getPosition(), tip);
  expectNear(object->getCachedWorldTransform().getScale(), Vector3(2, 2, 2));
}

TEST_F(InstantiatorTest, ACopyKeepsTheCollisionComponentItWasClonedWith) {
  const Item item = makeItem("C");
  // Without a collidable of its own: only its copy takes part in collision.
  auto* own = new ClonedCollision("Own", *m_collision->system);
  item.detail->getChild(0)->addComponent(own);
  // Gives up the creator's reference, which leaves the component to the detail's object.
  own->removeReference();
  m_instantiator->setDetailObject(item.icon, item.detail);

  m_instantiator->execute(item.model);

  WorldObject* copy = lastRoot();
  const int number = copyNumber(copy, "C");
  ASSERT_GE(number, 0) << copy->getName();
  auto* collision = static_cast<CollisionComponent*>(copy->getChild(0)->getComponent(Component::TYPE_COLLISION));
  ASSERT_NE(collision, nullptr);
  // An object cloned without a collision component receives one named "Collision Component"; this
  // name shows that the cloned one was kept instead.
  EXPECT_EQ(collision->getName(), "C:Clone" + std::to_string(number) + ":Own") << "the cloned component stays";
  EXPECT_TRUE(collision->getFilterInfo() == FilterInfo::SELECTABLE());
  EXPECT_FALSE(m_log->contains("Ignoring component")) << m_log->text();
}

TEST_F(InstantiatorTest, WithAPhysicalStylusTheCopyIsADynamicBody) {
  // The old instantiator and selector go first, in that order, before a new selector is set up on
  // the same listener and world.
  m_instantiator = Ref<InstantiatorCallbacks>();
  m_selector = Ref<StylusSelector>();
  Ref<StylusVisualizationObject> physical(StylusSelector::createFiniteLengthStylusObject(true));
  m_selector = Ref<StylusSelector>(
      new StylusSelector(m_listener.get(), physical.get(), Vector4(0, 0, 1, 0.3f), Vector4(1, 1, 1, 1)));
  // Repeats what the fixture did for its own selector: the stylus stays where the test puts it,
  // and the policy is attached again.
  stylus()->setTransformUpdateEnabled(false);
  m_selector->setSelectionCallbacks(m_policy.get());
  m_instantiator = Ref<InstantiatorCallbacks>(new InstantiatorCallbacks(*m_selector));
  const Item item = makeItem("P");
  m_instantiator->setDetailObject(item.icon, item.detail);

  m_instantiator->execute(item.model);

  WorldObject* object = lastRoot()->getChild(0);
  auto* collision = static_cast<CollisionComponent*>(object->getComponent(Component::TYPE_COLLISION));
  ASSERT_NE(collision, nullptr);
  // The counterpart to the plain stylus, whose copies have no physics component: here the copy
  // gets one and its collision component moves as a dynamic body.
  EXPECT_EQ(collision->getMotionType(), CollisionComponent::MOTION_TYPE_DYNAMIC);
  auto* physics = static_cast<PhysicsComponent*>(object->getComponent(Component::TYPE_PHYSICS));
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(physics->getName(), "Physics Component");
}

TEST_F(InstantiatorTest, AnIconWithoutADetailMakesNothing) {
  const Item item = makeItem("D");
  const unsigned roots = world()->getNumWorldObjects();
  m_instantiator->execute(item.model);
  EXPECT_EQ(world()->getNumWorldObjects(), roots);
#if defined(ORVANE_CHECKS) && ORVANE_CHECKS
  // The message is expected just in builds with the checks compiled in; that no root is added
  // holds in either build.
  EXPECT_TRUE(m_log->contains("No detail object for the requested icon.")) << m_log->text();
#endif
  // A second detail for a mapped icon leaves the first.
  const Item other = makeItem("E");
  m_instantiator->setDetailObject(item.icon, item.detail);
  // The first mapping wins: the second call for the same icon changes nothing.
  m_instantiator->setDetailObject(item.icon, other.detail);
  EXPECT_EQ(m_instantiator->getDetailObject(item.icon), item.detail);
}

TEST_F(InstantiatorTest, AcceptsIconModelsWithADetailThatTheFilterMeets) {
  const Item item = makeItem("D");
  auto* collision = m_collision->component("Model Collision");
  collision->setFilterInfo(FilterInfo::SELECTABLE());
  item.model->addComponent(collision);
  collision->removeReference();
  // A fresh instantiator has no mappings, so the same model can be asked about before and after
  // its icon gets a detail.
  Ref<InstantiatorCallbacks> plain(new InstantiatorCallbacks(*m_selector));
  EXPECT_EQ(&plain->getStylusSelector(), m_selector.get());
  EXPECT_FALSE(plain->acceptsEventsFor(item.model)) << "no detail";
  plain->setDetailObject(item.icon, item.detail);
  EXPECT_TRUE(plain->acceptsEventsFor(item.model));
  // The icon is the key of the mapping, but events are accepted for the model below it, not for
  // the icon.
  EXPECT_FALSE(plain->acceptsEventsFor(item.icon));
}

}  // namespace
}  // namespace engine
}  // namespace orvane
