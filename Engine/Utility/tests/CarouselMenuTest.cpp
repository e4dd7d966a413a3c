// CarouselMenuTest - trays, icons, path, drag, fling and the stylus handlers of the carousel menu in an explicit-mode
// world; test thread (the caller of executeFrame is the render thread).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Animation/AnimationManager.h"
#include "Engine/Animation/AnimationTrack.h"
#include "Engine/Audio/AudioManager.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/StylusButtonEvent.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/StylusPickEvent.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/CarouselMenu.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/BoundingBox.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Transform.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace engine {
namespace {

using common::Transform;
using common::Vector3;
using testing::Ref;
using Tray = CarouselMenu::Tray;

// Drives the carousel menu in a world with a null renderer and no audio, where a frame runs when a
// test asks for one. The base fixture supplies a straight path, box icons and trays, and its tests
// call the menu directly and compare path parameters, transforms and reference counts. The stylus
// fixture puts a menu with two trays and a movable pen into that world and posts events through
// its dispatcher, while a recording selection policy notes what the menu asks for. Cached world
// transforms and bounds are read after a frame has refreshed them.
constexpr float TOLERANCE = 1e-5f;

/// Records what the menu asks of its selection policy, keeping the defaults' bookkeeping.
class RecordingSelection : public SelectionCallbacks {
 public:
  // One entry a call, oldest first: the action, a space and the object's name, as in "select
  // Icon0:BoxWorldObject".
  std::vector<std::string> calls;
  // SelectionCallbacks
  void highlight(WorldObject* object) override { record("highlight", object); }
  void unhighlight(WorldObject* object) override { record("unhighlight", object); }
  // Selecting and deselecting go on to the base class after being recorded. The other three stop
  // at the record, so nothing the base does for them happens in these tests.
  void select(WorldObject* object) override {
    record("select", object);
    SelectionCallbacks::select(object);
  }
  void deselect(WorldObject* object) override {
    record("deselect", object);
    SelectionCallbacks::deselect(object);
  }
  void execute(WorldObject* object) override { record("execute", object); }

 private:
  void record(const char* what, WorldObject* object) { calls.push_back(std::string(what) + " " + object->getName()); }
};

class CarouselMenuTest : public ::testing::Test {
 protected:
  CarouselMenuTest() {
    world = std::make_unique<WorldManager>("CarouselWorld", Renderer::RENDER_IMPL_NULL, false,
                                           AudioManager::IMPLEMENTATION_NONE);
  }
  // Releases the icons while the world still stands, then the world. A derived fixture's own
  // members are already gone by now, since they are destroyed before this body runs.
  ~CarouselMenuTest() override {
    for (auto& icon : icons) icon.reset();
    world.reset();
  }

