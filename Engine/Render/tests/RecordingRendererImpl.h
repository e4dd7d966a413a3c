// RecordingRendererImpl - back end for the render tests that records each call with its buffer.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Render/RendererImpl.h"

namespace orvane {
namespace testing {

// Every override notes its own name through record() and does nothing else with its arguments, so
// nothing is drawn and the list the test supplied shows the exact order of the renderer's calls.
// Because the list belongs to the test, it can still be read after the back end is gone.
class RecordingRendererImpl : public engine::RendererImpl {
 public:
  // Equality compares the operation's text but the buffer's address, so a test can compare a whole
  // recorded list with an expected one. The buffer is null for operations that have none. The
  // pointer holds no reference and should be used for comparison only.
  struct Call {
    std::string operation;
    const engine::RenderBuffer* buffer;
    bool operator==(const Call& other) const { return operation == other.operation && buffer == other.buffer; }
  };

  /// Told each call's operation name as it is recorded, on the calling thread.
  using Observer = std::function<void(const std::string& operation)>;

  /// calls (and lock, which guards calls when given) outlive this back end, which the renderer
  /// deletes.
  explicit RecordingRendererImpl(std::vector<Call>* calls, std::mutex* lock = nullptr, Observer observer = nullptr)
      : m_calls(calls), m_lock(lock), m_observer(std::move(observer)) {}
  // Recorded as well, so a test can check when the renderer deletes its back end. The members
  // still exist while this body runs.
  ~RecordingRendererImpl() override { record("~RecordingRendererImpl"); }

  // RendererImpl
  void initializeRenderer(engine::Renderer* renderer, bool backEndFlag, bool explicitMode, unsigned long windowHandle,
                          long windowParameter) override {
    record("initializeRenderer");
  }
  void destroyRenderer() override { record("destroyRenderer"); }
  void startFrame(engine::Renderer* renderer) override { record("startFrame"); }
  void endFrame(engine::Renderer* renderer) override { record("endFrame"); }
  // Reports success each time, so a renderer under test goes on to the calls that follow for this
  // buffer.
  bool makeCurrent(engine::Renderer* renderer, engine::RenderBuffer* buffer) override {
    record("makeCurrent", buffer);
    return true;
  }
  void clear(engine::Renderer* renderer, engine::RenderBuffer* buffer) override { record("clear", buffer); }
  void preRender(engine::Renderer* renderer, engine::RenderBuffer* buffer) override { record("preRender", buffer); }
  void renderScene(engine::Renderer* renderer, engine::RenderBuffer* buffer) override { record("renderScene", buffer); }
  void postRender(engine::Renderer* renderer, engine::RenderBuffer* buffer) override { record("postRender", buffer); }
  void swap(engine::Renderer* renderer, engine::RenderBuffer* buffer) override { record("swap", buffer); }
  // The component itself is not kept: entries for components carry a null buffer and differ by
  // name alone.
  void addRenderComponent(engine::RenderComponent* component) override { record("addRenderComponent"); }
  void removeRenderComponent(engine::RenderComponent* component) override { record("removeRenderComponent"); }
  void addCameraComponent(engine::CameraComponent* component) override { record("addCameraComponent"); }
  void removeCameraComponent(engine::CameraComponent* component) override { record("removeCameraComponent"); }
  // The pose is not stored, so two calls with different matrices give equal entries.
  void setHeadPose(common::Matrix4 const& headPose) override { record("setHeadPose"); }
  void addClipPlanesComponent(engine::ClipPlanesComponent* component) override { record("addClipPlanesComponent"); }
  void removeClipPlanesComponent(engine::ClipPlanesComponent* component) override {
    record("removeClipPlanesComponent");
  }
  void addBackgroundComponent(engine::BackgroundComponent* component) override { record("addBackgroundComponent"); }
  void removeBackgroundComponent(engine::BackgroundComponent* component) override {
    record("removeBackgroundComponent");
  }

 private:
  // The observer runs first and outside the lock, so it may wait, or take the same mutex to read
  // the list, without blocking itself. At that moment its call is not yet in the list: when told
  // of the third call on a single thread, it finds two entries.
  void record(const char* operation, const engine::RenderBuffer* buffer = nullptr) {
    if (m_observer) m_observer(operation);
    // Starts without a mutex and stays that way when none was given, in which case its destructor
    // unlocks nothing. Otherwise it holds the mutex until push_back is done.
    std::unique_lock<std::mutex> lock;
    if (m_lock) lock = std::unique_lock<std::mutex>(*m_lock);
    m_calls->push_back({operation, buffer});
  }

  std::vector<Call>* m_calls;
  std::mutex* m_lock;
  // An empty function when no observer was passed, which is why record() tests it before calling.
  Observer m_observer;
};

}  // namespace testing
}  // namespace orvane
