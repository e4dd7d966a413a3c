// ResourceRegistry - the world's shared reference-counted resources by group and name; any thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "OVCommon/Lockable.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// Holds one reference on every stored object. Every operation takes the registry's own
/// recursive lock; a lookup followed by an add is made atomic by holding getLockedPtr across both.
class ResourceRegistry : public common::Lockable<ResourceRegistry>, public common::Mutex {
 public:
  ResourceRegistry() = default;
  ResourceRegistry(const ResourceRegistry&) = delete;
  ResourceRegistry& operator=(const ResourceRegistry&) = delete;
  ~ResourceRegistry() override;

  /// The object stored under (group, name), or null; no reference is added.
  common::ReferenceObject* getSharedResource(const char* name, const char* group) const;
  /// Stores the object (taking a reference) unless the name is taken in the group.
  void addSharedResource(const char* name, common::ReferenceObject* resource, const char* group);
  /// Drops the stored object's reference; an emptied group is deleted.
  void removeSharedResource(const char* name, const char* group);
  void removeAllSharedResources();

 private:
  using Group = std::map<std::string, common::ReferenceObject*>;
  std::map<std::string, std::unique_ptr<Group>> m_groups;
};

}  // namespace engine
}  // namespace orvane
