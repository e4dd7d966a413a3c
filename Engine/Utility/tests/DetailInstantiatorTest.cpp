// DetailInstantiatorTest - copies made from icons, handed to a real stylus selector, and the switch of placement
// contexts with real carousel menus, in an explicit world without a renderer; test thread and a reader thread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/tests/CollisionTestDoubles.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/tests/EventTestDoubles.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Utility/CarouselMenu.h"
#include "Engine/Utility/DetailInstantiator.h"
#include "Engine/Utility/DetailPlacer.h"
#include "Engine/Utility/InstantiatorCallbacks.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/Utility/StylusSelector.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/StringUtil.h"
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
using FilterInfo = CollisionComponent::FilterInfo;

constexpr float TOLERANCE = 1e-4f;

void expectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_LT(actual.distance(expected), TOLERANCE)
      << common::StringUtil::toString(actual) << " != " << common::StringUtil::toString(expected);
}

/// A collision component whose copy joins its object's copy, as a detail's own component may; the copy is
/// a plain component of the same system, made by the collision manager.
class ClonedCollision : public CollisionComponent {
 public:
  ClonedCollision(const char* name, DynamicsSystem& system) : CollisionComponent(name, system) {}
  Component* clone(const char* prefix, bool) override {
    const std::string name = prefix ? std::string(prefix) + ":" + getName() : getName();
    CollisionManager* manager = WorldManager::getDefaultWorldManager()->getCollisionManager();
    CollisionComponent* copy = manager->createComponent(name.c_str(), *getDynamicsSystem());
    copy->setFilterInfo(FilterInfo::WORLD());
    return copy;
  }
};

/// A carousel that counts the frames it is called for.
class CountingMenu : public CarouselMenu {
 public:
  explicit CountingMenu(const char* name) : CarouselMenu(name, nullptr) {}
  void preRender(double time, double step) override {
    ++frames;
    CarouselMenu::preRender(time, step);
  }
  std::atomic<int> frames{0};
};

/// An explicit world with a test dynamics system, a stylus selector on a listener of the test's own,
/// a plain selection policy as the selector's, and an instantiator.
class InstantiatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_log = std::make_unique<testing::LogCapture>();
    m_collision = std::make_unique<testing::CollisionWorld>();
    m_collision->manager()->setDefaultDynamicsSystem(m_collision->system.get());
    m_listener = Ref<EventListener>(new EventListener);
    m_dispatcher.initialize();
    m_dispatcher.addSubscriber(m_listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
    m_dispatcher.update();
    m_selector =
        Ref<StylusSelector>(new StylusSelector(m_listener.get(), nullptr, Vector4(0, 0, 1, 0.3f), Vector4(1, 1, 1, 1)));
    // The test moves the stylus itself.
    stylus()->setTransformUpdateEnabled(false);
    m_policy = Ref<SelectionCallbacks>(new SelectionCallbacks);
    m_selector->setSelectionCallbacks(m_policy.get());
    m_instantiator = Ref<DetailInstantiator>(new DetailInstantiator(*m_selector));
  }
  void TearDown() override {
    for (CarouselMenu* menu : m_menus) {
      menu->shutdown();
      menu->removeReference();
    }
    m_menus.clear();
    m_instantiator = Ref<DetailInstantiator>();
    m_policy = Ref<SelectionCallbacks>();
    m_selector = Ref<StylusSelector>();
    m_dispatcher.shutdown();
    m_listener = Ref<EventListener>();
    m_details.clear();
    m_owned.clear();
    m_collision.reset();
    m_log.reset();
  }

  WorldManager* world() const { return m_collision->world.get(); }
  Stylus* stylus() const { return world()->getInputManager()->getStylus(); }
  void settle() { world()->executeFrame(); }

  /// The stylus's visualisation and the selector's stylus pose both at the pose.
  void moveStylus(const Transform& pose) {
    StylusVisualizationObject* visualization = stylus()->getVisualizationObject();
    visualization->lockTransform();
    visualization->setTransform(pose);
    visualization->unlockTransform();
    settle();
    m_dispatcher.post(new StylusMoveEvent(pose.getPosition(), pose.getOrientation()));
    m_dispatcher.update();
    settle();
  }

  /// A detail: the root of a box, whose first child draws it; and an icon whose first child is its model.
  struct Item {
    WorldObject* icon;
    WorldObject* model;
    WorldObject* detail;
  };
  Item makeItem(const char* name) {
    auto* box = new RenderBox(name, Vector3(0.1f, 0.1f, 0.1f), Vector4(1, 0, 0, 1), false);
    m_details.emplace_back(box);
    auto* icon = new WorldObject(std::string(name) + "Icon");
    auto* model = new WorldObject(std::string(name) + "Model");
    icon->addChild(model);
    model->removeReference();
    m_owned.emplace_back(icon);
    return {icon, model, box->getWorldObject()};
  }
  CountingMenu* makeMenu(const char* name) {
    auto* menu = new CountingMenu(name);
    m_menus.push_back(menu);
    return menu;
  }
  WorldObject* findRoot(const std::string& name) const { return world()->getWorldObject(name.c_str()); }

  std::unique_ptr<testing::LogCapture> m_log;
  std::unique_ptr<testing::CollisionWorld> m_collision;
  testing::TestDispatcher m_dispatcher;
  Ref<EventListener> m_listener;
  Ref<StylusSelector> m_selector;
  Ref<SelectionCallbacks> m_policy;
  Ref<DetailInstantiator> m_instantiator;
  std::vector<Ref<RenderBox>> m_details;
  std::vector<Ref<WorldObject>> m_owned;
  std::vector<CarouselMenu*> m_menus;
};