  /// A straight path from (0, 0, 0) at 0 s to (2, 0, 0) at 1 s: the tangent is (2, 0, 0) per second.
  Ref<AnimationTrack<Vector3>> makeLinePath() {
    Ref<AnimationTrack<Vector3>> path(world->getAnimationManager()->createVectorTrack());
    path->createKeyFrame(0.0f, Vector3::ZERO);
    path->createKeyFrame(1.0f, Vector3(2.0f, 0.0f, 0.0f));
    return path;
  }
  /// A box icon with a collision component on its geometry object (the icon model).
  WorldObject* makeIcon(const char* name, const Vector3& dimensions = Vector3::UNIT_SCALE) {
    // The vector owns the box and the caller gets a borrowed pointer to its root, valid until the
    // fixture is torn down. Growing the vector moves the Refs, not the objects they point to.
    icons.emplace_back(new RenderBox(name, dimensions, common::Vector4::GREEN, false));
    icons.back()->addDynamicsComponents(false);
    return icons.back()->getWorldObject();
  }
  // The first child of an icon's root carries its geometry, collision and render components, and
  // is what the menu treats as the icon model.
  static WorldObject* modelOf(WorldObject* icon) { return icon->getChild(0); }
  /// A tray carrying a new box icon, on the menu.
  Ref<Tray> addTray(CarouselMenu& menu, const char* iconName, const Vector3& dimensions = Vector3::UNIT_SCALE) {
    Ref<Tray> tray(menu.createTray());
    // The icon has to be set before the tray is added, because addTray refuses a tray without an
    // icon model.
    tray->setIcon(makeIcon(iconName, dimensions));
    menu.addTray(*tray);
    return tray;
  }
  std::vector<Ref<Tray>> addTrays(CarouselMenu& menu, int count) {
    std::vector<Ref<Tray>> trays;
    // Names run Icon0, Icon1 and so on in creation order, and the expected selection calls are
    // spelled with them.
    for (int i = 0; i < count; ++i) trays.push_back(addTray(menu, ("Icon" + std::to_string(i)).c_str()));
    return trays;
  }
  // Values follow the order of the given vector, which need not be the order of the trays along
  // the path.
  static std::vector<float> parameters(const std::vector<Ref<Tray>>& trays) {
    std::vector<float> values;
    for (const auto& tray : trays) values.push_back(tray->getPathParameter());
    return values;
  }
  // This is the tray's own transform relative to the carousel object, so it can be read without
  // running a frame and ignores where the carousel stands.
  static Vector3 positionOf(const Tray& tray) { return tray.getTrayObject()->getTransform().getPosition(); }
  static void expectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, TOLERANCE);
    EXPECT_NEAR(actual.y, expected.y, TOLERANCE);
    EXPECT_NEAR(actual.z, expected.z, TOLERANCE);
  }
  void frame() { world->executeFrame(); }

  // Declared first and so destroyed last: the capture is in place for the world's whole life.
  testing::LogCapture log;
  std::unique_ptr<WorldManager> world;
  std::vector<Ref<RenderBox>> icons;
};

// Kept first: in a process of its own (as CTest runs each case) the tray counter starts here.
TEST_F(CarouselMenuTest, TraysAreNumberedAcrossMenusAndHoldersAreNamedAfterTheirIcons) {
  Ref<CarouselMenu> menu(new CarouselMenu("Menu", nullptr));
  Ref<CarouselMenu> other(new CarouselMenu("Other", nullptr));
  Ref<Tray> first(menu->createTray());
  Ref<Tray> second(other->createTray());
  // Both menus draw on one counter, so the first tray of the second menu gets 1 and not 0. The
  // menu's name goes in front and the prototype's name behind the colon.
  EXPECT_STREQ(first->getTrayObject()->getName(), "MenuTray0:Default Tray");
  EXPECT_STREQ(second->getTrayObject()->getName(), "OtherTray1:Default Tray");
  EXPECT_STREQ(menu->getCarouselObject()->getName(), "Menu");

  WorldObject* icon = makeIcon("Chair");
  first->setIcon(icon);
  WorldObject* holder = first->getIcon();
  ASSERT_NE(holder, nullptr);
  EXPECT_STREQ(holder->getName(), "Chair:Transform Object");
  EXPECT_EQ(holder->getParent(), first->getTrayObject());
  ASSERT_EQ(holder->getNumChildren(), 2u);
  EXPECT_EQ(holder->getChild(1), icon);
  // The holder's child 0 is a drawn object of its own that has to stay hidden; the icon follows it
  // as child 1.
  auto* holderRender = static_cast<RenderComponent*>(holder->getChild(0)->getComponent(Component::TYPE_RENDER));
  ASSERT_NE(holderRender, nullptr);
  EXPECT_FALSE(holderRender->isVisible());

  // The same icon again, or its holder, changes nothing; null takes the holder away.
  first->setIcon(icon);
  EXPECT_EQ(first->getIcon(), holder);
  first->setIcon(holder);
  EXPECT_EQ(first->getIcon(), holder);
  EXPECT_EQ(icon->getParent(), holder);
  first->setIcon(nullptr);
  EXPECT_EQ(first->getIcon(), nullptr);
  // The one child left is the tray's pad.
  EXPECT_EQ(first->getTrayObject()->getNumChildren(), 1u);
}

