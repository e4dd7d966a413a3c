// DetailInstantiatorTest - the switch of placement contexts with real carousel menus and placers on a real stylus
// selector, in an explicit world without a renderer; test thread and a reader thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Engine/Render/RenderManager.h"
#include "Engine/Utility/CarouselMenu.h"
#include "Engine/Utility/DetailInstantiator.h"
#include "Engine/Utility/DetailPlacer.h"
#include "Engine/Utility/tests/InstantiatorTesting.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

/// A carousel that counts the frames it is called for.
class CountingMenu : public CarouselMenu {
 public:
  // The null second argument is the event listener, so no button events reach these menus; the
  // tests switch contexts by calling the instantiator directly.
  explicit CountingMenu(const char* name) : CarouselMenu(name, nullptr) {}
  void preRender(double time, double step) override {
    ++frames;
    CarouselMenu::preRender(time, step);
  }
  // Atomic because a test reads the count while frames may still be calling preRender().
  std::atomic<int> frames{0};
};

/// An instantiator on the fixture's selector and three nested instances, Room > Table > Leg > Screw; Room
/// and Table are registered with their own icons, placers and menus.
class ContextTest : public InstantiatorWorldTest {
 protected:
  // The base set-up has to come first, since the instantiator is built on its selector and room
  // goes into its world. Leg and Screw get no icon on purpose: a lookup that starts from them has
  // to climb.
  void SetUp() override {
    InstantiatorWorldTest::SetUp();
    m_instantiator = Ref<DetailInstantiator>(new DetailInstantiator(*m_selector));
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
    // Registration takes two steps: an instance maps to an icon, and placer and menu are keyed by
    // that icon, not by the instance. Room therefore leads to RoomIcon, and from there to
    // roomPlacer and roomMenu.
    m_instantiator->addIconInstance(room, roomIcon);
    m_instantiator->addIconInstance(table, tableIcon);
    m_instantiator->addPlacer(roomIcon, roomPlacer);
    m_instantiator->addPlacer(tableIcon, tablePlacer);
    m_instantiator->addMenu(roomIcon, roomMenu);
    m_instantiator->addMenu(tableIcon, tableMenu);
  }
  // The object's first reference goes to m_owned; callers get a borrowed pointer that they must
  // not release.
  WorldObject* make(const char* name) {
    m_owned.emplace_back(new WorldObject(name));
    return m_owned.back().get();
  }
  DetailPlacer* placer() {
    m_placers.emplace_back(new DetailPlacer);
    return m_placers.back().get();
  }
  CountingMenu* makeMenu(const char* name) {
    m_menus.emplace_back(new CountingMenu(name));
    return m_menus.back().get();
  }
  // A menu counts as shown while its carousel object belongs to the fixture's world.
  bool shown(CarouselMenu* menu) const { return menu->getCarouselObject()->getWorldManager() == world(); }

  void TearDown() override {
    // A shown menu holds the instantiator, which holds the menus.
    for (auto& menu : m_menus) menu->shutdown();
    m_menus.clear();
    // Released before the base tear-down, because the instantiator works on the selector that the
    // base fixture provides.
    m_instantiator = Ref<DetailInstantiator>();
    m_placers.clear();
    InstantiatorWorldTest::TearDown();
  }

  // These raw pointers are borrowed. The references are held by m_owned, m_placers and m_menus, so
  // none of them may be used after TearDown().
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
  Ref<DetailInstantiator> m_instantiator;
  std::vector<Ref<DetailPlacer>> m_placers;
  std::vector<Ref<CountingMenu>> m_menus;
};

