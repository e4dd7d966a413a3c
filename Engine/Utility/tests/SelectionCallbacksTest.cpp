// SelectionCallbacksTest - the default selection policy on render boxes in a world without a renderer; test
// thread.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/tests/CollisionTestDoubles.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::Quaternion;
using common::Transform;
using common::Vector3;
using common::Vector4;
using FilterInfo = CollisionComponent::FilterInfo;

// The tests look the two marks up by name: highlight() is checked against this one and select()
// against the outline.
const char* const GLOW = "Highlight/Glow";
const char* const OUTLINE = "Highlight/Outline";

class SelectionCallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log comes first and goes last, so it is there while the collision world and the
    // callbacks are built and torn down.
    m_log = std::make_unique<testing::LogCapture>();
    m_collision = std::make_unique<testing::CollisionWorld>();
    // This has to be set before a test builds a box, because collidableBox() names no dynamics
    // system when it asks for the components.
    m_collision->manager()->setDefaultDynamicsSystem(m_collision->system.get());
    m_callbacks = Ref<SelectionCallbacks>(new SelectionCallbacks);
  }
  void TearDown() override {
    // The callbacks go first: their selected list holds references, so objects still on it are let
    // go while the collision world exists.
    m_callbacks = Ref<SelectionCallbacks>();
    m_collision.reset();
    m_log.reset();
  }

  /// A box whose geometry object carries a collision component with the filter.
  Ref<RenderBox> collidableBox(const char* name, const FilterInfo& filter) {
    Ref<RenderBox> box(new RenderBox(name, Vector3::UNIT_SCALE, Vector4(1, 0, 0, 1), false));
    box->addDynamicsComponents(false);
    // The filter is set on the component that the line before adds, so the two calls cannot change
    // places.
    box->getCollisionComponent()->setFilterInfo(filter);
    return box;
  }
  // Returns a borrowed pointer into the box's object tree, so the caller has to keep the box for
  // as long as it uses the result.
  static WorldObject* geometryObject(const RenderBox& box) { return box.getWorldObject()->getChild(0); }

  std::unique_ptr<testing::LogCapture> m_log;
  std::unique_ptr<testing::CollisionWorld> m_collision;
  Ref<SelectionCallbacks> m_callbacks;
};

// Walks the default filter, SELECTOR, over four box filters, then swaps the callbacks' own filter.
// A SELECTOR box is refused in the table and accepted once the callbacks carry WORLD, which shows
// that the answer depends on both sides.
TEST_F(SelectionCallbacksTest, AcceptsOnlyObjectsWhoseCollisionFilterMeetsItsOwn) {
  EXPECT_TRUE(m_callbacks->getFilterInfo() == FilterInfo::SELECTOR());
  struct Case {
    const char* name;
    FilterInfo filter;
    bool accepted;
  };
  const Case cases[] = {
      {"Selectable", FilterInfo::SELECTABLE(), true},
      {"World", FilterInfo::WORLD(), true},
      {"OtherSelector", FilterInfo::SELECTOR(), false},
      {"None", FilterInfo::NONE(), false},
  };
  for (const Case& c : cases) {
    Ref<RenderBox> box = collidableBox(c.name, c.filter);
    EXPECT_EQ(m_callbacks->acceptsEventsFor(geometryObject(*box)), c.accepted) << c.name;
    // The root carries no collision component.
    EXPECT_FALSE(m_callbacks->acceptsEventsFor(box->getWorldObject())) << c.name;
  }
  EXPECT_FALSE(m_callbacks->acceptsEventsFor(nullptr));

  m_callbacks->setFilterInfo(FilterInfo::WORLD());
  Ref<RenderBox> selector = collidableBox("Selector", FilterInfo::SELECTOR());
  EXPECT_TRUE(m_callbacks->acceptsEventsFor(geometryObject(*selector)));
}

TEST_F(SelectionCallbacksTest, HighlightAndSelectionSwitchTheirOwnHighlightOnTheFirstVisibleObject) {
  Ref<RenderBox> box = collidableBox("Box", FilterInfo::SELECTABLE());
  WorldObject* target = geometryObject(*box);
  RenderComponent* render = box->getRenderComponent();
  // The marks go to the first visible object. Here that is the target itself, which makes this
  // box's render component the right one to ask in the checks below.
  ASSERT_EQ(target->getFirstVisibleObject(), target);

  m_callbacks->highlight(target);
  EXPECT_TRUE(render->isHighlighted(GLOW));
  EXPECT_FALSE(render->isHighlighted(OUTLINE));

  m_callbacks->select(target);
  // The second select must not add a second entry: the list below has size 1, and a single
  // deselect empties it.
  m_callbacks->select(target);
  EXPECT_TRUE(render->isHighlighted(OUTLINE));
  ASSERT_EQ(m_callbacks->getSelectedObjects().getSize(), 1u);
  EXPECT_EQ(m_callbacks->getSelectedObjects().get(0), target);

  // The two marks are independent. Taking the glow away leaves the outline, which belongs to the
  // selection and goes with deselect().
  m_callbacks->unhighlight(target);
  EXPECT_FALSE(render->isHighlighted(GLOW));
  EXPECT_TRUE(render->isHighlighted(OUTLINE));

  m_callbacks->deselect(target);
  EXPECT_EQ(m_callbacks->getSelectedObjects().getSize(), 0u);
  EXPECT_FALSE(render->isHighlighted(OUTLINE));
  m_callbacks->deselect(target);  // not selected: nothing to do
}