TEST_F(CarouselMenuTest, TheDefaultTrayIsAFlatRedDiamondThatCanBePicked) {
  Ref<CarouselMenu> menu(new CarouselMenu("Menu", nullptr));
  Ref<Tray> tray(menu->createTray());
  WorldObject* prototype = menu->getTrayPrototype();
  ASSERT_NE(prototype, nullptr);
  EXPECT_STREQ(prototype->getName(), "Default Tray");
  WorldObject* pad = tray->getTrayObject()->getChild(0);
  ASSERT_NE(pad, nullptr);
  EXPECT_NE(pad->getComponent(Component::TYPE_COLLISION), nullptr);
  EXPECT_NE(pad->getComponent(Component::TYPE_RENDER), nullptr);
  // The pad's normal (+Z of the rectangle) points up and its corners lie on the axes, half a metre out.
  const Transform& transform = pad->getTransform();
  expectNear(transform.getOrientation() * Vector3::UNIT_Z, Vector3::UNIT_Y);
  // Scale first, then rotation, as the transform applies them to a point. For this corner to land
  // 0.5 from the centre, the square's half diagonal must be 0.5, which makes its side about 0.707
  // rather than 1.
  const Vector3 corner = transform.getOrientation() * (transform.getScale() * Vector3(0.5f, 0.5f, 0.0f));
  expectNear(corner, Vector3(0.0f, 0.0f, -0.5f));
}

TEST_F(CarouselMenuTest, AnIconIsScaledIntoAUnitCubeStandingOnTheTray) {
  Ref<CarouselMenu> menu(new CarouselMenu("Menu", nullptr));
  menu->getCarouselObject()->setTransform(Transform(Vector3(0.0f, 1.0f, -2.0f)));
  Ref<Tray> tray = addTray(*menu, "Long", Vector3(2.0f, 1.0f, 0.5f));
  const Transform& fit = tray->getIcon()->getTransform();
  // The longest side, 2, decides one scale for all axes: 1 / 2 = 0.5. The box becomes 1 × 0.5 ×
  // 0.25, and since it is centred on its origin it is raised by half its new height, 0.25, to
  // stand on the tray.
  expectNear(fit.getScale(), Vector3(0.5f, 0.5f, 0.5f));
  expectNear(fit.getPosition(), Vector3(0.0f, 0.25f, 0.0f));

  world->addWorldObject(menu->getCarouselObject());
  // World bounds and transforms are cached, so they reflect the carousel's place in the world only
  // after a frame.
  frame();
  const common::BoundingBox& bounds = icons.back()->getWorldObject()->getChild(0)->getCachedWorldBounds();
  // The carousel stands at (0, 1, -2), so the bounds are compared with the tray's world position
  // and not with the origin.
  const Vector3 trayPosition = tray->getTrayObject()->getCachedWorldTransform().getPosition();
  EXPECT_NEAR(bounds.getLower().y, trayPosition.y, TOLERANCE) << "the icon stands on its tray";
  expectNear(bounds.getSize(), Vector3(1.0f, 0.5f, 0.25f));
  EXPECT_NEAR(bounds.getCenter().x, trayPosition.x, TOLERANCE);
  EXPECT_NEAR(bounds.getCenter().z, trayPosition.z, TOLERANCE);
  world->removeWorldObject(menu->getCarouselObject());
}

TEST_F(CarouselMenuTest, AnIconWithoutExtentKeepsItsScale) {
  Ref<CarouselMenu> menu(new CarouselMenu("Menu", nullptr));
  Ref<WorldObject> icon(new WorldObject("Empty"));
  Ref<WorldObject> model(new WorldObject("EmptyModel"));
  icon->addChild(model.get());
  Ref<Tray> tray(menu->createTray());
  tray->setIcon(icon.get());
  menu->addTray(*tray);
  const Transform& fit = tray->getIcon()->getTransform();
  // An empty model has no longest side to divide by, so the fit must fall back to scale 1 and no
  // lift.
  expectNear(fit.getScale(), Vector3::UNIT_SCALE);
  expectNear(fit.getPosition(), Vector3::ZERO);
  EXPECT_TRUE(std::isfinite(fit.getScale().x));
  EXPECT_TRUE(menu->isIconModel(model.get()));
}