TEST_F(ContextTest, DuplicatesAreLoggedAndTheFirstEntryKept) {
  m_instantiator->addPlacer(roomIcon, tablePlacer);
  EXPECT_TRUE(m_log->contains("DetailInstantiator must not contain duplicates. Placer RoomIcon is already present."))
      << m_log->text();
  EXPECT_EQ(m_instantiator->getPlacerFor(roomIcon), roomPlacer);
  m_instantiator->addMenu(roomIcon, tableMenu);
  EXPECT_TRUE(m_log->contains("DetailInstantiator must not contain duplicates. Menu RoomIcon is already present."))
      << m_log->text();
  // The kept menu is checked through its effect: activating the room must bring up roomMenu, not
  // the tableMenu offered second.
  m_instantiator->startPlacingFor(room);
  EXPECT_EQ(m_instantiator->getActiveMenu(), roomMenu);

  m_instantiator->addIconInstance(room, tableIcon);
  EXPECT_EQ(m_instantiator->getIconOfInstance(room), roomIcon);
  // One removal leaves no icon at all, so the refused tableIcon was not stored behind the first
  // entry.
  m_instantiator->removeIconInstance(room);
  EXPECT_EQ(m_instantiator->getIconOfInstance(room), nullptr);
}

// From Screw the search passes Leg, which has no icon, and stops at Table; Room is registered too
// but lies further out.
TEST_F(ContextTest, ADeepObjectActivatesItsNearestRegisteredAncestorOnce) {
  m_instantiator->startPlacingFor(screw);

  EXPECT_EQ(m_instantiator->getActivePlacer(), tablePlacer);
  EXPECT_EQ(m_selector->getSelectionCallbacks(), tablePlacer);
  EXPECT_EQ(tablePlacer->getParent(), table);
  EXPECT_EQ(m_instantiator->getParentWorldObject(), table);
  EXPECT_EQ(m_instantiator->getActiveMenu(), tableMenu);
  EXPECT_TRUE(shown(tableMenu));
  EXPECT_FALSE(shown(roomMenu));
  {
    // The acquired reference is handed to the Ref, which gives it back at the end of this block.
    Ref<SelectionCallbacks> policy(tableMenu->acquireSelectionCallbacks());
    EXPECT_EQ(policy.get(), m_instantiator.get()) << "the shown menu's presses reach the instantiator";
  }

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
  // Stray has neither an icon nor a parent, so the climb ends without a match and the table
  // context stays active.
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
  // Table is the instance of the active context, but events are accepted for the shown carousel
  // object, not for the instance.
  EXPECT_FALSE(m_instantiator->acceptsEventsFor(table));

  m_instantiator->startPlacingFor(room);
  settle();
  // The baseline is read after one settle, so a frame still under way during the swap is not
  // mistaken for a callback left behind.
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

  // The refusal by canStartPlacingFor() is only advice: startPlacingFor() still switches, leaving
  // an active placer with a null menu. Code that reads the active menu must allow for that.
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
  // startPlacingFor(screw) would climb to Table and switch, so the two calls differ for
  // unregistered descendants.
  EXPECT_FALSE(m_instantiator->canStartPlacingFor(screw)) << "only the object itself is looked up";
}

TEST_F(ContextTest, APriceIsReadThroughTheParentOfThePickedObject) {
  m_instantiator->setPrice(table, 12.5f);
  // Leg's parent is Table, which gives 12.5; asking for Table itself reads Room, which has no
  // price, and gives 0.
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
      // The lock spans both getters and the shown() checks. Without it a swap could fall between
      // them and pair one context's placer with the other's menu.
      m_instantiator->lockActiveMenu();
      DetailPlacer* placer = m_instantiator->getActivePlacer();
      CarouselMenu* menu = m_instantiator->getActiveMenu();
      // Besides the two complete contexts, the empty pair is allowed, as the reader may run before
      // the first switch.
      const bool matching = (placer == roomPlacer && menu == roomMenu && shown(roomMenu) && !shown(tableMenu)) ||
                            (placer == tablePlacer && menu == tableMenu && shown(tableMenu) && !shown(roomMenu)) ||
                            (!placer && !menu);
      m_instantiator->unlockActiveMenu();
      if (!matching) ++mismatches;
      ++reads;
    }
  });
  // Even steps lead from Screw to the table context and odd ones to the room, so each of the 300
  // calls is a real swap and not a repeat that changes nothing.
  for (int i = 0; i < 300; ++i) m_instantiator->startPlacingFor(i % 2 ? room : screw);
  while (reads.load() < 100) std::this_thread::yield();
  done = true;
  // The thread uses this function's locals by reference, so it must end before they do; after the
  // join the mismatch count is final.
  reader.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace engine
}  // namespace orvane
