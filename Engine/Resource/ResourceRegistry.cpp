// ResourceRegistry - shared resources by group and name.
#include "Engine/Resource/ResourceRegistry.h"

namespace orvane {
namespace engine {

ResourceRegistry::~ResourceRegistry() { removeAllSharedResources(); }

common::ReferenceObject* ResourceRegistry::getSharedResource(const char* name, const char* group) const {
  // Lock: the registry.
  std::lock_guard<const common::Mutex> lock(*this);
  auto groupIt = m_groups.find(group ? group : "");
  if (groupIt == m_groups.end()) return nullptr;
  auto it = groupIt->second->find(name ? name : "");
  return it == groupIt->second->end() ? nullptr : it->second;
}

void ResourceRegistry::addSharedResource(const char* name, common::ReferenceObject* resource, const char* group) {
  // Lock: the registry.
  std::lock_guard<const common::Mutex> lock(*this);
  if (!resource) return;
  std::unique_ptr<Group>& entries = m_groups[group ? group : ""];
  if (!entries) entries = std::make_unique<Group>();
  if (entries->emplace(name ? name : "", resource).second) resource->addReference();
}

void ResourceRegistry::removeSharedResource(const char* name, const char* group) {
  // Lock: the registry.
  std::lock_guard<const common::Mutex> lock(*this);
  auto groupIt = m_groups.find(group ? group : "");
  if (groupIt == m_groups.end()) return;
  Group& entries = *groupIt->second;
  auto it = entries.find(name ? name : "");
  if (it == entries.end()) return;
  common::ReferenceObject* resource = it->second;
  entries.erase(it);
  if (entries.empty()) m_groups.erase(groupIt);
  resource->removeReference();
}

void ResourceRegistry::removeAllSharedResources() {
  // Lock: the registry. References are dropped after the tables are emptied, so a resource
  // whose destructor reaches the registry finds it consistent.
  std::lock_guard<const common::Mutex> lock(*this);
  auto groups = std::move(m_groups);
  m_groups.clear();
  for (auto& group : groups)
    for (auto& entry : *group.second) entry.second->removeReference();
}

}  // namespace engine
}  // namespace orvane