TEST_F(CarouselMenuTest, ATrayAddedToAShownCarouselKeepsItsIconLiveAndVisible) {
  Ref<CarouselMenu> menu(new CarouselMenu("Menu", nullptr));
  world->addWorldObject(menu->getCarouselObject());
  // This frame makes the carousel live before the tray exists, so the tray and its icon have to
  // become live by being added.
  frame();
  Ref<Tray> tray(menu->createTray());
  WorldObject* icon = makeIcon("Lamp", Vector3(0.5f, 2.0f, 0.5f));
  tray->setIcon(icon);
  menu->addTray(*tray);
  frame();
  WorldObject* model = modelOf(icon);
  EXPECT_TRUE(model->isLive());
  EXPECT_TRUE(menu->getCarouselObject()->isAncestorOf(model));
  auto* render = static_cast<RenderComponent*>(model->getComponent(Component::TYPE_RENDER));
  EXPECT_TRUE(render->isVisible());
  // The lamp is 2 high and that is its longest side, so it is halved to a height of 1.
  EXPECT_NEAR(model->getCachedWorldBounds().getSize().y, 1.0f, TOLERANCE);

  // A second tray on a live carousel, the first taken off again: the rest stays live.
  Ref<Tray> second = addTray(*menu, "Desk");
  menu->removeTray(*tray);
  frame();
  // Removing the tray must take its icon out of the world and out of the menu's lookup, while the
  // other tray stays in both.
  EXPECT_FALSE(model->isLive());
  EXPECT_TRUE(modelOf(icons.back()->getWorldObject())->isLive());
  EXPECT_FALSE(menu->isIconModel(model));
  // A tray is found from the pad below its object, the kind of object a stylus hit reports.
  Ref<Tray> found(menu->findTray(second->getTrayObject()->getChild(0)));
  EXPECT_EQ(found.get(), second.get());
  world->removeWorldObject(menu->getCarouselObject());
}

TEST_F(CarouselMenuTest, TraysWithoutAnIconModelAreLoggedAndLeftOut) {
  Ref<CarouselMenu> menu(new CarouselMenu("Menu", nullptr));
  Ref<Tray> bare(menu->createTray());
  menu->addTray(*bare);
  EXPECT_EQ(menu->getCarouselObject()->getNumChildren(), 0u);
  EXPECT_TRUE(log.contains("CarouselMenu::addTray: tray '" + std::string(bare->getTrayObject()->getName()) +
                           "' has no icon model; nothing changes."));
  Ref<Tray> placed = addTray(*menu, "Sofa");
  ASSERT_EQ(menu->getCarouselObject()->getNumChildren(), 1u);
  // This tray was refused above, so removing it is logged and must leave the placed one alone.
  menu->removeTray(*bare);
  EXPECT_EQ(menu->getCarouselObject()->getNumChildren(), 1u);
  EXPECT_TRUE(log.contains("CarouselMenu::removeTray:"));
}

TEST_F(CarouselMenuTest, RespacingSharesThePathOutInKeyOrderAndParametersWrap) {
  Ref<CarouselMenu> menu(new CarouselMenu("Menu", nullptr));
  menu->setCarouselPath(makeLinePath().get());
  std::vector<Ref<Tray>> trays = addTrays(*menu, 4);
  // A spacing of 0 shares the path out evenly. Four trays stand 1/4 apart with half a gap before
  // the first: (0 + 0.5) / 4 = 0.125, then 0.375, 0.625 and 0.875.
  menu->respaceTrays(0.0f, 0.0f);
  std::vector<float> values = parameters(trays);
  // Sorted because trays are placed in key order, which need not be the order they were created
  // in; the test checks the set of places, not who gets which.
  std::sort(values.begin(), values.end());
  const std::vector<float> expected = {0.125f, 0.375f, 0.625f, 0.875f};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(values[i], expected[i], TOLERANCE);
  // The path covers 2 m in one unit of parameter, so x is twice the parameter.
  for (const auto& tray : trays) expectNear(positionOf(*tray), Vector3(2.0f * tray->getPathParameter(), 0, 0));

  // With a spacing given, the first argument is where the row starts: 0.1, 0.3, 0.5 and 0.7.
  menu->respaceTrays(0.1f, 0.2f);
  values = parameters(trays);
  std::sort(values.begin(), values.end());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], 0.1f + 0.2f * i, TOLERANCE);

  // Whole turns are dropped and negative values count back from the end, so -0.25 becomes 0.75.
  // Exactly 1 stays 1 instead of turning into 0, which keeps the end of the path reachable.
  const struct {
    float given, stored;
  } wraps[] = {{1.25f, 0.25f}, {-0.25f, 0.75f}, {1.0f, 1.0f}, {3.5f, 0.5f}, {0.0f, 0.0f}};
  for (const auto& wrap : wraps) {
    trays[0]->setPathParameter(wrap.given);
    EXPECT_NEAR(trays[0]->getPathParameter(), wrap.stored, TOLERANCE) << wrap.given;
    expectNear(positionOf(*trays[0]), Vector3(2.0f * wrap.stored, 0, 0));
  }
}

