// RenderTesting - small helpers shared by the rendering tests and benchmarks; test threads.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "Engine/Render/RenderUpdater.h"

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