TEST_F(SelectionCallbacksTest, TheSelectedListHoldsItsObjectsAlive) {
  Ref<WorldObject> object(new WorldObject("Alone"));
  m_callbacks->select(object.get());
  const int held = object->getReferenceCount();
  // One reference belongs to the local Ref and one to the selected list.
  EXPECT_EQ(held, 2);

  // An object without a render component anywhere: nothing to mark, nothing breaks.
  m_callbacks->highlight(object.get());
  // The plain pointer stays valid after the Ref is emptied because the list still owns the object.
  // After the deselect below it must not be used again.
  WorldObject* raw = object.get();
  object = Ref<WorldObject>();
  EXPECT_EQ(raw->getReferenceCount(), 1);
  m_callbacks->deselect(raw);  // the last reference goes after the unmarking
  EXPECT_EQ(m_callbacks->getSelectedObjects().getSize(), 0u);
}

TEST_F(SelectionCallbacksTest, DragPlacesTheObjectAtTheWorldPoseThroughItsParent) {
  Ref<WorldObject> parent(new WorldObject("Parent"));
  Ref<WorldObject> child(new WorldObject("Child"));
  parent->addChild(child.get());
  // The parent is moved, scaled by 2 and turned a quarter, so a drag that wrote the requested pose
  // straight into the child would miss on every count. To reach world scale 1, for instance, the
  // child needs a local scale of 0.5.
  parent->setTransform(Transform(Vector3(1, 2, 3), Vector3(2, 2, 2),
                                 Quaternion::FromAngleAxis(common::Radian(common::Math::HALF_PI), Vector3::UNIT_Y)));
  parent->getWorldTransform();  // fills the cached world transform

  const Transform requested(Vector3(-1, 0.5f, 4), Vector3::UNIT_SCALE,
                            Quaternion::FromAngleAxis(common::Radian(0.3f), Vector3::UNIT_X));
  EXPECT_TRUE(m_callbacks->drag(child.get(), requested));
  const Transform reached = child->getWorldTransform();
  EXPECT_LT(reached.getPosition().distance(requested.getPosition()), 1e-5f);
  EXPECT_LT(reached.getScale().distance(requested.getScale()), 1e-5f);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_GT(std::abs(reached.getOrientation().dot(requested.getOrientation())), 1 - 1e-6f);

  Ref<WorldObject> root(new WorldObject("Root"));
  EXPECT_TRUE(m_callbacks->drag(root.get(), requested));
  // Without a parent there is nothing to convert, so the position is compared exactly, with no
  // tolerance.
  EXPECT_EQ(root->getTransform().getPosition(), requested.getPosition());
}

TEST_F(SelectionCallbacksTest, PivotsAreStoredPerObjectAndDefaultWhenMissing) {
  Ref<WorldObject> a(new WorldObject("A"));
  Ref<WorldObject> b(new WorldObject("B"));
  const Transform pivot(Vector3(0, 0, -0.2f));
  m_callbacks->setPivot(a.get(), pivot);
  EXPECT_TRUE(m_callbacks->hasPivot(a.get()));
  // This has to be asked before getPivot() is called for the same object, since that read creates
  // the entry.
  EXPECT_FALSE(m_callbacks->hasPivot(b.get()));
  EXPECT_EQ(m_callbacks->getPivot(a.get()).getPosition(), pivot.getPosition());

  // Reading a missing pivot stores the default one.
  EXPECT_EQ(m_callbacks->getPivot(b.get()).getPosition(), Vector3::ZERO);
  EXPECT_TRUE(m_callbacks->hasPivot(b.get()));

  m_callbacks->clearPivot(a.get());
  EXPECT_FALSE(m_callbacks->hasPivot(a.get()));
}

TEST_F(SelectionCallbacksTest, ExecuteWarnsThatTheDefaultPolicyHasNoAction) {
  Ref<WorldObject> object(new WorldObject("Object"));
  m_callbacks->execute(object.get());
  EXPECT_TRUE(m_log->contains("Execute is unimplemented for this SelectionCallbacks."));
}

}  // namespace
}  // namespace engine
}  // namespace orvane