TEST_F(CarouselMenuTest, ADragMovesEveryTrayByTheSameParameterChange) {
  Ref<CarouselMenu> menu(new CarouselMenu("Menu", nullptr));
  menu->setCarouselPath(makeLinePath().get());
  std::vector<Ref<Tray>> trays = addTrays(*menu, 3);
  menu->respaceTrays(0.1f, 0.2f);
  // Taken before the drag, because the check is on how far each tray moved and not on where it
  // ends.
  const std::vector<float> before = parameters(trays);

  // Grabbed at its parameter + 0.05, then moved 0.2 m along the path: 0.05 + 0.2 * 2 / 4.
  menu->setTrayPathParameter(*trays[1], trays[1]->getPathParameter() + 0.05f, Vector3(0.2f, 0.3f, 0.0f));
  // The offset is projected on the tangent: (0.2, 0.3, 0) . (2, 0, 0) = 0.4, divided by the
  // squared length 4 gives 0.1, and the grab adds 0.05. The 0.3 across the path contributes
  // nothing.
  std::vector<float> after = parameters(trays);
  for (size_t i = 0; i < trays.size(); ++i) EXPECT_NEAR(after[i] - before[i], 0.15f, TOLERANCE) << i;

  // The carousel object's scale carries the tangent: twice as large, half the change for the same offset.
  menu->getCarouselObject()->setTransform(Transform(Vector3(5, 0, 0), Vector3(2, 2, 2)));
  world->addWorldObject(menu->getCarouselObject());
  // The scale reaches the drag through the carousel's cached world transform, so a frame has to
  // run first.
  frame();
  const std::vector<float> scaled = parameters(trays);
  // The tangent is now (4, 0, 0): 0.2 * 4 / 16 = 0.05. Moving the carousel to x = 5 has no part in
  // it, since a tangent is a direction.
  menu->setTrayPathParameter(*trays[0], trays[0]->getPathParameter(), Vector3(0.2f, 0.0f, 0.0f));
  after = parameters(trays);
  for (size_t i = 0; i < trays.size(); ++i) EXPECT_NEAR(after[i] - scaled[i], 0.05f, TOLERANCE) << i;

  // A tray of another menu moves nothing.
  Ref<CarouselMenu> other(new CarouselMenu("Other", nullptr));
  Ref<Tray> stranger = addTray(*other, "Stranger");
  menu->setTrayPathParameter(*stranger, 0.9f, Vector3(1, 0, 0));
  menu->setTrayVelocity(*stranger, Vector3(1, 0, 0));
  // Compared exactly, without a tolerance: the parameters must not have been written at all.
  EXPECT_EQ(parameters(trays), after);
  EXPECT_EQ(menu->getPathSpeed(), 0.0f);
  world->removeWorldObject(menu->getCarouselObject());
}

