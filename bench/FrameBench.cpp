// FrameBench - one explicit-mode frame over a world of many objects, with the allocations a steady-state frame makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"

// Every allocation of the process goes through these, so that a frame's allocations can be counted.
// They are malloc and free underneath, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using orvane::engine::AudioManager;
using orvane::engine::CameraComponent;
using orvane::engine::RenderBuffer;
using orvane::engine::RenderComponent;
using orvane::engine::Renderer;
using orvane::engine::RenderManager;
using orvane::engine::RenderTechnique;
using orvane::engine::WorldManager;
using orvane::engine::WorldObject;

/// An explicit world with a window camera and objects, each holding a render component and half of
/// them a child.
class FrameWorld {
 public:
  explicit FrameWorld(int objects)
      : m_world(std::make_unique<WorldManager>("FrameBench", Renderer::RENDER_IMPL_NULL, false,
                                               AudioManager::IMPLEMENTATION_NONE)) {
    RenderManager* manager = m_world->getRenderManager();
    CameraComponent* camera = manager->createCameraComponent("Camera", 1.0f, 0.1f, 100.0f);
    RenderBuffer* window = manager->createRenderBuffer("Window", RenderBuffer::BUFFER_TYPE_WINDOW, 640, 480);
    camera->setRenderBuffer(window);
    window->removeReference();
    add(new WorldObject("Viewer"), camera);
    for (int i = 0; i < objects; ++i) {
      auto* object = new WorldObject("Object");
      if (i % 2) {
        auto* child = new WorldObject("Child");
        object->addChild(child);
        child->removeReference();
      }
      add(object, manager->createRenderComponent("Shape", RenderTechnique::TYPE_DEFAULT, true));
    }
  }
  ~FrameWorld() {
    m_world.reset();
    for (WorldObject* object : m_objects) object->removeReference();
  }

  void frame() { m_world->executeFrame(); }

 private:
  void add(WorldObject* object, orvane::engine::Component* component) {
    object->addComponent(component);
    component->removeReference();
    m_world->addWorldObject(object);
    m_objects.push_back(object);
  }

  std::unique_ptr<WorldManager> m_world;
  std::vector<WorldObject*> m_objects;
};

void BM_ExplicitFrame(benchmark::State& state) {
  FrameWorld world(static_cast<int>(state.range(0)));
  // The first frames register and bring everything up to date; from then on nothing changes.
  for (int i = 0; i < 3; ++i) world.frame();
  const long before = g_allocations;
  for (auto _ : state) world.frame();
  const long allocations = g_allocations - before;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ExplicitFrame)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