/// The copy number in "<detail>:Clone<k>:<detail>", or -1.
int copyNumber(const WorldObject* copy, const std::string& detail) {
  std::smatch match;
  const std::string name = copy->getName();
  if (!std::regex_match(name, match, std::regex(detail + ":Clone([0-9]+):" + detail))) return -1;
  return std::stoi(match[1]);
}

TEST_F(InstantiatorTest, ASelectedIconGivesACopyAtTheTipThatTheStylusCarries) {
  const Item item = makeItem("D");
  m_instantiator->setDetailObject(item.icon, item.detail);
  EXPECT_EQ(m_instantiator->getDetailObject(item.icon), item.detail);
  Ref<WorldObject> earlier(new WorldObject("Earlier"));
  m_policy->select(earlier.get());
  const Transform start(Vector3(0.1f, 0.2f, 0.3f), Vector3::UNIT_SCALE,
                        Quaternion::FromAngleAxis(Radian(0.4f), Vector3::UNIT_Y));
  moveStylus(start);
  const Vector3 tip = stylus()->getWorldHotSpot();
  const unsigned roots = world()->getNumWorldObjects();

  m_instantiator->select(item.model);  // as the carousel does for the icon under the stylus
  m_instantiator->execute(item.model);

  ASSERT_EQ(world()->getNumWorldObjects(), roots + 1);
  WorldObject* copy = world()->getWorldObject(static_cast<int>(roots));
  const int number = copyNumber(copy, "D");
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
  settle();
  expectNear(object->getCachedWorldTransform().getPosition(), tip);

  // The selection is the copy alone, and the stylus holds it.
  ASSERT_EQ(m_policy->getSelectedObjects().getSize(), 1u);
  EXPECT_EQ(m_policy->getSelectedObjects().get(0), object);
  EXPECT_TRUE(m_policy->hasPivot(object));
  const Transform moved(Vector3(-0.3f, 0.5f, 0.1f), Vector3::UNIT_SCALE,
                        Quaternion::FromAngleAxis(Radian(-0.8f), Vector3::UNIT_X));
  moveStylus(moved);
  expectNear(m_selector->getStylusPose().getPosition(), moved.getPosition());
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
  parent->setTransform(Transform(Vector3(5, 0, 0)));
  world()->addWorldObject(parent.get());
  m_instantiator->setParentWorldObject(parent.get());

  m_instantiator->execute(item.model);

  ASSERT_EQ(parent->getNumChildren(), 1u);
  WorldObject* object = parent->getChild(0)->getChild(0);
  EXPECT_EQ(object->getTransform(), Transform());
  ASSERT_EQ(m_policy->getSelectedObjects().getSize(), 1u);
  EXPECT_EQ(m_policy->getSelectedObjects().get(0), object);
  EXPECT_FALSE(m_policy->hasPivot(object));
  moveStylus(Transform(Vector3(1, 1, 1)));
  EXPECT_EQ(object->getTransform(), Transform()) << "not carried";
}

