// ComponentBench - a live component's setter raising an update flag into a manager that applies it at once.
#include <benchmark/benchmark.h>

#include <mutex>

#include "Engine/World/Component.h"
#include "Engine/World/ComponentManager.h"

namespace {

using orvane::engine::Component;
using orvane::engine::ComponentManager;

class ValueComponent : public Component {
 public:
  ValueComponent() : Component("value", TYPE_PROCESSOR) {}
  void setValue(int value) {
    // Lock: update lock.
    std::lock_guard<std::mutex> updateLock(getUpdateLock());
    m_value = value;
    setUpdateFlag(0);
  }
  int getApplied() const { return m_applied; }

 protected:
  void updateImpl(const UpdateFlags& flags) override {
    if (flags.test(0)) m_applied = m_value;
  }

 private:
  int m_value = 0;
  int m_applied = 0;
};

// A manager without a thread of its own: applies on the setter's thread, inside the setter.
class ImmediateManager : public ComponentManager {
 public:
  void updateComponent(Component* component) override { component->updateImmediately(); }
};

void BM_ComponentSetterIntoImmediateManager(benchmark::State& state) {
  ImmediateManager manager;
  auto* component = new ValueComponent;
  component->setManager(&manager);
  component->setLive(true);
  int value = 0;
  for (auto _ : state) {
    component->setValue(++value);
    benchmark::DoNotOptimize(component->getApplied());
  }
  state.SetItemsProcessed(state.iterations());
  component->removeReference();
}
BENCHMARK(BM_ComponentSetterIntoImmediateManager);

}  // namespace
