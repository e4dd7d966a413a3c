// WorldObjectTestDoubles - components, render components and listeners that record what world objects do to them.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/RenderComponent.h"
#include "Engine/World/Component.h"
#include "Engine/World/WorldObject.h"
#include "Engine/World/WorldObjectListener.h"
#include "OVCommon/BoundingBox.h"

namespace orvane {
namespace testing {

/// The name a clone gets: prefix:name, or name for a null prefix.
inline std::string cloneName(const char* prefix, const std::string& name) {
  return prefix ? std::string(prefix) + ":" + name : name;
}

/// A component of any type; clonable unless told otherwise; counts its deaths.
class TypedComponent : public engine::Component {
 public:
  TypedComponent(const std::string& name, Type type, bool clonable = true, std::atomic<int>* deaths = nullptr)
      : Component(name, type), m_clonable(clonable), m_deaths(deaths) {}
  ~TypedComponent() override {
    if (m_deaths) ++*m_deaths;
  }

  UpdateFlags flags() const { return getUpdateFlags(); }
  /// Clears the pending flags, as the manager's update would.
  void clearFlags() { update(); }

  // Component
  Component* clone(const char* namePrefix, bool withGeometry) override {
    if (!m_clonable) return nullptr;
    auto* copy = new TypedComponent(cloneName(namePrefix, getName()), getType(), true, m_deaths);
    cloneSubComponents(namePrefix, copy, withGeometry);
    return copy;
  }

 private:
  bool m_clonable;
  std::atomic<int>* m_deaths;
};

/// A render component whose local bounds are set by the test; records depth-bias calls.
class BoxRenderComponent : public engine::RenderComponent {
 public:
  explicit BoxRenderComponent(const std::string& name) : RenderComponent(name) {}

  /// The bounds the next calculation reports; marks them dirty.
  void setBox(const common::BoundingBox& box) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_box = box;
    setBoundsDirty(true);
  }
  int getCalculations() const { return m_calculations; }
  std::vector<float> getDepthBiases() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_depthBiases;
  }
  UpdateFlags flags() const { return getUpdateFlags(); }
  void clearFlags() { update(); }

  // RenderComponent
  void setPassDepthBias(float bias) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_depthBiases.push_back(bias);
  }

 protected:
  bool calculateBounds(bool force, common::BoundingBox& bounds) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calculations;
    if (!force && !isBoundsDirty()) return false;
    bounds = m_box;
    clearBoundsDirty();
    return true;
  }

 private:
  mutable std::mutex m_mutex;
  common::BoundingBox m_box;
  std::atomic<int> m_calculations{0};
  std::vector<float> m_depthBiases;
};

/// What recording listeners saw, shared so that the order across objects can be checked; kept alive
/// by every listener that writes to it.
struct ListenerRecord {
  std::mutex mutex;
  std::vector<std::string> entries;

  std::vector<std::string> get() {
    std::lock_guard<std::mutex> lock(mutex);
    return entries;
  }
};

/// Appends "event:object" to a shared record.
class RecordingObjectListener : public engine::WorldObjectListener {
 public:
  explicit RecordingObjectListener(std::shared_ptr<ListenerRecord> record = std::make_shared<ListenerRecord>())
      : m_record(std::move(record)) {}

  std::vector<std::string> entries() const { return m_record->get(); }

  // WorldObjectListener
  void worldObjectAdded(engine::WorldObject* object) override { append("added", object); }
  void worldObjectUpdated(engine::WorldObject* object) override { append("updated", object); }
  void worldObjectRemoved(engine::WorldObject* object) override { append("removed", object); }

 private:
  void append(const char* event, engine::WorldObject* object) {
    std::lock_guard<std::mutex> lock(m_record->mutex);
    m_record->entries.push_back(std::string(event) + ":" + object->getName());
  }

  std::shared_ptr<ListenerRecord> m_record;
};

/// The names of the objects of a traversal, in order.
inline std::vector<std::string> namesOf(const common::List<engine::WorldObject*>& objects) {
  std::vector<std::string> names;
  for (engine::WorldObject* object : objects) names.push_back(object->getName());
  return names;
}

inline std::vector<std::string> namesOf(const common::List<engine::Component*>& components) {
  std::vector<std::string> names;
  for (engine::Component* component : components) names.push_back(component->getName());
  return names;
}

}  // namespace testing
}  // namespace orvane