TEST_F(InstantiatorTest, ACopyUnderAParentAppearsAtTheTipAtTheParentsScale) {
  const Item item = makeItem("D");
  m_instantiator->setDetailObject(item.icon, item.detail);
  Ref<WorldObject> parent(new WorldObject("Parent"));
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
  own->removeReference();
  m_instantiator->setDetailObject(item.icon, item.detail);

  m_instantiator->execute(item.model);

  WorldObject* copy = world()->getWorldObject(static_cast<int>(world()->getNumWorldObjects() - 1));
  const int number = copyNumber(copy, "C");
  ASSERT_GE(number, 0) << copy->getName();
  auto* collision = static_cast<CollisionComponent*>(copy->getChild(0)->getComponent(Component::TYPE_COLLISION));
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(collision->getName(), "C:Clone" + std::to_string(number) + ":Own") << "the cloned component stays";
  EXPECT_TRUE(collision->getFilterInfo() == FilterInfo::SELECTABLE());
  EXPECT_FALSE(m_log->contains("Ignoring component")) << m_log->text();
}

TEST_F(InstantiatorTest, WithAPhysicalStylusTheCopyIsADynamicBody) {
  m_instantiator = Ref<DetailInstantiator>();
  m_selector = Ref<StylusSelector>();
  Ref<StylusVisualizationObject> physical(StylusSelector::createFiniteLengthStylusObject(true));
  m_selector = Ref<StylusSelector>(
      new StylusSelector(m_listener.get(), physical.get(), Vector4(0, 0, 1, 0.3f), Vector4(1, 1, 1, 1)));
  stylus()->setTransformUpdateEnabled(false);
  m_selector->setSelectionCallbacks(m_policy.get());
  m_instantiator = Ref<DetailInstantiator>(new DetailInstantiator(*m_selector));
  const Item item = makeItem("P");
  m_instantiator->setDetailObject(item.icon, item.detail);

  m_instantiator->execute(item.model);

  WorldObject* object = world()->getWorldObject(static_cast<int>(world()->getNumWorldObjects() - 1))->getChild(0);
  auto* collision = static_cast<CollisionComponent*>(object->getComponent(Component::TYPE_COLLISION));
  ASSERT_NE(collision, nullptr);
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
  EXPECT_TRUE(m_log->contains("No detail object for the requested icon.")) << m_log->text();
#endif
  // A second detail for a mapped icon leaves the first.
  const Item other = makeItem("E");
  m_instantiator->setDetailObject(item.icon, item.detail);
  m_instantiator->setDetailObject(item.icon, other.detail);
  EXPECT_EQ(m_instantiator->getDetailObject(item.icon), item.detail);
}

TEST_F(InstantiatorTest, AcceptsIconModelsWithADetailThatTheFilterMeets) {
  const Item item = makeItem("D");
  auto* collision = m_collision->component("Model Collision");
  collision->setFilterInfo(FilterInfo::SELECTABLE());
  item.model->addComponent(collision);
  collision->removeReference();
  Ref<InstantiatorCallbacks> plain(new InstantiatorCallbacks(*m_selector));
  EXPECT_EQ(&plain->getStylusSelector(), m_selector.get());
  EXPECT_FALSE(plain->acceptsEventsFor(item.model)) << "no detail";
  plain->setDetailObject(item.icon, item.detail);
  EXPECT_TRUE(plain->acceptsEventsFor(item.model));
  EXPECT_FALSE(plain->acceptsEventsFor(item.icon));
}

// Placement contexts.