TEST_F(CarouselMenuTest, AFlingDecaysStepByStepAndStopsAtTheFirstNegativeFactor) {
  Ref<CarouselMenu> menu(new CarouselMenu("Menu", nullptr));
  menu->setCarouselPath(makeLinePath().get());
  std::vector<Ref<Tray>> trays = addTrays(*menu, 1);
  trays[0]->setPathParameter(0.2f);
  menu->setTrayVelocity(*trays[0], Vector3(1.0f, 5.0f, 0.0f));
  EXPECT_NEAR(menu->getPathSpeed(), 0.5f, TOLERANCE) << "(1, 5, 0) . (2, 0, 0) / 4";

  // Fixed steps of 0.05 s with damping 10: f = 0.5 each frame; the move uses the speed before damping.
  menu->setDampingRate(10.0f);
  menu->setPathSpeed(1.0f);
  float expectedSpeed = 1.0f;
  float expectedParameter = 0.2f;
  for (int step = 0; step < 4; ++step) {
    // Time and delta are in microseconds, so 5e4 is one step of 0.05 s. The parameter runs 0.25,
    // 0.275, 0.2875, 0.29375 while the speed falls 0.5, 0.25, 0.125, 0.0625.
    menu->preRender(1e6 + step * 5e4, 5e4);
    expectedParameter += 0.05f * expectedSpeed;
    expectedSpeed *= 0.5f;
    EXPECT_NEAR(menu->getPathSpeed(), expectedSpeed, TOLERANCE) << step;
    EXPECT_NEAR(trays[0]->getPathParameter(), expectedParameter, TOLERANCE) << step;
  }
  // 1 - 30 * 0.05 < 0: one last move, then the speed is 0 and nothing moves any more.
  menu->setDampingRate(30.0f);
  menu->setPathSpeed(1.0f);
  menu->preRender(2e6, 5e4);
  // A factor of -0.5 would turn the carousel round, so the speed is set to 0 instead. The move of
  // this step still happens, because it comes before the damping.
  EXPECT_EQ(menu->getPathSpeed(), 0.0f);
  EXPECT_NEAR(trays[0]->getPathParameter(), expectedParameter + 0.05f, TOLERANCE);
  menu->preRender(2.05e6, 5e4);
  EXPECT_NEAR(trays[0]->getPathParameter(), expectedParameter + 0.05f, TOLERANCE);

  // No damping: the speed stays for good.
  menu->setDampingRate(-1.0f);
  // A negative rate is stored as 0; used as it is, it would make the carousel speed up.
  EXPECT_EQ(menu->getDampingRate(), 0.0f);
  menu->setPathSpeed(0.25f);
  // Twenty steps of 0.05 s make a full second, long enough for even slight damping to show.
  for (int step = 0; step < 20; ++step) menu->preRender(3e6 + step * 5e4, 5e4);
  EXPECT_NEAR(menu->getPathSpeed(), 0.25f, TOLERANCE);
}

TEST_F(CarouselMenuTest, DestroyingTheMenuLeavesTheListenerAndReleasesItsObjects) {
  Ref<EventListener> listener(new EventListener);
  // A plain pointer, because the test itself decides when the last reference to the menu goes.
  auto* menu = new CarouselMenu("Menu", listener.get());
  EXPECT_EQ(listener->getNumEventCallbacks(EventCallbacks::TYPE_STYLUS), 1u);
  Ref<WorldObject> carousel(menu->getCarouselObject());
  // Ref takes over a reference without adding one. The getter only lends the pointer, so the test
  // adds the reference that the Ref will later release.
  carousel->addReference();
  Ref<SelectionCallbacks> selection(new SelectionCallbacks);
  menu->setSelectionCallbacks(selection.get());
  Ref<Tray> tray = addTray(*menu, "Vase");
  Ref<WorldObject> trayObject(tray->getTrayObject());
  trayObject->addReference();

  menu->shutdown();
  EXPECT_FALSE(menu->isRunning());
  EXPECT_EQ(listener->getNumEventCallbacks(EventCallbacks::TYPE_STYLUS), 0u);
  // After shutdown the getters give null instead of pointers to released objects.
  EXPECT_EQ(menu->getTrayPrototype(), nullptr);
  EXPECT_EQ(menu->getCarouselPath(), nullptr);
  // The remaining reference is the test's own, so shutdown has let go of the selection policy.
  EXPECT_EQ(selection->getReferenceCount(), 1);
  // A second shutdown must do no harm: another release of the same objects would upset the counts
  // checked below.
  menu->shutdown();

  tray.reset();
  menu->removeReference();
  EXPECT_EQ(carousel->getReferenceCount(), 1) << "only the test holds the carousel object";
  // The tray's object is a child of the carousel object, which holds on to it. The carousel has to
  // go first for the count below to drop to 1.
  carousel.reset();
  EXPECT_EQ(trayObject->getReferenceCount(), 1) << "the maps let go of the tray";
}

