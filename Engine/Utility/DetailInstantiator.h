// DetailInstantiator - placement contexts: for each icon its placer and menu, for each placed object its icon,
// and the switch of the active placer and menu; the render thread (stylus handlers), the rest on any thread.
#pragma once

#include <map>

#include "Common/Memory/Map.h"
#include "Engine/Utility/InstantiatorCallbacks.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace engine {

class CarouselMenu;
class DetailPlacer;
class WorldObject;

/// The maps hold one reference per value; the active placer and menu are held by the maps only.
/// Lock order: the active-menu lock, then the stylus selector's locks, the render manager's queue and
/// the world's root list (the switch in startPlacingFor); each map's lock and this object's own lock
/// (the prices) are held alone.
class DetailInstantiator : public InstantiatorCallbacks {
 public:
  explicit DetailInstantiator(StylusSelector& selector);
  ~DetailInstantiator() override;

  /// The first placer or menu of an icon stays; a second one is logged.
  // Lock: the placer map.
  void addPlacer(WorldObject* icon, DetailPlacer* placer);
  // Lock: the menu map.
  void addMenu(WorldObject* icon, CarouselMenu* menu);
  DetailPlacer* getPlacerFor(WorldObject* icon) const;

  /// The icon a placed object came from; an instance already listed keeps its icon.
  // Lock: the instance map.
  void addIconInstance(WorldObject* instance, WorldObject* icon);
  void removeIconInstance(WorldObject* instance);
  WorldObject* getIconOfInstance(WorldObject* instance) const;

  /// Prices are set on the root of a placed copy and read with the picked object, its first child.
  // Lock: own lock.
  void setPrice(WorldObject* object, float price);
  /// The price stored for the object's parent, or 0.
  // Lock: own lock.
  float getPrice(WorldObject* object) const;

  // Lock: the active-menu lock.
  DetailPlacer* getActivePlacer() const;
  // Lock: the active-menu lock.
  CarouselMenu* getActiveMenu() const;
  /// Bracket a use of the active menu on another thread: the switch waits for it.
  void lockActiveMenu() const { m_activeMenuLock.lock(); }
  void unlockActiveMenu() const { m_activeMenuLock.unlock(); }

  // SelectionCallbacks
  /// True for the active menu's carousel object and everything below it.
  // Lock: the active-menu lock.
  bool acceptsEventsFor(WorldObject* object) const override;

  /// The object is a listed instance whose icon has a menu and a placer other than the active one.
  virtual bool canStartPlacingFor(WorldObject* object);
  /// Activates the placer and menu of the nearest ancestor of the object (itself included) that is a
  /// listed instance with a placer; null stands for the active placer's parent. Nothing changes when
  /// that placer is already active or no ancestor qualifies.
  // Lock: the active-menu lock, then (through the switch) the selector's, the render manager's and the
  // world's locks.
  virtual void startPlacingFor(WorldObject* object);

 private:
  /// The icon and placer of a listed instance; false (both null) when it is none or has no placer.
  bool findContext(WorldObject* instance, WorldObject*& icon, DetailPlacer*& placer) const;
  /// The caller holds the active-menu lock.
  void activate(WorldObject* context, WorldObject* icon, DetailPlacer& placer);
  void showMenu(CarouselMenu* menu);

  common::Map<WorldObject*, DetailPlacer*> m_placerMap;
  common::Map<WorldObject*, CarouselMenu*> m_menuMap;
  common::Map<WorldObject*, WorldObject*> m_instanceMap;
  DetailPlacer* m_activePlacer = nullptr;
  CarouselMenu* m_activeMenu = nullptr;
  common::Mutex m_activeMenuLock;
  std::map<WorldObject*, float> m_prices;
};

}  // namespace engine
}  // namespace orvane
