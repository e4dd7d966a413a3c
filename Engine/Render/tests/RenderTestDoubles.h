// RenderTestDoubles - worlds, hooks and helpers shared by the renderer tests; hooks record on the render thread.
#pragma once

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/FrameRateListener.h"
#include "Engine/Render/RenderCallbacks.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/RendererImpl.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"

namespace orvane {
namespace testing {

/// A sequence of entries written from any thread.
class Sequence {
 public:
  void add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back(entry);
  }
  std::vector<std::string> entries() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
  }
  size_t count(const std::string& entry) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const std::string& each : m_entries) n += each == entry;
    return n;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_entries;
};

inline std::unique_ptr<engine::WorldManager> makeRenderWorld(engine::Renderer::RenderImpl backEnd,
                                                             const char* name = "RenderTest") {
  return std::make_unique<engine::WorldManager>(name, backEnd, false, engine::AudioManager::IMPLEMENTATION_NONE);
}

/// Records "RenderCallbacks::<hook>" and the times it was given.
class RecordingCallbacks : public engine::RenderCallbacks {
 public:
  explicit RecordingCallbacks(Sequence* sequence) : m_sequence(sequence) {}
  // RenderCallbacks
  void initialize() override { m_sequence->add("RenderCallbacks::initialize"); }
  void preRender(double time, double delta) override {
    m_lastTime = time;
    m_lastDelta = delta;
    m_sequence->add("RenderCallbacks::preRender");
  }
  void postSwap(double time, double delta) override { m_sequence->add("RenderCallbacks::postSwap"); }

  double lastTime() const { return m_lastTime; }
  double lastDelta() const { return m_lastDelta; }

 private:
  Sequence* m_sequence;
  std::atomic<double> m_lastTime{-1.0};
  std::atomic<double> m_lastDelta{-1.0};
};

/// Keeps every reported frame rate.
class RecordingFrameRateListener : public engine::FrameRateListener {
 public:
  // FrameRateListener
  void currentFrameRate(float frameRate) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rates.push_back(frameRate);
    if (m_onReport) m_onReport();
  }
  std::vector<float> rates() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rates;
  }
  void setOnReport(std::function<void()> onReport) { m_onReport = std::move(onReport); }

 private:
  mutable std::mutex m_mutex;
  std::vector<float> m_rates;
  std::function<void()> m_onReport;
};

/// Installs a back end: at once in explicit mode, on the render thread (between two frames) when a
/// render thread runs.
inline void installBackEnd(engine::Renderer* renderer, engine::RendererImpl* backEnd) {
  FunctionUpdater install([&] { renderer->setRendererImpl(backEnd); });
  renderer->addRenderUpdater(&install, true);
}

/// A renderer with its own render thread over a given back end and the managers of an explicit
/// world (or its world manager alone), so that threaded frames run whatever back end a threaded
/// world would start. Delete it (stopping the thread) before the world.
class RendererTestAccess {
 public:
  static std::unique_ptr<engine::Renderer> startThreaded(engine::WorldManager* world, engine::RendererImpl* backEnd,
                                                         bool withManagers = true) {
    auto renderer = std::make_unique<engine::Renderer>();
    renderer->setRendererImpl(backEnd);
    if (withManagers)
      renderer->initialize(world, world->getAnimationManager(), world->getAudioManager(), world->getCollisionManager(),
                           world->getInputManager(), world->getPhysicsManager(), world->getProcessorManager(), nullptr,
                           world->getEventDispatcher(), false, false);
    else
      renderer->initialize(world, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, false);
    return renderer;
  }
  static void shutdown(engine::Renderer* renderer) { renderer->shutdown(); }
  static void addComponent(engine::Renderer* renderer, engine::Component* component) {
    renderer->addComponent(component);
  }
  static void addRenderCallbacks(engine::Renderer* renderer, engine::RenderCallbacks* callbacks) {
    renderer->addRenderCallbacks(callbacks);
  }
  static void addFrameRateListener(engine::Renderer* renderer, engine::FrameRateListener* listener) {
    renderer->addFrameRateListener(listener);
  }
  static void removeFrameRateListener(engine::Renderer* renderer, engine::FrameRateListener* listener) {
    renderer->removeFrameRateListener(listener);
  }
  static void setDesiredFrameRate(engine::Renderer* renderer, float rate) { renderer->setDesiredFrameRate(rate); }
};

/// The threads of this process.
inline int countThreads() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return -1;
  int count = 0;
  while (dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  closedir(tasks);
  return count;
}

/// The threads of this process once the sanitizer's helper thread, started with the first thread, runs,
/// and the thread started to make sure of that has been reaped by the kernel.
inline int settledThreadCount() {
  std::atomic<long> tid{0};
  std::thread([&tid] { tid = static_cast<long>(::syscall(SYS_gettid)); }).join();
  const std::string entry = "/proc/self/task/" + std::to_string(tid.load());
  for (int i = 0; i < 500 && ::access(entry.c_str(), F_OK) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return countThreads();
}

/// The threads of this process once it has expected of them, or after 5 s whatever it has: a joined
/// thread stays listed until the kernel has reaped it, which on a loaded machine can lag the join.
inline int awaitThreadCount(int expected) {
  int count = countThreads();
  for (int i = 0; i < 500 && count != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    count = countThreads();
  }
  return count;
}

}  // namespace testing
}  // namespace orvane