/// The stylus handlers driven by synthetic events through the world's dispatcher; the stylus's hot spot
/// is a visualization object's origin that the test moves.
class CarouselStylusTest : public CarouselMenuTest {
 protected:
  // The listener is subscribed and handed to the menu, so posted stylus events reach the menu's
  // handlers. Damping is off so that a fling's speed can be read unchanged some frames later. The
  // two trays are spread to 0.25 and 0.75, and the last frame fills the cached transforms that the
  // handlers read.
  CarouselStylusTest() {
    world->getEventDispatcher()->addSubscriber(listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
    menu.reset(new CarouselMenu("Menu", listener.get()));
    menu->setCarouselPath(makeLinePath().get());
    menu->setSelectionCallbacks(selection.get());
    menu->setDampingRate(0.0f);
    trays = addTrays(*menu, 2);
    menu->respaceTrays(0.0f, 0.0f);
    world->addWorldObject(menu->getCarouselObject());
    world->getInputManager()->getStylus()->setVisualizationObject(pen.get());
    world->addWorldObject(pen.get());
    frame();
  }
  // Undoes the constructor while the world still exists: the stylus drops the pen before the pen
  // is released, and the menu leaves the listener before either is destroyed.
  ~CarouselStylusTest() override {
    world->getInputManager()->getStylus()->setVisualizationObject(nullptr);
    world->removeWorldObject(pen.get());
    world->removeWorldObject(menu->getCarouselObject());
    menu->shutdown();
  }

  void post(Event* event) {
    world->getEventDispatcher()->postEvent(event);
    // The dispatcher holds the event from the post on, so the test's reference can go before the
    // frame that delivers it.
    event->removeReference();
    frame();
  }
  /// The stylus beam meets object first (or nothing for null).
  void intersect(WorldObject* object) {
    std::vector<PickDetails*> hits;
    if (object) {
      auto* collision = static_cast<CollisionComponent*>(object->getComponent(Component::TYPE_COLLISION));
      hits.push_back(new PickDetails(collision->getDynamicsSystem(), 0.5f, collision, 0, 0));
    }
    post(new StylusPickEvent(Event::TYPE_STYLUS_INTERSECTS, hits));
    // The frame inside post has delivered the event by now, so the test no longer needs its
    // references to the hits.
    for (PickDetails* hit : hits) hit->removeReference();
  }
  void press() { post(new StylusButtonEvent(Event::TYPE_STYLUS_BUTTON_PRESSED, 0)); }
  void release() { post(new StylusButtonEvent(Event::TYPE_STYLUS_BUTTON_RELEASED, 0)); }
  // Runs two frames: the first caches the pen's new place and the second, inside post, delivers
  // the move. With one frame the handler would read the old hot spot.
  void moveStylusTo(const Vector3& position) {
    pen->setTransform(Transform(position));
    frame();  // the hot spot is read from the cached world transform
    post(new StylusMoveEvent(position, common::Quaternion::IDENTITY));
  }
  // The base fixture's icons and the trays are created in step, so one index names an icon and the
  // tray that carries it.
  WorldObject* model(int index) const { return icons[index]->getWorldObject()->getChild(0); }
  WorldObject* pad(int index) const { return trays[index]->getTrayObject()->getChild(0); }
  std::vector<std::string> takeCalls() {
    std::vector<std::string> calls;
    // The swap leaves the record empty, so each check sees only the calls made since the last one.
    calls.swap(selection->calls);
    return calls;
  }

  // The listener, the selection policy and the pen are declared before the menu and so are
  // destroyed after it.
  Ref<EventListener> listener{new EventListener};
  Ref<RecordingSelection> selection{new RecordingSelection};
  Ref<StylusVisualizationObject> pen{new StylusVisualizationObject("Pen", false, 0.2f, 0.01f)};
  Ref<CarouselMenu> menu;
  std::vector<Ref<Tray>> trays;
};

TEST_F(CarouselStylusTest, HoveringAnIconHighlightsAndSelectsItAndLeavingUndoesBoth) {
  intersect(model(0));
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"highlight Icon0:BoxWorldObject", "select Icon0:BoxWorldObject"}));
  intersect(pad(1));
  // Leaving undoes the two steps in reverse order, and the old object is finished with before the
  // new one is highlighted. A pad is highlighted but not selected, unlike an icon.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"deselect Icon0:BoxWorldObject", "unhighlight Icon0:BoxWorldObject",
                                                   std::string("highlight ") + pad(1)->getName()}));
  // A hit outside the carousel counts as none.
  Ref<RenderBox> outside(new RenderBox("Outside", Vector3::UNIT_SCALE, common::Vector4::WHITE, false));
  outside->addDynamicsComponents(false);
  intersect(outside->getWorldObject()->getChild(0));
  // The pad was never selected, so leaving it gives no deselect.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{std::string("unhighlight ") + pad(1)->getName()}));
}

