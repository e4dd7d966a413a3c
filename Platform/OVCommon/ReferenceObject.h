// ReferenceObject - intrusive reference count and own lock of nearly every engine object; any thread.
#pragma once

#include <atomic>

#include "OVCommon/Lockable.h"
#include "OVCommon/Mutex.h"

namespace orvane {
namespace common {

/// Starts with one reference, held by its creator; the last removeReference deletes it.
/// Copies start with a count of one of their own.
class ReferenceObject : public Lockable<ReferenceObject>, public virtual Mutex {
 public:
  ReferenceObject() = default;
  ReferenceObject(const ReferenceObject& other) : Mutex(other) {}
  ReferenceObject& operator=(const ReferenceObject&) { return *this; }
  virtual ~ReferenceObject();

  virtual void addReference() const;
  /// Drops one reference and deletes the object when it was the last.
  virtual void removeReference() const;
  virtual int getReferenceCount() const;

 private:
  mutable std::atomic<int> m_referenceCount{1};
};

}  // namespace common
}  // namespace orvane
