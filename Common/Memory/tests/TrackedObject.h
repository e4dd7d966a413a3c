// TrackedObject - test element that counts its own destruction; any thread.
#pragma once

#include <atomic>

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace testing {

class TrackedObject : public common::ReferenceObject {
 public:
  explicit TrackedObject(std::atomic<int>* deaths) : m_deaths(deaths) {}
  ~TrackedObject() override { ++*m_deaths; }

 private:
  std::atomic<int>* m_deaths;
};

}  // namespace testing
}  // namespace orvane
