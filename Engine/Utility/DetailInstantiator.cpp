// DetailInstantiator - placement contexts: for each icon its placer and menu, for each placed object its icon,
// and the switch of the active placer and menu; the render thread (stylus handlers), the rest on any thread.
#include "Engine/Utility/DetailInstantiator.h"

#include <mutex>

#include "Engine/Render/RenderManager.h"
#include "Engine/Utility/CarouselMenu.h"
#include "Engine/Utility/DetailPlacer.h"
#include "Engine/Utility/StylusSelector.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

namespace {

using Guard = std::lock_guard<const common::Mutex>;

/// Inserts unless the icon is a key already, which is logged with the kind of value.
template <class V>
void insertOnce(common::Map<WorldObject*, V>& map, WorldObject* icon, V value, const char* kind) {
  // Lock: the map.
  if (!icon || !value) return;
  Guard guard(map);
  if (map.contains(icon)) {
    Log::write(Log::ENTRY_TYPE_ERROR, "DetailInstantiator must not contain duplicates. %s %s is already present.\n",
               kind, icon->getName());
    return;
  }
  map.insert(icon, value);
}

template <class V>
V lookUp(const common::Map<WorldObject*, V>& map, WorldObject* key) {
  // Lock: the map.
  Guard guard(map);
  return map.get(key);
}

}  // namespace

DetailInstantiator::DetailInstantiator(StylusSelector& selector) : InstantiatorCallbacks(selector) {}

DetailInstantiator::~DetailInstantiator() = default;

void DetailInstantiator::addPlacer(WorldObject* icon, DetailPlacer* placer) {
  insertOnce(m_placerMap, icon, placer, "Placer");
}

void DetailInstantiator::addMenu(WorldObject* icon, CarouselMenu* menu) { insertOnce(m_menuMap, icon, menu, "Menu"); }

DetailPlacer* DetailInstantiator::getPlacerFor(WorldObject* icon) const { return lookUp(m_placerMap, icon); }

void DetailInstantiator::addIconInstance(WorldObject* instance, WorldObject* icon) {
  // Lock: the instance map.
  if (!instance || !icon) return;
  Guard guard(m_instanceMap);
  m_instanceMap.insert(instance, icon);
}

void DetailInstantiator::removeIconInstance(WorldObject* instance) {
  // Lock: the instance map.
  Guard guard(m_instanceMap);
  m_instanceMap.remove(instance);
}

WorldObject* DetailInstantiator::getIconOfInstance(WorldObject* instance) const {
  return lookUp(m_instanceMap, instance);
}

void DetailInstantiator::setPrice(WorldObject* object, float price) {
  // Lock: own lock.
  Guard guard(*this);
  m_prices[object] = price;
}

float DetailInstantiator::getPrice(WorldObject* object) const {
  // Lock: own lock.
  if (!object) return 0.0f;
  Guard guard(*this);
  const auto entry = m_prices.find(object->getParent());
  return entry == m_prices.end() ? 0.0f : entry->second;
}

DetailPlacer* DetailInstantiator::getActivePlacer() const {
  // Lock: the active-menu lock.
  Guard guard(m_activeMenuLock);
  return m_activePlacer;
}

CarouselMenu* DetailInstantiator::getActiveMenu() const {
  // Lock: the active-menu lock.
  Guard guard(m_activeMenuLock);
  return m_activeMenu;
}

bool DetailInstantiator::acceptsEventsFor(WorldObject* object) const {
  // Lock: the active-menu lock.
  Guard guard(m_activeMenuLock);
  return m_activeMenu && m_activeMenu->getCarouselObject()->isSelfOrAncestorOf(object);
}

bool DetailInstantiator::findContext(WorldObject* instance, WorldObject*& icon, DetailPlacer*& placer) const {
  icon = lookUp(m_instanceMap, instance);
  placer = icon ? lookUp(m_placerMap, icon) : nullptr;
  if (!placer) icon = nullptr;
  return placer != nullptr;
}

bool DetailInstantiator::canStartPlacingFor(WorldObject* object) {
  // Lock: the instance, placer and menu maps, each alone; then the active-menu lock.
  WorldObject* icon = nullptr;
  DetailPlacer* placer = nullptr;
  if (!object || !findContext(object, icon, placer)) return false;
  return placer != getActivePlacer() && lookUp(m_menuMap, icon) != nullptr;
}

void DetailInstantiator::startPlacingFor(WorldObject* object) {
  // Lock: the active-menu lock, then the maps (each alone) and, through the switch, the selector's, the
  // render manager's and the world's locks.
  Guard guard(m_activeMenuLock);
  if (!object) {
    if (!m_activePlacer) return;
    object = m_activePlacer->getParent();
  }
  // The nearest registered context decides: when it is the active one already, nothing changes (an
  // outer context must not take over on a repeated call).
  for (WorldObject* context = object; context; context = context->getParent()) {
    WorldObject* icon = nullptr;
    DetailPlacer* placer = nullptr;
    if (!findContext(context, icon, placer)) continue;
    if (placer != m_activePlacer) activate(context, icon, *placer);
    return;
  }
}

void DetailInstantiator::activate(WorldObject* context, WorldObject* icon, DetailPlacer& placer) {
  m_activePlacer = &placer;
  getStylusSelector().setSelectionCallbacks(&placer);
  placer.setParent(context);
  setParentWorldObject(context);
  CarouselMenu* menu = lookUp(m_menuMap, icon);
  if (menu != m_activeMenu) showMenu(menu);
}

void DetailInstantiator::showMenu(CarouselMenu* menu) {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  RenderManager* render = world ? world->getRenderManager() : nullptr;
  if (m_activeMenu && world) {
    if (render) render->removeRenderCallbacks(m_activeMenu);
    world->removeWorldObject(m_activeMenu->getCarouselObject());
  }
  if (menu) {
    menu->setSelectionCallbacks(this);
    if (world) {
      if (render) render->addRenderCallbacks(menu);
      world->addWorldObject(menu->getCarouselObject());
    }
  } else {
    Log::write(Log::ENTRY_TYPE_WARNING, "Jumping into placer without a menu.\n");
  }
  m_activeMenu = menu;
}

}  // namespace engine
}  // namespace orvane
