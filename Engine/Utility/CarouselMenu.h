// CarouselMenu - trays carrying icons that ride along a path, dragged and flung with the stylus; setters on any
// thread, preRender and the stylus handlers on the render thread.
#pragma once

#include <string>

#include "Common/Memory/Map.h"
#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Render/RenderCallbacks.h"
#include "OVCommon/AtomicBool.h"
#include "OVCommon/HeldReference.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Vector3.h"

namespace orvane {
namespace engine {

template <class T>
class AnimationTrack;
class CarouselStylusCallbacks;
class EventListener;
class SelectionCallbacks;
class WorldObject;

/// The menu neither adds its carousel object to the world nor registers itself as render callbacks:
/// whoever shows it does both (and undoes them to hide it). Path parameters are the path's key-frame
/// times in seconds; the path is a loop from its first to its last key time, in the carousel object's
/// frame. Lock order: the stylus callbacks' lock, this menu's lock, the tray map's lock (which also
/// guards the icon map); the selection-callbacks lock is a leaf.
class CarouselMenu : public RenderCallbacks {
 public:
  /// One pad of the carousel: a tray object (a child of the carousel object once added) carrying an
  /// icon holder that fits the icon onto the pad.
  class Tray : public common::ReferenceObject {
   public:
    /// Takes a reference on the tray object.
    Tray(CarouselMenu* menu, WorldObject& trayObject);
    Tray(const Tray&) = delete;
    Tray& operator=(const Tray&) = delete;
    ~Tray() override;

    /// Replaces the icon holder: a hidden unit box "<icon>:Transform Object" whose second child is the
    /// icon, made a child of the tray object. Null removes the holder. Nothing for the current holder or
    /// the icon it carries.
    void setIcon(WorldObject* icon);
    /// The icon holder, or null.
    WorldObject* getIcon() const { return m_iconHolder; }
    WorldObject* getTrayObject() const { return m_trayObject; }
    CarouselMenu* getMenu() const { return m_menu; }
    /// Wraps t into the path's key-time range and moves the tray object onto the path; the parameter is
    /// stored also without a usable path. The menu calls it under its lock.
    void setPathParameter(float t);
    float getPathParameter() const { return m_pathParameter; }

   private:
    CarouselMenu* m_menu;
    WorldObject* m_trayObject;
    /// Held by the tray object, its parent.
    WorldObject* m_iconHolder = nullptr;
    /// Set by the menu (respaceTrays, a drag) before it means anything.
    float m_pathParameter = 0.0f;
  };

  /// The carousel object is named like the menu; the stylus callbacks join the listener's stylus list
  /// at its end when a listener is given. The path starts as an empty track of the default world.
  CarouselMenu(const char* name, EventListener* listener);
  CarouselMenu(const CarouselMenu&) = delete;
  CarouselMenu& operator=(const CarouselMenu&) = delete;
  /// Shuts down, then drops the trays and the carousel object.
  ~CarouselMenu() override;

  const char* getName() const { return m_name.c_str(); }

  /// A new tray copied from the prototype (a flat red diamond "Default Tray" when none is set), named
  /// "<menu>Tray<k>:<prototype>" with k counted over every menu of the process; one reference for
  /// the caller.
  Tray* createTray();
  /// Puts the tray on the carousel: tray filter info on its collision components, its object under the
  /// carousel object, its icon scaled into a unit cube standing on the tray. The index has no effect.
  /// A tray without an icon model is logged and left out.
  void addTray(Tray& tray, unsigned index = static_cast<unsigned>(-1));
  /// Takes the tray off the carousel; logged and nothing without an icon model.
  void removeTray(Tray& tray);

  // Lock: this menu. Each holds one reference on what it is given.
  void setTrayPrototype(WorldObject* prototype);
  WorldObject* getTrayPrototype() const { return m_trayPrototype; }
  void setCarouselPath(AnimationTrack<common::Vector3>* path);
  AnimationTrack<common::Vector3>* getCarouselPath() const { return m_carouselPath; }
  /// The parent of every tray object; the menu holds one reference.
  WorldObject* getCarouselObject() const { return m_carouselObject; }