/// Three nested instances, Room > Table > Leg > Screw; Room and Table are registered with their own
/// icons, placers and menus.
class ContextTest : public InstantiatorTest {
 protected:
  void SetUp() override {
    InstantiatorTest::SetUp();
    room = make("Room");
    table = make("Table");
    leg = make("Leg");
    screw = make("Screw");
    room->addChild(table);
    table->addChild(leg);
    leg->addChild(screw);
    world()->addWorldObject(room);
    roomIcon = make("RoomIcon");
    tableIcon = make("TableIcon");
    roomPlacer = placer();
    tablePlacer = placer();
    roomMenu = makeMenu("RoomMenu");
    tableMenu = makeMenu("TableMenu");
    m_instantiator->addIconInstance(room, roomIcon);
    m_instantiator->addIconInstance(table, tableIcon);
    m_instantiator->addPlacer(roomIcon, roomPlacer);
    m_instantiator->addPlacer(tableIcon, tablePlacer);
    m_instantiator->addMenu(roomIcon, roomMenu);
    m_instantiator->addMenu(tableIcon, tableMenu);
  }
  WorldObject* make(const char* name) {
    m_owned.emplace_back(new WorldObject(name));
    return m_owned.back().get();
  }
  DetailPlacer* placer() {
    m_placers.emplace_back(new DetailPlacer);
    return m_placers.back().get();
  }
  bool shown(CarouselMenu* menu) const { return menu->getCarouselObject()->getWorldManager() == world(); }

  void TearDown() override {
    InstantiatorTest::TearDown();
    m_placers.clear();
  }

  WorldObject* room;
  WorldObject* table;
  WorldObject* leg;
  WorldObject* screw;
  WorldObject* roomIcon;
  WorldObject* tableIcon;
  DetailPlacer* roomPlacer;
  DetailPlacer* tablePlacer;
  CountingMenu* roomMenu;
  CountingMenu* tableMenu;
  std::vector<Ref<DetailPlacer>> m_placers;
};

TEST_F(ContextTest, DuplicatesAreLoggedAndTheFirstEntryKept) {
  m_instantiator->addPlacer(roomIcon, tablePlacer);
  EXPECT_TRUE(m_log->contains("DetailInstantiator must not contain duplicates. Placer RoomIcon is already present."))
      << m_log->text();
  EXPECT_EQ(m_instantiator->getPlacerFor(roomIcon), roomPlacer);
  m_instantiator->addMenu(roomIcon, tableMenu);
  EXPECT_TRUE(m_log->contains("DetailInstantiator must not contain duplicates. Menu RoomIcon is already present."))
      << m_log->text();
  m_instantiator->startPlacingFor(room);
  EXPECT_EQ(m_instantiator->getActiveMenu(), roomMenu);

  m_instantiator->addIconInstance(room, tableIcon);
  EXPECT_EQ(m_instantiator->getIconOfInstance(room), roomIcon);
  m_instantiator->removeIconInstance(room);
  EXPECT_EQ(m_instantiator->getIconOfInstance(room), nullptr);
}

TEST_F(ContextTest, ADeepObjectActivatesItsNearestRegisteredAncestorOnce) {
  m_instantiator->startPlacingFor(screw);

  EXPECT_EQ(m_instantiator->getActivePlacer(), tablePlacer);
  EXPECT_EQ(m_selector->getSelectionCallbacks(), tablePlacer);
  EXPECT_EQ(tablePlacer->getParent(), table);
  EXPECT_EQ(m_instantiator->getParentWorldObject(), table);
  EXPECT_EQ(m_instantiator->getActiveMenu(), tableMenu);
  EXPECT_TRUE(shown(tableMenu));
  EXPECT_FALSE(shown(roomMenu));

  // The same context again, from another object in it: nothing changes, the outer room included.
  m_instantiator->startPlacingFor(leg);
  m_instantiator->startPlacingFor(screw);
  m_instantiator->startPlacingFor(nullptr);
  EXPECT_EQ(m_instantiator->getActivePlacer(), tablePlacer);
  EXPECT_EQ(m_selector->getSelectionCallbacks(), tablePlacer);
  EXPECT_EQ(m_instantiator->getActiveMenu(), tableMenu);
  EXPECT_FALSE(m_log->contains("Jumping into placer without a menu.")) << m_log->text();

  // An object outside every context changes nothing either.
  Ref<WorldObject> stray(new WorldObject("Stray"));
  m_instantiator->startPlacingFor(stray.get());
  EXPECT_EQ(m_instantiator->getActivePlacer(), tablePlacer);
}

