// FrameBench - one explicit-mode frame over a world of many objects, with the allocations a steady-state frame makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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
  /// Moves every stride-th object a little, as an application thread does between frames.
  void move(float step, int stride) {
    for (size_t i = 0; i < m_objects.size(); i += static_cast<size_t>(stride)) {
      WorldObject* object = m_objects[i];
      object->lockTransform();
      orvane::common::Transform transform = object->getTransform();
      transform.translate(orvane::common::Vector3(step, 0.0f, 0.0f));
      object->setTransform(transform);
      object->unlockTransform();
    }
  }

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

/// Objects a world of the given number of roots holds: half of the roots have a child.
double objectsOf(const benchmark::State& state) { return static_cast<double>(state.range(0)) * 1.5; }

/// Seconds an object, in nanoseconds: the rate's inverse of objects walked (in billions).
benchmark::Counter nsPerObject(const benchmark::State& state) {
  return benchmark::Counter(static_cast<double>(state.iterations()) * objectsOf(state) / 1e9,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// One explicit frame a round; before each, every stride-th root moves (none for stride 0).
void runFrames(benchmark::State& state, int stride) {
  FrameWorld world(static_cast<int>(state.range(0)));
  // The first frames register and bring everything up to date.
  for (int i = 0; i < 3; ++i) world.frame();
  const long before = g_allocations;
  float step = 0.001f;
  for (auto _ : state) {
    if (stride) {
      state.PauseTiming();
      world.move(step = -step, stride);
      state.ResumeTiming();
    }
    world.frame();
  }
  const long allocations = g_allocations - before;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["ns/object"] = nsPerObject(state);
}

void BM_ExplicitFrame(benchmark::State& state) { runFrames(state, 0); }
/// One root in a hundred moves: the walk looks at every root and recomputes the few.
void BM_ExplicitFrameFewMoving(benchmark::State& state) { runFrames(state, 100); }
void BM_ExplicitFrameMoving(benchmark::State& state) { runFrames(state, 1); }

/// The plain side: a node per object, each allocated on its own as the engine's are, with a local
/// and a world transform; a walk composes parent world × local for every node, every frame.
struct PlainNode {
  orvane::common::Transform local;
  orvane::common::Transform world;
  std::vector<PlainNode*> children;
};

class PlainWorld {
 public:
  explicit PlainWorld(long roots) {
    for (long i = 0; i < roots; ++i) {
      m_nodes.push_back(std::make_unique<PlainNode>());
      m_roots.push_back(m_nodes.back().get());
      if (i % 2) {
        m_nodes.push_back(std::make_unique<PlainNode>());
        m_roots.back()->children.push_back(m_nodes.back().get());
      }
    }
  }
  void walk() {
    for (PlainNode* root : m_roots) {
      root->world = orvane::common::Transform::IDENTITY * root->local;
      for (PlainNode* child : root->children) child->world = root->world * child->local;
    }
    benchmark::ClobberMemory();
  }

 private:
  std::vector<std::unique_ptr<PlainNode>> m_nodes;
  std::vector<PlainNode*> m_roots;
};

void BM_PlainTransformWalk(benchmark::State& state) {
  PlainWorld world(state.range(0));
  for (auto _ : state) world.walk();
  state.counters["ns/object"] = nsPerObject(state);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

/// Seconds of one call of step, the median of count calls, each after an untimed prepare.
template <class Prepare, class Step>
double medianSeconds(int count, Prepare prepare, Step step) {
  std::vector<double> seconds;
  for (int i = 0; i < count; ++i) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    step();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return median(seconds);
}

/// Engine frames with every object moved before each, and plain walks of as many nodes, in
/// alternating rounds of fixed counts after a warm-up, so that both meet the same machine load;
/// the figures are medians over the rounds.
void BM_MovingFrameVersusPlain(benchmark::State& state) {
  constexpr int ROUNDS = 7;
  constexpr int FRAMES = 15;
  FrameWorld engine(static_cast<int>(state.range(0)));
  PlainWorld plain(state.range(0));
  float step = 0.001f;
  auto move = [&] { engine.move(step = -step, 1); };
  auto frame = [&] { engine.frame(); };
  auto walk = [&] { plain.walk(); };
  for (int i = 0; i < 3; ++i) {
    move();
    frame();
    walk();
  }
  std::vector<double> engineNs, plainNs, ratios;
  const double objects = objectsOf(state);
  for (auto _ : state) {
    for (int round = 0; round < ROUNDS; ++round) {
      engineNs.push_back(medianSeconds(FRAMES, move, frame) * 1e9 / objects);
      plainNs.push_back(medianSeconds(
                            FRAMES, [] {}, walk) *
                        1e9 / objects);
      ratios.push_back(engineNs.back() / plainNs.back());
    }
  }
  state.counters["engine_ns/object"] = median(engineNs);
  state.counters["plain_ns/object"] = median(plainNs);
  state.counters["engine/plain"] = median(ratios);
}

BENCHMARK(BM_ExplicitFrame)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplicitFrameFewMoving)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplicitFrameMoving)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovingFrameVersusPlain)->Arg(1000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTransformWalk)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
