// StylusSelectorTest - the stylus selector in an explicit world with Bullet: four dynamic boxes, a scripted stylus
// pose, pick and button events delivered by a dispatcher of the test's own, and the processor run called directly;
// test thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Collision/CollisionBox.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/ConstraintSystem.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Collision/PickInfo.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Event/tests/EventTestDoubles.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Input/tests/InputTestWorld.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/Render/Appearance.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/FiniteLengthStylus.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/Utility/SelectorStylusCallbacks.h"
#include "Engine/Utility/StylusSelector.h"
#include "OVCommon/Math.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::Quaternion;
using common::Radian;
using common::Transform;
using common::Vector3;
using common::Vector4;

const Vector4 BOX_COLOR(0.1f, 0.2f, 0.6f, 0.3f);
const Vector4 EDGE_COLOR(1.0f, 1.0f, 0.0f, 1.0f);
// The four boxes of 0.1 m stand in a row along x at z = -0.5.
const float BOX_X[] = {-0.3f, -0.1f, 0.1f, 0.3f};
// A box reaches 0.05 m to each side of its centre, so the front faces lie at z = -0.45 and the
// back faces at z = -0.55.
constexpr float BOX_Z = -0.5f;
// The selector acts once 1/60 s, about 16667 microseconds, has gathered. 20000 passes that in a
// single call.
constexpr double RUN_DEBT = 20000.0;  // microseconds: one run of the selector
// A quarter turn about y takes -z to -x, so a stylus that pointed into the row of boxes points
// along it.
const Quaternion TURNED = Quaternion::FromAngleAxis(Radian(common::Math::HALF_PI), Vector3::UNIT_Y);

