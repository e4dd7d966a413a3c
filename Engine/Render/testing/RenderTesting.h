// RenderTesting - small helpers shared by the rendering tests and benchmarks; test threads.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "Engine/Render/RenderUpdater.h"
#include "Engine/Render/Renderer.h"

namespace orvane {
namespace testing {

/// A one-shot render-thread job running a function.
class FunctionUpdater : public engine::RenderUpdater {
 public:
  explicit FunctionUpdater(std::function<void()> function) : m_function(std::move(function)) {}
  // RenderUpdater
  void update() override { m_function(); }

 private:
  std::function<void()> m_function;
};

/// Runs function on renderer's render thread during the next frame's one-shot jobs and waits for
/// it. An exception escaping a job would end the render thread: it fails the test instead.
inline void runOnRenderThread(engine::Renderer* renderer, const std::function<void()>& function) {
  FunctionUpdater updater([&function] {
    try {
      function();
    } catch (const std::exception& exception) {
      ADD_FAILURE() << "on the render thread: " << exception.what();
    }
  });
  renderer->addRenderUpdater(&updater, true);
}

/// Drops the held reference of a reference-counted object.
template <class T>
struct Released {
  void operator()(T* object) const {
    if (object) object->removeReference();
  }
};
/// Owns one reference of a reference-counted object.
template <class T>
using Ref = std::unique_ptr<T, Released<T>>;

}  // namespace testing
}  // namespace orvane
