// AnimationTestAccess - frames of an animation manager with a chosen elapsed time, and recording targets; test
// threads.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Animation/AnimationManager.h"
#include "Engine/Animation/AnimationTarget.h"

namespace orvane {
namespace testing {

/// Runs the manager's per-frame update as the renderer does, with a fixed elapsed time.
class AnimationManagerTestAccess {
 public:
  static void update(engine::AnimationManager* manager, double elapsed) { manager->update(0.0, elapsed); }
  /// Render thread (or between frames): the components in the active list.
  static unsigned getNumActiveComponents(engine::AnimationManager* manager) {
    return manager->m_activeComponents.getSize();
  }
};

/// Remembers every value it is given, optionally tagged into a shared log of (tag, value) pairs.
template <class T>
class RecordingTarget : public engine::AnimationTarget<T> {
 public:
  using Log = std::vector<std::pair<std::string, T>>;

  explicit RecordingTarget(std::string tag = "", Log* shared = nullptr) : m_tag(std::move(tag)), m_shared(shared) {}

  // AnimationTarget
  void update(const T& value) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.push_back(value);
    if (m_shared) m_shared->emplace_back(m_tag, value);
  }

  std::vector<T> values() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
  }
  /// The last value, or T{} before the first.
  T last() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.empty() ? T{} : m_values.back();
  }
  size_t count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.size();
  }

 private:
  std::string m_tag;
  Log* m_shared;
  mutable std::mutex m_mutex;
  std::vector<T> m_values;
};

}  // namespace testing
}  // namespace orvane