/// An explicit world on the manual tracker with Bullet paused, four dynamic boxes, a selector with the default
/// selection callbacks on a listener that the test's own dispatcher feeds, and the stylus visualisation moved by the
/// test alone.
class StylusSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override { build(false); }
  // The selector goes first, while the listener and the world it has to withdraw from still exist.
  // The callbacks follow, because their selected list may hold box objects, and then the boxes
  // leave the world before their last references are dropped.
  void TearDown() override {
    selector.reset();
    callbacks.reset();
    for (auto& box : boxes) world()->removeWorldObject(box->getWorldObject());
    boxes.clear();
    dispatcher.shutdown();
  }

  /// A physical stylus gets four dynamic bodies, the last one made kinematic. Without one the bodies are
  /// kinematic: each physics step (an explicit frame runs one) writes a dynamic body's own pose back over
  /// whatever the drag gave its object.
  void build(bool physical) {
    // The capture starts before the selector is constructed, so the tests can search it for what
    // the constructor logged.
    log = std::make_unique<orvane::testing::LogCapture>();
    world()->getPhysicsManager()->setRunning(false);
    for (int i = 0; i < 4; ++i) addBox(i, physical && i < 3);
    // With a null visualisation the selector creates and installs one of its own. In the physical
    // case the local Ref ends with this method, and the visualisation lives on through its other
    // holders.
    Ref<StylusVisualizationObject> visualization(physical ? StylusSelector::createFiniteLengthStylusObject(true)
                                                          : nullptr);
    selector.reset(new StylusSelector(listener.get(), visualization.get(), BOX_COLOR, EDGE_COLOR));
    callbacks.reset(new SelectionCallbacks);
    selector->setSelectionCallbacks(callbacks.get());
    // Keeps tracker updates from overwriting the poses that pose() writes into the visualisation.
    stylus()->setTransformUpdateEnabled(false);
    dispatcher.initialize();
    dispatcher.addSubscriber(listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
    dispatcher.update();
    frame();
  }
  void addBox(int index, bool dynamic) {
    const std::string name = "Box" + std::to_string(index);
    Ref<RenderBox> box(new RenderBox(name.c_str(), Vector3(0.1f, 0.1f, 0.1f), Vector4(0.8f, 0.8f, 0.8f, 1), false));
    box->addDynamicsComponents(true);
    box->getCollisionComponent()->setMotionType(dynamic ? CollisionComponent::MOTION_TYPE_DYNAMIC
                                                        : CollisionComponent::MOTION_TYPE_KINEMATIC);
    box->getWorldObject()->setTransform(Transform(Vector3(BOX_X[index], 0.0f, BOX_Z)));
    world()->addWorldObject(box->getWorldObject());
    // The place in this vector is the box's index: box(), collisionOf() and isMarked() all look
    // boxes up by it, so boxes have to be added in the order 0 to 3.
    boxes.push_back(std::move(box));
  }

  WorldManager* world() const { return test.world.get(); }
  Stylus* stylus() const { return test.input()->getStylus(); }
  DynamicsSystem* dynamics() const { return world()->getCollisionManager()->getDefaultDynamicsSystem(); }
  StylusVisualizationObject* visualization() const { return stylus()->getVisualizationObject(); }
  /// The object a pick names for box index: the box's geometry object.
  WorldObject* box(int index) const { return boxes[index]->getWorldObject()->getChild(0); }
  CollisionComponent* collisionOf(int index) const { return boxes[index]->getCollisionComponent(); }
  bool isMarked(int index, const char* highlight) const {
    return boxes[index]->getRenderComponent()->isHighlighted(highlight);
  }
  bool glows(int index) const { return isMarked(index, "Highlight/Glow"); }
  bool outlined(int index) const { return isMarked(index, "Highlight/Outline"); }

  void frame() { world()->executeFrame(); }
  // Takes over the caller's reference to a newly created event. The reference is given up once the
  // event is posted, and the update then dispatches it, so callers can check the effect on return
  // but must not touch the event again.
  void deliver(Event* event) {
    dispatcher.postEvent(event);
    event->removeReference();
    dispatcher.update();
  }
  /// Moves the stylus (its visualisation and a move event) and lets the world catch up.
  void pose(const Vector3& position, const Quaternion& orientation = Quaternion::IDENTITY) {
    visualization()->lockTransform();
    visualization()->setTransform(Transform(position, Vector3::UNIT_SCALE, orientation));
    visualization()->unlockTransform();
    // The frame runs before the move event is sent, so the visualisation's cached world transform,
    // which the beam pick reads as its origin, already matches the new pose.
    frame();
    deliver(new StylusMoveEvent(position, orientation));
  }
  /// The stylus posed so that its hot spot lies at hotSpot.
  void poseHotSpot(const Vector3& hotSpot, const Quaternion& orientation = Quaternion::IDENTITY) {
    // The hot spot is an offset in the stylus's own axes, so it is turned before it is subtracted.
    // With an offset of (0, 0, -0.2), for example, an unturned stylus has to stand 0.2 m further
    // along +z than the wanted point, and one with TURNED 0.2 m further along +x.
    pose(hotSpot - orientation * visualization()->getHotSpot(), orientation);
  }
  /// The beam's real hits from Bullet as this frame's intersect event.
  void intersectWhatTheBeamTouches() {
    const Vector3 origin = visualization()->getCachedWorldTransform().getPosition();
    Ref<PickInfo> info(dynamics()->pickAllWorld(*visualization(), true, true, origin));
    // These are borrowed pointers: info owns the details and has to outlive the delivery below.
    std::vector<PickDetails*> hits;
    for (unsigned i = 0; i < info->numPickDetails(); ++i) hits.push_back(info->getPickDetails(i));

    deliver(new StylusPickEvent(Event::TYPE_STYLUS_INTERSECTS, hits));
  }
  /// The stylus 0.1 m in front of box index, its cursor inside the box.
  void hover(int index) {
    // The stylus stands at z = -0.35 and the box's front face is at z = -0.45, which gives the 0.1
    // m.
    pose(Vector3(BOX_X[index], 0.0f, BOX_Z + 0.15f));
    intersectWhatTheBeamTouches();
  }
  // Builds an intersect event by hand, without asking Bullet, so a test decides which objects are
  // hit and in which order. Each object needs a collision component. An empty list is allowed and
  // means that the beam touches nothing.
  void intersect(std::vector<WorldObject*> objects) {
    // Owns the details until the event has been delivered, since the vector passed to the event
    // holds plain pointers.
    std::vector<Ref<PickDetails>> held;
    std::vector<PickDetails*> hits;
    float distance = 0.1f;
    for (WorldObject* object : objects) {
      auto* collision = static_cast<CollisionComponent*>(object->getComponent(Component::TYPE_COLLISION));
      // The distance grows before each use, so the first object is hit at 0.11, the second at 0.12
      // and so on: the order of the list is the order of nearness.
      held.emplace_back(new PickDetails(dynamics(), distance += 0.01f, collision, 0, 0));
      hits.push_back(held.back().get());
    }
    deliver(new StylusPickEvent(Event::TYPE_STYLUS_INTERSECTS, hits));
  }
  void press(unsigned button = 0) { deliver(new StylusButtonEvent(Event::TYPE_STYLUS_BUTTON_PRESSED, button)); }
  void release(unsigned button = 0) { deliver(new StylusButtonEvent(Event::TYPE_STYLUS_BUTTON_RELEASED, button)); }
  // Calls the selector's processor entry point directly on the test thread, through the callback
  // interface. The debt is the elapsed time in microseconds, and debts too small to trigger a run
  // add up over several calls.
  void run(double debt = RUN_DEBT) {
    static_cast<ProcessorComponentCallbacks*>(selector.get())->execute(nullptr, 0.0, debt);
  }

  /// The names of the selected objects, in name order: the box hits come nearest first.
  std::vector<std::string> selected() {
    std::vector<std::string> names;
    for (WorldObject* object : callbacks->getSelectedObjects()) names.push_back(object->getName());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Gives the expected names sorted in the same way as selected(), so the indices can be written
  // in whatever order reads best.
  std::vector<std::string> boxesOf(std::initializer_list<int> indices) {
    std::vector<std::string> names;
    for (int index : indices) names.push_back(box(index)->getName());
    std::sort(names.begin(), names.end());
    return names;
  }
  void selectBoxes(std::initializer_list<int> indices) {
    // The list serves as its own mutex. It is held across the whole loop, so another thread that
    // locks it sees either none or all of these selections.
    std::lock_guard<common::Mutex> lock(callbacks->getSelectedObjects());
    for (int index : indices) callbacks->select(box(index));
  }
  Vector3 worldPosition(int index) { return box(index)->getWorldTransform().getPosition(); }
  WorldObject* selectionBoxRoot() const { return selector->getSelectionBox()->getWorldObject(); }
  // Counts the constraints in the default constraint system, where each object grabbed by a
  // physical stylus shows up as one.
  unsigned numConstraints() { return dynamics()->getDefaultConstraintSystem()->getNumConstraints(); }

  // Members are destroyed in reverse order of declaration, so the log outlives the world in test,
  // and the world outlives the boxes, the selector and the callbacks.
  std::unique_ptr<orvane::testing::LogCapture> log;
  testing::InputTestWorld test;
  orvane::testing::TestDispatcher dispatcher;
  Ref<EventListener> listener{new EventListener};
  std::vector<Ref<RenderBox>> boxes;
  Ref<StylusSelector> selector;
  Ref<SelectionCallbacks> callbacks;
};

// The default tolerance is a tenth of a millimetre. Checks on the flat selection box pass a much
// smaller one, because its size would vanish within the default.
bool near(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) { return a.distance(b) < tolerance; }

TEST_F(StylusSelectorTest, ConstructionInstallsAFiniteStylusWithTheStylusInput) {
  auto* own = dynamic_cast<FiniteLengthStylus*>(visualization());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(selector->getOwnVisualization(), own);
  EXPECT_TRUE(own->isLive()) << "a root of the world";
  EXPECT_NE(own->getComponent(Component::TYPE_INPUT), nullptr);
  EXPECT_FALSE(selector->isPhysicalStylus());
  EXPECT_FALSE(log->contains("No stylus input component available.")) << log->text();
  EXPECT_EQ(listener->getNumEventCallbacks(EventCallbacks::TYPE_STYLUS), 1u);
  // The world, the stylus and the selector.
  EXPECT_EQ(own->getReferenceCount(), 3);

  // A second selector without a visualisation keeps the one the stylus has.
  Ref<StylusSelector> second(new StylusSelector(nullptr, nullptr, BOX_COLOR, EDGE_COLOR));
  EXPECT_EQ(visualization(), own);
  EXPECT_EQ(second->getOwnVisualization(), nullptr);
}

// Takes references of its own to the objects the selector made, destroys the selector, and reads
// from the reference counts that it let go of each one.
TEST_F(StylusSelectorTest, ADestroyedSelectorLeavesNothingBehind) {
  hover(1);
  ASSERT_TRUE(glows(1));
  StylusVisualizationObject* own = visualization();
  // A Ref built from a plain pointer takes over a reference without adding one, so the count is
  // raised first. Without this the Ref would later drop a reference that belongs to the selector.
  selectionBoxRoot()->addReference();
  Ref<WorldObject> boxRoot(selectionBoxRoot());
  auto* held = static_cast<SelectorStylusCallbacks*>(listener->getEventCallbacks(EventCallbacks::TYPE_STYLUS, 0));
  held->addReference();
  Ref<SelectorStylusCallbacks> stylusCallbacks(held);
  EXPECT_TRUE(boxRoot->isLive());
  selector.reset();
  EXPECT_EQ(listener->getNumEventCallbacks(EventCallbacks::TYPE_STYLUS), 0u);
  EXPECT_EQ(stylusCallbacks->getReferenceCount(), 1) << "only the test's";
  EXPECT_FALSE(boxRoot->isLive()) << "the selection box left the world";
  EXPECT_EQ(boxRoot->getReferenceCount(), 1) << "only the test's";
  EXPECT_EQ(own->getReferenceCount(), 2) << "the world's and the stylus's";
  EXPECT_EQ(visualization(), own) << "the stylus keeps its visualisation";
  EXPECT_EQ(callbacks->getReferenceCount(), 1);
  EXPECT_FALSE(glows(1)) << "the highlight is put out";
  // A late event for the gone selector does nothing.
  listener->addEventCallbacks(stylusCallbacks.get());
  press();
  listener->removeEventCallbacks(stylusCallbacks.get());
}

TEST_F(StylusSelectorTest, TheSelectionCallbacksAreHeldOncePerSelector) {
  EXPECT_EQ(selector->getSelectionCallbacks(), callbacks.get());
  // One reference is the fixture's and one the selector's. Setting the same callbacks again must
  // not raise the count, and replacing them must give the old ones back.
  EXPECT_EQ(callbacks->getReferenceCount(), 2);
  selector->setSelectionCallbacks(callbacks.get());
  EXPECT_EQ(callbacks->getReferenceCount(), 2) << "the same again changes nothing";
  Ref<SelectionCallbacks> other(new SelectionCallbacks);
  selector->setSelectionCallbacks(other.get());
  EXPECT_EQ(callbacks->getReferenceCount(), 1);
  EXPECT_EQ(other->getReferenceCount(), 2);
  selector->setSelectionCallbacks(nullptr);
  EXPECT_EQ(other->getReferenceCount(), 1);
  // Without callbacks nothing is highlighted or selected.
  hover(1);
  EXPECT_FALSE(glows(1));
  press();
  release();
  EXPECT_TRUE(callbacks->getSelectedObjects().getSize() == 0 && other->getSelectedObjects().getSize() == 0);
}

TEST_F(StylusSelectorTest, TheSelectionVolumeIsAFlatAdditiveBoxWithEdgesInTheEdgeColour) {
  RenderBox* volume = selector->getSelectionBox();
  EXPECT_STREQ(volume->getName(), "SelectionVolume");
  EXPECT_TRUE(selectionBoxRoot()->isLive());
  // An idle selection box has an edge of EPSILON instead of zero. The tolerance is tightened to
  // 1e-9 so that the check can tell that size from other small ones.
  EXPECT_TRUE(near(volume->getDimensions(), Vector3::UNIT_SCALE * common::Math::EPSILON, 1e-9f));
  Appearance* appearance = volume->getRenderComponent()->getGeometrySet(0)->getGeometry(0)->getAppearance(0);
  ASSERT_EQ(appearance->getNumRenderPasses(), 2u);
  RenderPass* fill = appearance->getRenderPass(0);
  EXPECT_EQ(fill->getDiffuseColor(), BOX_COLOR);
  EXPECT_EQ(fill->getAlphaFunction(), RenderPass::COMPARE_FUNCTION_ALWAYS_PASS);
  EXPECT_EQ(fill->getBlendOperation(), RenderPass::BLEND_OPERATION_ADD);
  // With a source factor of one and addition, the box colour is added in full to the background,
  // which is itself scaled by the destination alpha.
  EXPECT_EQ(fill->getDestBlendFactor(), RenderPass::BLEND_FACTOR_DEST_ALPHA);
  EXPECT_EQ(fill->getSourceBlendFactor(), RenderPass::BLEND_FACTOR_ONE);
  EXPECT_FALSE(fill->isDepthWriteEnabled());
  RenderPass* edges = appearance->getRenderPass(1);
  EXPECT_EQ(edges->getName(), "SelectionEdge");
  EXPECT_EQ(edges->getPolygonMode(), RenderPass::POLYGON_MODE_LINES);
  // Black diffuse takes nothing from the lights, so the edges show the emissive colour however the
  // scene is lit.
  EXPECT_EQ(edges->getDiffuseColor(), Vector4::BLACK);
  EXPECT_EQ(edges->getEmissiveColor(), EDGE_COLOR);
  EXPECT_FALSE(edges->isDepthWriteEnabled());
  ASSERT_NE(volume->getCollisionComponent(), nullptr);
  EXPECT_EQ(volume->getCollisionComponent()->getFilterInfo(), CollisionComponent::FilterInfo::WORLD());
  // The box can be tested for contacts through its collision component, but has no body that could
  // push the objects it sweeps over.
  EXPECT_EQ(volume->getPhysicsComponent(), nullptr);
}

TEST_F(StylusSelectorTest, TheHighlightFollowsTheBeam) {
  hover(1);
  EXPECT_TRUE(glows(1));
  hover(2);
  EXPECT_FALSE(glows(1));
  EXPECT_TRUE(glows(2));
  // At y = 0.5 the beam passes well above the boxes, which end at y = 0.05. The empty hit list is
  // still delivered, and it is what puts the glow out.
  pose(Vector3(0.0f, 0.5f, BOX_Z + 0.15f));
  intersectWhatTheBeamTouches();
  EXPECT_FALSE(glows(2)) << "nothing under the beam";
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(outlined(i));
}

// Covers the three stages of a press: on an unselected object it replaces the selection, on a
// selected one it grabs the whole selection, and the release ends the grab. Pivots exist for the
// time of the grab, so hasPivot() tells whether an object is being carried.
TEST_F(StylusSelectorTest, PressesReplaceKeepAndGrabTheSelection) {
  // On an unselected object: the selection becomes that object.
  selectBoxes({0, 1});
  hover(2);
  press();
  EXPECT_EQ(selected(), boxesOf({2}));
  EXPECT_FALSE(outlined(0));
  EXPECT_FALSE(outlined(1));
  EXPECT_TRUE(outlined(2));
  EXPECT_FALSE(glows(2)) << "a pressed object is no longer merely highlighted";
  release();
  EXPECT_FALSE(callbacks->hasPivot(box(2)));

  // On a selected object: the whole selection is kept and carried along.
  selectBoxes({0, 1});
  hover(1);
  press();
  EXPECT_EQ(selected(), boxesOf({2, 0, 1}));
  for (int i : {0, 1, 2}) EXPECT_TRUE(callbacks->hasPivot(box(i))) << i;
  // Recorded after the press and before the first move, as the reference for both the shift and
  // the turn.
  const Vector3 start[] = {worldPosition(0), worldPosition(1), worldPosition(2)};
  // hover(1) left the stylus at (-0.1, 0, -0.35). This pose is (0, 0.1, 0.05) away from it, and
  // each selected box has to shift by the same amount.
  pose(Vector3(BOX_X[1], 0.1f, BOX_Z + 0.2f), Quaternion::IDENTITY);
  frame();
  for (int i : {0, 1, 2}) EXPECT_TRUE(near(worldPosition(i), start[i] + Vector3(0, 0.1f, 0.05f))) << i;
  EXPECT_TRUE(near(worldPosition(3), Vector3(BOX_X[3], 0, BOX_Z))) << "not selected";

  // Turning the stylus swings the selection about it.
  const Vector3 at(BOX_X[1], 0.1f, BOX_Z + 0.2f);
  pose(at, TURNED);
  frame();
  // Before the turn box 1 lies at (0, 0, -0.15) from the stylus. The quarter turn makes that
  // (-0.15, 0, 0), so the box ends at (-0.25, 0.1, -0.3).
  EXPECT_TRUE(near(worldPosition(1), at + TURNED * (start[1] + Vector3(0, 0.1f, 0.05f) - at)));

  release();
  for (int i : {0, 1, 2}) EXPECT_FALSE(callbacks->hasPivot(box(i))) << i;
  const Vector3 left = worldPosition(1);
  // Moves the stylus far away after the release. An object that was still grabbed would follow it.
  pose(Vector3(0.0f, 0.5f, 0.0f));
  frame();
  EXPECT_TRUE(near(worldPosition(1), left)) << "released objects stay";
}

TEST_F(StylusSelectorTest, OnlyButtonZeroAndOnlyWhileNotSuspendedActs) {
  hover(2);
  press(1);
  EXPECT_TRUE(selected().empty());
  selector->suspendStylusControl();
  press();
  EXPECT_TRUE(selected().empty());
  // Suspending stops the buttons from acting but leaves the highlight that is already there.
  EXPECT_TRUE(glows(2));
  release();
  selector->resumeStylusControl();
  // There is no new intersect event after resuming: the press acts on the object that was under
  // the beam before the suspension.
  press();
  EXPECT_EQ(selected(), boxesOf({2}));
  release();
}

// The nearest hit decides. A refused object blocks what is behind it, so box 2 does not glow at
// 0.12 while the refused box 1 sits at 0.11, and it glows once the order is swapped. The
// selector's own box is the exception, since it would otherwise block the scene while it is drawn.
TEST_F(StylusSelectorTest, AnUnacceptedNearestHitHidesTheHitsBehindIt) {
  collisionOf(1)->setFilterInfo(CollisionComponent::FilterInfo::SELECTOR());
  intersect({box(1), box(2)});
  EXPECT_FALSE(glows(1));
  EXPECT_FALSE(glows(2));
  intersect({box(2), box(1)});
  EXPECT_TRUE(glows(2));
  // The selection box in front is looked through.
  intersect({selectionBoxRoot()->getChild(0), box(3)});
  EXPECT_TRUE(glows(3));
}

TEST_F(StylusSelectorTest, AnObjectWithoutARenderComponentIsSelectedWithoutAHighlight) {
  Ref<WorldObject> bare(new WorldObject("Bare"));
  Ref<CollisionBox> shape(new CollisionBox(Vector3::UNIT_SCALE));
  // intersect() reads the collision component of each object it is given, so even this bare object
  // needs one.
  Ref<CollisionComponent> collision(world()->getCollisionManager()->createComponent("Bare", *dynamics()));
  collision->setShape(*shape);
  bare->addComponent(collision.get());
  world()->addWorldObject(bare.get());
  intersect({bare.get()});
  press();
  EXPECT_EQ(selected(), std::vector<std::string>{"Bare"});
  release();
  // Takes the object off the beam before it is removed from the world.
  intersect({});
  world()->removeWorldObject(bare.get());
}

TEST_F(StylusSelectorTest, TheResizingCursorSitsOnTheHitUntilTheBeamLeaves) {
  StylusVisualizationObject* own = visualization();
  own->setResizeEnabled(true);
  // The beam's last 2 cm in the box.
  pose(Vector3(BOX_X[1], 0.0f, BOX_Z + 0.18f));
  intersectWhatTheBeamTouches();
  EXPECT_NEAR(own->getVisualLength(), 0.13f, 0.01f) << "the box's face";
  // The cast picks the constructor that takes a single pick detail. A plain nullptr does not say
  // which overload is meant.
  deliver(new StylusPickEvent(Event::TYPE_STYLUS_EXITED, static_cast<PickDetails*>(nullptr)));
  EXPECT_FLOAT_EQ(own->getVisualLength(), own->getLength());
}

// Box selection over boxes 0 and 1: from above box 0 on its near side to below, between boxes 1 and 2, on the far
// side. A is the corner the press is made at, B the one the drag ends at.
const Vector3 CORNER_A(-0.36f, 0.08f, BOX_Z + 0.045f);
const Vector3 CORNER_B(0.0f, -0.08f, BOX_Z - 0.02f);

// Follows one drag through growing, shrinking and growing again. While the button is down, objects
// join and leave as the box touches them, but an object selected earlier stays until the release.
TEST_F(StylusSelectorTest, ABoxSweptThroughTheSceneSelectsExactlyWhatItTouches) {
  // Box 3 is selected by pointing first; box 1 is not for the selector.
  hover(3);
  press();
  release();
  collisionOf(2)->setFilterInfo(CollisionComponent::FilterInfo::SELECTOR());
  // Reaches x = 0.2 and so covers box 2 as well, which leaves the filter as the reason for its
  // absence from the selection.
  const Vector3 farCorner(0.2f, -0.08f, BOX_Z - 0.02f);

  // The corner is at y = 0.08, above the boxes' tops at 0.05. The beam therefore hits nothing, and
  // the press starts a selection box instead of grabbing an object.
  poseHotSpot(CORNER_A);
  intersectWhatTheBeamTouches();
  run();
  press();
  EXPECT_TRUE(selector->getSelectionBox()->getDimensions().x < 1e-5f) << "flat until the selector runs";
  poseHotSpot(farCorner);
  run();
  EXPECT_EQ(selected(), boxesOf({3, 0, 1})) << "box 2 is filtered out, box 3 stays until the release";
  EXPECT_TRUE(near(selector->getSelectionBox()->getDimensions(), Vector3(0.56f, 0.16f, 0.065f)));
  // The box is centred between the corners, here at (-0.08, 0, -0.4875).
  EXPECT_TRUE(near(selectionBoxRoot()->getTransform().getPosition(), (CORNER_A + farCorner) / 2.0f));

  // Drawn back, the box lets box 1 go again.
  poseHotSpot(Vector3(-0.2f, -0.08f, BOX_Z - 0.02f));
  run();
  EXPECT_EQ(selected(), boxesOf({3, 0}));
  EXPECT_FALSE(outlined(1));
  poseHotSpot(CORNER_B);
  run();
  EXPECT_EQ(selected(), boxesOf({3, 0, 1}));
  release();
  EXPECT_EQ(selected(), boxesOf({0, 1})) << "what the box does not hold leaves at the release";
  EXPECT_TRUE(outlined(0) && outlined(1) && !outlined(3));
  // The release flattens the box and puts it back at the origin, so that no old volume is left
  // standing in the scene.
  EXPECT_TRUE(near(selector->getSelectionBox()->getDimensions(), Vector3::UNIT_SCALE * common::Math::EPSILON, 1e-9f));
  EXPECT_TRUE(selectionBoxRoot()->getTransform() == Transform());
}

// Draws the same region in four ways and expects the same two boxes. Both corners lie outside the
// boxes in y, at 0.08 and -0.08, and the stylus stays level in each row, so each press meets empty
// space and starts a box.
TEST_F(StylusSelectorTest, ATurnedOrBackwardDragSelectsWhatAForwardOneDoes) {
  const struct {
    const char* label;
    Vector3 from;
    Vector3 to;
    Quaternion orientation;
  } rows[] = {
      {"forward", CORNER_A, CORNER_B, Quaternion::IDENTITY},
      {"backward", CORNER_B, CORNER_A, Quaternion::IDENTITY},
      {"turned 90 degrees about Y", CORNER_A, CORNER_B, TURNED},
      {"turned and backward", CORNER_B, CORNER_A, TURNED},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    poseHotSpot(row.from, row.orientation);
    run();
    press();
    poseHotSpot(row.to, row.orientation);
    run();
    const Vector3 size = selector->getSelectionBox()->getDimensions();
    // The dimensions are measured along the box's own axes, which turn with the stylus. In the
    // turned rows a size of (0.065, 0.16, 0.36) becomes (0.36, 0.16, -0.065) in world axes, and
    // the absolute values remove the sign.
    const Vector3 extent = row.orientation * size;
    EXPECT_TRUE(
        near(Vector3(std::fabs(extent.x), std::fabs(extent.y), std::fabs(extent.z)), Vector3(0.36f, 0.16f, 0.065f)))
        << size.x << " " << size.y << " " << size.z;
    EXPECT_TRUE(
        near(selectionBoxRoot()->getTransform().getOrientation() * Vector3::UNIT_X, row.orientation * Vector3::UNIT_X));
    release();
    EXPECT_EQ(selected(), boxesOf({0, 1}));
    // Start the next row from nothing.
    std::lock_guard<common::Mutex> lock(callbacks->getSelectedObjects());
    callbacks->deselect(box(0));
    callbacks->deselect(box(1));
  }
}

// Feeds the selector small debts to find the moment it acts. Two of 10000 microseconds pass the
// threshold of about 16667 where one does not, and the next round needs 10000 + 7000 = 17000,
// because the sum goes back to zero after a run.
TEST_F(StylusSelectorTest, TheSelectorRunsOnceASixtiethOfASecondHasGathered) {
  poseHotSpot(CORNER_A);
  // A full run uses up its debt, so the counting below begins from zero.
  run();
  press();
  poseHotSpot(CORNER_B);
  run(10000.0);
  EXPECT_TRUE(selected().empty()) << "10 ms";
  run(10000.0);
  EXPECT_EQ(selected(), boxesOf({0, 1})) << "20 ms";
  // This shorter box would drop box 1. As long as box 1 stays selected, the selector has not run
  // again.
  poseHotSpot(Vector3(-0.2f, -0.08f, BOX_Z - 0.02f));
  run(10000.0);
  EXPECT_EQ(selected(), boxesOf({0, 1})) << "the sum started again";
  run(7000.0);
  EXPECT_EQ(selected(), boxesOf({0}));
  // Without a running dynamics system nothing happens.
  dynamics()->setRunning(false);
  // With a run this corner would bring box 1 back, so the unchanged selection shows that the debt
  // alone is not enough.
  poseHotSpot(CORNER_B);
  run();
  EXPECT_EQ(selected(), boxesOf({0}));
  dynamics()->setRunning(true);
  release();
}

TEST(StylusSelectorWithoutInputTest, WithoutAStylusInputTheVisualisationIsInstalledAlone) {
  orvane::testing::LogCapture log;
  tracker::TrackerConfiguration configuration;
  // Builds the input without a stylus, so the selector finds no input component to attach. It logs
  // that and still installs its visualisation as an object of the world.
  configuration.hasStylus = false;
  testing::InputTestWorld test(configuration);
  Ref<StylusSelector> selector(new StylusSelector(nullptr, nullptr, BOX_COLOR, EDGE_COLOR));
  EXPECT_TRUE(log.contains("No stylus input component available.")) << log.text();
  StylusVisualizationObject* own = test.input()->getStylus()->getVisualizationObject();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->getComponent(Component::TYPE_INPUT), nullptr);
  EXPECT_TRUE(own->isLive());
}

