// StepCallbacks - application hooks around every step of a dynamics system; called on the physics thread.
#pragma once

#include <atomic>

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// The base does nothing but remember that it was initialised.
class StepCallbacks : public common::ReferenceObject {
 public:
  StepCallbacks() = default;
  ~StepCallbacks() override;

  /// Once, at the first element update after the callbacks were added.
  virtual void initialize() { m_initialized = true; }
  virtual void preStep(float seconds) {}
  virtual void postStep(float seconds) {}

  bool isInitialized() const { return m_initialized; }

 private:
  std::atomic<bool> m_initialized{false};
};

}  // namespace engine
}  // namespace orvane