TEST_F(ContextTest, ASwapMovesTheCarouselObjectsAndTheirRenderCallbacks) {
  m_instantiator->startPlacingFor(table);
  settle();
  settle();
  EXPECT_GT(tableMenu->frames.load(), 0);
  EXPECT_EQ(roomMenu->frames.load(), 0);
  EXPECT_TRUE(m_instantiator->acceptsEventsFor(tableMenu->getCarouselObject()));
  EXPECT_FALSE(m_instantiator->acceptsEventsFor(roomMenu->getCarouselObject()));
  EXPECT_FALSE(m_instantiator->acceptsEventsFor(table));

  m_instantiator->startPlacingFor(room);
  settle();
  const int tableFrames = tableMenu->frames.load();
  settle();
  settle();
  EXPECT_EQ(tableMenu->frames.load(), tableFrames) << "the table menu's callbacks are gone";
  EXPECT_GT(roomMenu->frames.load(), 0);
  EXPECT_TRUE(shown(roomMenu));
  EXPECT_FALSE(shown(tableMenu));
  EXPECT_EQ(m_selector->getSelectionCallbacks(), roomPlacer);
  EXPECT_EQ(roomPlacer->getParent(), room);
}

TEST_F(ContextTest, APlacerWithoutAMenuWarnsAndHidesTheOldMenu) {
  WorldObject* shelf = make("Shelf");
  WorldObject* shelfIcon = make("ShelfIcon");
  room->addChild(shelf);
  DetailPlacer* shelfPlacer = placer();
  m_instantiator->addIconInstance(shelf, shelfIcon);
  m_instantiator->addPlacer(shelfIcon, shelfPlacer);
  m_instantiator->startPlacingFor(room);
  EXPECT_TRUE(m_instantiator->canStartPlacingFor(table));
  EXPECT_FALSE(m_instantiator->canStartPlacingFor(shelf)) << "no menu";

  m_instantiator->startPlacingFor(shelf);

  EXPECT_TRUE(m_log->contains("Jumping into placer without a menu.")) << m_log->text();
  EXPECT_EQ(m_instantiator->getActivePlacer(), shelfPlacer);
  EXPECT_EQ(m_instantiator->getActiveMenu(), nullptr);
  EXPECT_FALSE(shown(roomMenu));
  EXPECT_FALSE(m_instantiator->acceptsEventsFor(roomMenu->getCarouselObject()));
}

TEST_F(ContextTest, CanStartPlacingOnlyForAnotherListedContextWithAMenu) {
  m_instantiator->startPlacingFor(room);
  EXPECT_FALSE(m_instantiator->canStartPlacingFor(nullptr));
  EXPECT_FALSE(m_instantiator->canStartPlacingFor(room)) << "already active";
  EXPECT_TRUE(m_instantiator->canStartPlacingFor(table));
  EXPECT_FALSE(m_instantiator->canStartPlacingFor(screw)) << "only the object itself is looked up";
}

TEST_F(ContextTest, APriceIsReadThroughTheParentOfThePickedObject) {
  m_instantiator->setPrice(table, 12.5f);
  EXPECT_FLOAT_EQ(m_instantiator->getPrice(leg), 12.5f);
  EXPECT_FLOAT_EQ(m_instantiator->getPrice(table), 0.0f) << "the room has no price";
  EXPECT_FLOAT_EQ(m_instantiator->getPrice(room), 0.0f) << "no parent";
  EXPECT_FLOAT_EQ(m_instantiator->getPrice(nullptr), 0.0f);
}

TEST_F(ContextTest, AReaderUnderTheActiveMenuLockAlwaysSeesAMatchingContext) {
  std::atomic<bool> done{false};
  std::atomic<int> mismatches{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!done.load()) {
      m_instantiator->lockActiveMenu();
      DetailPlacer* placer = m_instantiator->getActivePlacer();
      CarouselMenu* menu = m_instantiator->getActiveMenu();
      const bool matching = (placer == roomPlacer && menu == roomMenu && shown(roomMenu) && !shown(tableMenu)) ||
                            (placer == tablePlacer && menu == tableMenu && shown(tableMenu) && !shown(roomMenu)) ||
                            (!placer && !menu);
      m_instantiator->unlockActiveMenu();
      if (!matching) ++mismatches;
      ++reads;
    }
  });
  for (int i = 0; i < 300; ++i) m_instantiator->startPlacingFor(i % 2 ? room : screw);
  while (reads.load() < 100) std::this_thread::yield();
  done = true;
  reader.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