  /// The drag: moves every tray by the parameter change that puts this tray at t plus the offset (world
  /// space) along the path's tangent there. Nothing for a tray not on this carousel or without a path.
  void setTrayPathParameter(Tray& tray, float t, const common::Vector3& offset);
  /// The fling: the path speed that moves this tray with the velocity (world space) along the path.
  void setTrayVelocity(Tray& tray, const common::Vector3& velocity);
  /// Spaces the trays in the tray map's order from start; spacing 0 shares the path out evenly and
  /// start 0 begins half a spacing after the first key time.
  void respaceTrays(float start, float spacing);

  /// Path-parameter units per second.
  void setPathSpeed(float speed);
  float getPathSpeed() const;
  /// Per second; a rate not above 0 is stored as 0, which never slows the trays down.
  void setDampingRate(float rate);
  float getDampingRate() const;

  /// Stores the filter and sets it on every collision component under the carousel object.
  void setTrayFilterInfo(const CollisionComponent::FilterInfo& filter);
  CollisionComponent::FilterInfo getTrayFilterInfo() const;

  /// What hovering over and pressing an icon do; one reference held.
  void setSelectionCallbacks(SelectionCallbacks* callbacks);
  /// The current selection callbacks with one reference for the caller, or null.
  SelectionCallbacks* acquireSelectionCallbacks() const;

  /// Presses are ignored while suspended.
  void suspendStylusControl() { m_stylusControlSuspended = true; }
  void resumeStylusControl() { m_stylusControlSuspended = false; }
  bool isStylusControlSuspended() const { return m_stylusControlSuspended; }

  /// Leaves the listener and drops the stylus callbacks, the selection callbacks, the prototype and the
  /// path. Once only; any thread, but not from inside this menu's own stylus handlers.
  void shutdown();
  bool isRunning() const { return m_running; }

  /// The tray whose tray object carries the hit object (the tray object's first child) with one
  /// reference for the caller, or null.
  Tray* findTray(WorldObject* trayObjectChild) const;
  /// Whether the object is the icon model of one of the trays.
  bool isIconModel(WorldObject* object) const;

  // RenderCallbacks
  /// Moves the trays with the path speed and damps it; time and delta in microseconds.
  void preRender(double time, double delta) override;

 private:
  /// The icon model of the tray (the icon's first child), or null, logged for what.
  static WorldObject* findIconModel(const Tray& tray, const char* what);
  /// Makes the default prototype. The caller holds this menu's lock.
  void createDefaultPrototype();
  /// Scales and places the holder so that the model fits a unit cube standing on the tray.
  static void fitIcon(WorldObject& holder, WorldObject& model);
  /// Whether the tray is a value of the tray map.
  bool holdsTray(const Tray& tray) const;
  /// The path's tangent at t carried into world space by the carousel object's rotation and scale.
  common::Vector3 computeWorldTangent(float t) const;
  /// Moves every tray by delta. The caller holds this menu's lock.
  void moveTrays(float delta);

  std::string m_name;
  WorldObject* m_trayPrototype = nullptr;
  WorldObject* m_carouselObject = nullptr;
  CarouselStylusCallbacks* m_stylusCallbacks = nullptr;
  EventListener* m_listener;
  CollisionComponent::FilterInfo m_trayFilterInfo;
  /// Set from any thread, read by the render thread.
  common::SharedReference<SelectionCallbacks> m_selectionCallbacks;
  AnimationTrack<common::Vector3>* m_carouselPath = nullptr;
  /// Keyed by each tray object's first child; the tray map's lock guards both maps.
  common::Map<WorldObject*, Tray*> m_trayMap;
  common::Map<WorldObject*, Tray*> m_iconMap;
  float m_pathSpeed = 0.0f;
  float m_dampingRate = 1.0f;
  common::AtomicBool m_running{true};
  common::Mutex m_shutdownLock;
  common::AtomicBool m_stylusControlSuspended;
};

}  // namespace engine
}  // namespace orvane
