// ProcessorComponentCallbacks - the application's work of a processor; runs on the processor thread or a worker
// pool thread.
#pragma once

#include <atomic>

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class ProcessorArmingCollection;
class ProcessorComponent;

/// Applications derive from it. The processor holds one reference; the back pointer holds none.
class ProcessorComponentCallbacks : public common::ReferenceObject {
 public:
  ProcessorComponentCallbacks();
  ~ProcessorComponentCallbacks() override;

  /// Each time the processor is registered with its manager, on the registering thread.
  virtual void initialize();
  /// The work: triggers holds the conditions that fired; time and time debt in microseconds of
  /// the processor clock. Must not pause or shut down the processor manager.
  virtual void execute(ProcessorArmingCollection* triggers, double time, double timeDebt);

  void setProcessorComponent(ProcessorComponent* processor) { m_processor = processor; }
  ProcessorComponent* getProcessorComponent() const { return m_processor; }

 private:
  std::atomic<ProcessorComponent*> m_processor{nullptr};
};

}  // namespace engine
}  // namespace orvane
