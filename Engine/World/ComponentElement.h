// ComponentElement - shared state of components; changed on any thread, applied by its manager.
#pragma once

#include <atomic>
#include <bitset>
#include <string>

#include "Common/Memory/List.h"
#include "Engine/World/UpdateOp.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class ComponentManager;

/// An element is live while at least one live owner counts it (incrementLiveCount); going live
/// makes its child elements count it as a live owner in turn. Setters take the (recursive) update
/// lock, store the value and raise an update flag while holding it.
/// Lock order: live-count lock, update lock, child list lock, then the children's locks.
class ComponentElement : public common::ReferenceObject {
 public:
  /// Bits 0 to 60 belong to the subclasses.
  enum UpdateFlag {
    UPDATE_FLAG_NONE = -1,
    UPDATE_FLAG_NAME_CHANGED = 61,
    UPDATE_FLAG_QUEUED = 63,  ///< handed to the manager and not yet updated
    NUM_FLAGS = 64
  };
  using UpdateFlags = std::bitset<NUM_FLAGS>;

  ComponentElement(const std::string& name, ComponentManager& manager);
  ComponentElement(const ComponentElement&) = delete;
  ComponentElement& operator=(const ComponentElement&) = delete;
  ~ComponentElement() override;

  /// Writes one information entry with the name, the live flag and the live count.
  virtual void print();
  /// Records change n; a live element not yet queued is queued and handed to its manager.
  /// The caller holds the update lock where a setter races. Throws std::out_of_range, changing
  /// nothing, when n is not below NUM_FLAGS.
  virtual void setUpdateFlag(unsigned n);

  /// Takes the update lock.
  void setName(const char* name);
  const std::string& getName() const { return m_name; }
  ComponentManager& getComponentManager() const { return m_manager; }
  bool isLive() const { return m_live; }

  /// Applies and clears the pending flags under the update lock.
  void update();
  /// The same without the lock, for a manager handed the element on its own thread.
  void updateImmediately();
  /// The operation that runs update(), for a manager that defers it to its own thread's queue.
  /// It lives inside the element, so a change costs no allocation; its references are the
  /// element's own. The queued flag keeps it in at most one queue at a time.
  UpdateOp& getUpdateOp() { return m_updateOp; }

  /// For owners (components, other elements): the element is live while its count is above 0.
  void incrementLiveCount();
  void decrementLiveCount();

 protected:
  /// Applies the pending changes; flags holds every bit set since the last update. Base: nothing.
  virtual void updateImpl(const UpdateFlags& flags);
  /// Going live hands the element to its manager. A real change of the live state changes the
  /// live counts of the child elements once.
  virtual void setLive(bool live);

  /// The child counts this element as a live owner while this element is live.
  void addChildElement(ComponentElement& child);
  void removeChildElement(ComponentElement& child);

  common::Mutex& getUpdateLock() { return m_updateLock; }
  const UpdateFlags& getUpdateFlags() const { return m_updateFlags; }

 private:
  class DeferredUpdateOp : public UpdateOp {
   public:
    explicit DeferredUpdateOp(ComponentElement& element) : m_element(element) {}

    // ReferenceObject
    void addReference() const override { m_element.addReference(); }
    void removeReference() const override { m_element.removeReference(); }
    int getReferenceCount() const override { return m_element.getReferenceCount(); }

    // UpdateOp
    void execute() override { m_element.update(); }

   private:
    ComponentElement& m_element;
  };

  /// Increments (live) or decrements each child's live count. Caller holds the child list lock.
  void changeChildLiveCounts(bool live);

  std::string m_name;
  UpdateFlags m_updateFlags;
  common::Mutex m_updateLock;
  unsigned m_liveCount = 0;
  common::Mutex m_liveCountLock;
  // Written under the child list lock; atomic because setUpdateFlag reads it without that lock.
  std::atomic<bool> m_live{false};
  ComponentManager& m_manager;
  common::List<ComponentElement*> m_childElements;
  DeferredUpdateOp m_updateOp{*this};
};

}  // namespace engine
}  // namespace orvane
