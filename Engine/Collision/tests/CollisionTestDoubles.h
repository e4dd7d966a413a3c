// CollisionTestDoubles - a dynamics system of the tests' own with scripted hits, its collidables and constraint
// systems, an explicit-mode world and the test helpers; test threads.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Collision/Collidable.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/ConstraintSystem.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Collision/PickInfo.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Error.h"

namespace orvane {
namespace testing {

/// Records its updates and commits; opens the protected links for the tests.
class TestCollidable : public engine::Collidable {
 public:
  using Collidable::Collidable;
  using Collidable::getUpdateFlags;
  using Collidable::setCollisionComponent;

  // Collidable
  void commit() override { ++commits; }

  std::atomic<int> updates{0};
  std::atomic<int> commits{0};
  UpdateFlags lastFlags;

 protected:
  // ComponentElement
  void updateImpl(const UpdateFlags& flags) override {
    lastFlags = flags;
    ++updates;
  }
};

class TestConstraintSystem : public engine::ConstraintSystem {
 public:
  using ConstraintSystem::ConstraintSystem;
  // ConstraintSystem
  engine::MotionConstraint* createConstraint(const char*, engine::PhysicsComponent&,
                                             engine::PhysicsComponent&) override {
    return nullptr;
  }
  void commit() override {}
};

/// The arguments of the last ray query.
struct RayQuery {
  common::Vector3 origin, direction;
  float length = 0;
  engine::CollisionComponent::FilterInfo filter{0, 0};
  bool geometryPick = false, sort = false;
  int calls = 0;
};

/// Shape queries answer the hits scripted for each collidable: one hit per offset, at the pose's
/// position plus the offset.
class TestDynamicsSystem : public engine::DynamicsSystem {
 public:
  explicit TestDynamicsSystem(const char* name = "TestDynamicsSystem") : DynamicsSystem(name, nullptr, nullptr) {}

  using DynamicsSystem::getUpdateFlags;
  using DynamicsSystem::pickAllWorld;
  using DynamicsSystem::simulationStep;

  // DynamicsSystem
  engine::Collidable* createCollidable(const char* name, engine::CollisionShape* shape,
                                       engine::CollisionComponent* component,
                                       engine::PhysicsComponent* physics) override {
    ++collidablesCreated;
    return new TestCollidable(name, shape, *this, component, physics);
  }
  engine::PickInfo* pickAllWorld(engine::Collidable& collidable, const common::Transform& pose, bool geometryPick,
                                 bool sort) override {
    std::lock_guard<std::mutex> lock(m_scriptLock);
    queried.push_back(&collidable);
    queriedContained.push_back(contains(&collidable));
    auto found = m_hits.find(collidable.getCollisionComponent());
    if (found == m_hits.end()) return nullptr;
    auto* info = new engine::PickInfo(geometryPick);
    for (const common::Vector3& offset : found->second) {
      auto* hit = new engine::PickDetails(this, 0.0f, collidable.getCollisionComponent(), 0, 0);
      hit->setIntersectionPoint(pose.getPosition() + offset);
      info->addPickDetails(hit);
      hit->removeReference();
    }
    return info;
  }
  engine::PickInfo* pickAllWorldRay(const common::Vector3& origin, const common::Vector3& direction, float maxDistance,
                                    const engine::CollisionComponent::FilterInfo& filter, bool geometryPick,
                                    bool sort) override {
    ray.origin = origin;
    ray.direction = direction;
    ray.length = maxDistance;
    ray.filter = filter;
    ray.geometryPick = geometryPick;
    ray.sort = sort;
    ++ray.calls;
    return new engine::PickInfo(geometryPick);
  }
  void debugDraw() override {}

  /// Each shape query on component's collidable answers one hit per offset.
  void scriptHits(engine::CollisionComponent* component, std::vector<common::Vector3> offsets) {
    std::lock_guard<std::mutex> lock(m_scriptLock);
    m_hits[component] = std::move(offsets);
  }

  std::atomic<int> steps{0};
  std::atomic<int> collidablesCreated{0};
  std::atomic<int> constraintSystemsCreated{0};
  std::vector<engine::Collidable*> queried;
  std::vector<bool> queriedContained;
  RayQuery ray;

 protected:
  void simulationStep(float seconds, HeldComponents& held) override { ++steps; }
  engine::ConstraintSystem* createConstraintSystem() override {
    ++constraintSystemsCreated;
    return new TestConstraintSystem(this);
  }

 private:
  std::mutex m_scriptLock;
  std::map<engine::CollisionComponent*, std::vector<common::Vector3>> m_hits;
};

/// Opens the collision manager's map of systems.
struct SystemMapAccess : engine::CollisionManager {
  static common::Map<std::string, engine::DynamicsSystem*>& of(engine::CollisionManager& manager) {
    return (manager.*(&SystemMapAccess::getDynamicsSystems))();
  }
};

/// An explicit-mode world whose collision manager holds a test system under "TestDynamicsSystem".
class CollisionWorld {
 public:
  CollisionWorld()
      : world(std::make_unique<engine::WorldManager>("CollisionTest", engine::Renderer::RENDER_IMPL_NULL, false,
                                                     engine::AudioManager::IMPLEMENTATION_NONE)),
        system(new TestDynamicsSystem) {
    auto& map = SystemMapAccess::of(*manager());
    auto locked = common::Map<std::string, engine::DynamicsSystem*>::getLockedPtr(&map);
    map.insert("TestDynamicsSystem", system.get());
  }
  engine::CollisionManager* manager() const { return world->getCollisionManager(); }
  /// A new collision component on the test system, one reference for the caller.
  engine::CollisionComponent* component(const char* name) const { return manager()->createComponent(name, *system); }
  static TestCollidable* collidableOf(const engine::CollisionComponent* component) {
    return static_cast<TestCollidable*>(component->getCollidable());
  }

  std::unique_ptr<engine::WorldManager> world;
  Ref<TestDynamicsSystem> system;
};

/// The debug configuration's failed checks are recorded instead of thrown while this lives.
class RecordedChecks {
 public:
  RecordedChecks() {
    m_previous =
        common::Error::setHandler([this](common::Error::CheckType, unsigned, const char*, int, const char* message) {
          messages.push_back(message);
          return false;
        });
  }
  ~RecordedChecks() { common::Error::setHandler(m_previous); }
  std::vector<std::string> messages;

 private:
  common::Error::Handler m_previous;
};

}  // namespace testing
}  // namespace orvane