class PhysicalStylusSelectorTest : public StylusSelectorTest {
 protected:
  // Replaces the base SetUp() without calling it, because that would build the fixture a first
  // time with kinematic boxes and an ordinary stylus.
  void SetUp() override { build(true); }
};

// With a physical stylus the constraint count takes the place of the pivots as the sign of a grab:
// one constraint for each selected object from press to release, and none after it.
TEST_F(PhysicalStylusSelectorTest, OnlyDynamicBodiesAreHitAndEachGrabIsOneConstraint) {
  EXPECT_TRUE(selector->isPhysicalStylus());
  hover(3);
  EXPECT_FALSE(glows(3)) << "a kinematic body is passed over";
  hover(1);
  EXPECT_TRUE(glows(1));
  selectBoxes({0});
  press();
  // Box 0 was selected but box 1 was pressed, so the selection is replaced first and one
  // constraint is made, not two.
  EXPECT_EQ(selected(), boxesOf({1}));
  EXPECT_EQ(numConstraints(), 1u);
  release();
  EXPECT_EQ(numConstraints(), 0u);

  selectBoxes({0, 2});
  hover(2);
  press();
  // Box 1 is still selected from the first part. Together with 0 and 2 that makes three.
  EXPECT_EQ(numConstraints(), 3u) << "one per selected object";
  // A move does not drag: the constraints carry the objects.
  const Vector3 before = worldPosition(0);
  pose(Vector3(0.0f, 0.3f, 0.0f));
  frame();
  // Physics is paused, so the constraints move nothing here. A box that had moved would have been
  // dragged by the stylus event itself.
  EXPECT_TRUE(near(worldPosition(0), before));
  release();
  EXPECT_EQ(numConstraints(), 0u);

  // A grabbed body of another motion type becomes dynamic.
  {
    // grabObject() is called directly instead of through a button event, so the test takes the
    // selector's lock itself. The braces give it back before release() sends an event to the
    // selector.
    std::lock_guard<common::Mutex> lock(selector->getLock());
    selector->grabObject(box(3), Transform());
  }
  EXPECT_EQ(collisionOf(3)->getMotionType(), CollisionComponent::MOTION_TYPE_DYNAMIC);
  EXPECT_EQ(numConstraints(), 1u);
  release();
  EXPECT_EQ(numConstraints(), 0u);
}

TEST_F(PhysicalStylusSelectorTest, TheBoxTakesOnlyDynamicBodies) {
  poseHotSpot(Vector3(-0.36f, 0.08f, BOX_Z + 0.045f));
  run();
  press();
  // The box runs from x = -0.36 to 0.36 and so covers all four boxes, the last of which ends at
  // 0.35. Box 3 is touched like the others and left out for its motion type.
  poseHotSpot(Vector3(0.36f, -0.08f, BOX_Z - 0.02f));
  run();
  EXPECT_EQ(selected(), boxesOf({0, 1, 2})) << "box 3 is kinematic";
  release();
}

}  // namespace
}  // namespace engine
}  // namespace orvane