TEST_F(CarouselStylusTest, APressOnAnIconExecutesItButNotAgainWithinASecond) {
  intersect(model(1));
  // Drops the calls made by hovering, so that what follows shows only the effect of the press.
  takeCalls();
  press();
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"execute Icon1:BoxWorldObject"}));
  // The release makes the next press a new one, so it is the time limit that holds it back and not
  // a button still held.
  release();
  press();
  release();
  EXPECT_TRUE(takeCalls().empty()) << "the second press came within a second";

  menu->suspendStylusControl();
  press();
  EXPECT_TRUE(takeCalls().empty());
  menu->resumeStylusControl();
}

TEST_F(CarouselStylusTest, GrabbingATrayDragsTheCarouselAlongThePathAndTheReleaseFlingsIt) {
  moveStylusTo(Vector3(0.25f, 0.0f, 0.0f));
  // A speed other than 0 beforehand makes the stop at the press visible.
  menu->setPathSpeed(3.0f);
  intersect(pad(0));
  // Read after the frame that intersect runs, so that movement at speed 3 up to there does not
  // count as part of the drag.
  const std::vector<float> before = parameters(trays);
  press();
  EXPECT_EQ(menu->getPathSpeed(), 0.0f) << "a press stops the carousel";
  // 0.2 m along the path's direction (2 m per unit): every tray moves on by 0.1; across it, nothing.
  moveStylusTo(Vector3(0.45f, 0.3f, 0.0f));
  std::vector<float> after = parameters(trays);
  for (size_t i = 0; i < trays.size(); ++i) EXPECT_NEAR(after[i] - before[i], 0.1f, TOLERANCE) << i;
  // Offsets are measured from the grab point, not from the last move.
  moveStylusTo(Vector3(0.35f, 0.0f, 0.0f));
  // The stylus is now 0.1 m from the grab point at x = 0.25, which gives 0.1 * 2 / 4 = 0.05,
  // although the last move itself went back by 0.1 m.
  after = parameters(trays);
  for (size_t i = 0; i < trays.size(); ++i) EXPECT_NEAR(after[i] - before[i], 0.05f, TOLERANCE) << i;
  // While grabbing, other hits neither change the hover nor the drag.
  intersect(model(1));
  // The record still holds everything since the start of the test. rfind with position 0 tests for
  // a prefix, so an "unhighlight Icon" entry would not match.
  EXPECT_TRUE(std::none_of(selection->calls.begin(), selection->calls.end(),
                           [](const std::string& call) { return call.rfind("highlight Icon", 0) == 0; }));
  release();
  // Only the sign and finiteness are checked, not a value. The stylus ends up ahead of the grab
  // point, so the expected speed is forward even though the last move went backward.
  const float speed = menu->getPathSpeed();
  EXPECT_GT(speed, 0.0f) << "the release flings the trays forward";
  EXPECT_TRUE(std::isfinite(speed));
}

}  // namespace
}  // namespace engine
}  // namespace orvane
