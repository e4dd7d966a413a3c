// RecordingRendererImpl - back end for the render tests that records each call with its buffer.
#pragma once

#include <string>
#include <vector>

#include "Engine/Render/RendererImpl.h"

namespace orvane {
namespace testing {

class RecordingRendererImpl : public engine::RendererImpl {
 public:
  struct Call {
    std::string operation;
    const engine::RenderBuffer* buffer;
    bool operator==(const Call& other) const { return operation == other.operation && buffer == other.buffer; }
  };

  /// calls outlives this back end, which the renderer deletes.
  explicit RecordingRendererImpl(std::vector<Call>* calls) : m_calls(calls) {}
  ~RecordingRendererImpl() override { record("~RecordingRendererImpl"); }

  // RendererImpl
  void initializeRenderer(engine::Renderer* renderer, bool backEndFlag, bool explicitMode, unsigned int windowHandle,
                          long windowParameter) override {
    record("initializeRenderer");
  }
  void destroyRenderer() override { record("destroyRenderer"); }
  void startFrame(engine::Renderer* renderer) override { record("startFrame"); }
  void endFrame(engine::Renderer* renderer) override { record("endFrame"); }
  bool makeCurrent(engine::Renderer* renderer, engine::RenderBuffer* buffer) override {
    record("makeCurrent", buffer);
    return true;
  }
  void clear(engine::Renderer* renderer, engine::RenderBuffer* buffer) override { record("clear", buffer); }
  void preRender(engine::Renderer* renderer, engine::RenderBuffer* buffer) override { record("preRender", buffer); }
  void renderScene(engine::Renderer* renderer, engine::RenderBuffer* buffer) override { record("renderScene", buffer); }
  void postRender(engine::Renderer* renderer, engine::RenderBuffer* buffer) override { record("postRender", buffer); }
  void swap(engine::Renderer* renderer, engine::RenderBuffer* buffer) override { record("swap", buffer); }

 private:
  void record(const char* operation, const engine::RenderBuffer* buffer = nullptr) {
    m_calls->push_back({operation, buffer});
  }

  std::vector<Call>* m_calls;
};

}  // namespace testing
}  // namespace orvane
