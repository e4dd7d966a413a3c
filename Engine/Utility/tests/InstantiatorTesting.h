// InstantiatorTesting - fixture of the instantiator tests: an explicit world without a renderer on a test dynamics
// system, a real stylus selector fed by a dispatcher of the test's own, and details with their icons; test thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Collision/tests/CollisionTestDoubles.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/StylusMoveEvent.h"
#include "Engine/Event/tests/EventTestDoubles.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/Utility/StylusSelector.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector4.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace engine {

/// The selector's selection callbacks are a plain policy (m_policy); the stylus is moved by the test alone.
class InstantiatorWorldTest : public ::testing::Test {
 protected:
  using Transform = common::Transform;
  using Vector3 = common::Vector3;
  using Vector4 = common::Vector4;

  void SetUp() override {
    m_log = std::make_unique<orvane::testing::LogCapture>();
    m_collision = std::make_unique<orvane::testing::CollisionWorld>();
    m_collision->manager()->setDefaultDynamicsSystem(m_collision->system.get());
    m_listener = orvane::testing::Ref<EventListener>(new EventListener);
    m_dispatcher.initialize();
    m_dispatcher.addSubscriber(m_listener.get(), EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
    m_dispatcher.update();
    m_selector = orvane::testing::Ref<StylusSelector>(
        new StylusSelector(m_listener.get(), nullptr, Vector4(0, 0, 1, 0.3f), Vector4(1, 1, 1, 1)));
    // The test moves the stylus itself.
    stylus()->setTransformUpdateEnabled(false);
    m_policy = orvane::testing::Ref<SelectionCallbacks>(new SelectionCallbacks);
    m_selector->setSelectionCallbacks(m_policy.get());
  }
  void TearDown() override {
    m_policy = orvane::testing::Ref<SelectionCallbacks>();
    m_selector = orvane::testing::Ref<StylusSelector>();
    m_dispatcher.shutdown();
    m_listener = orvane::testing::Ref<EventListener>();
    m_details.clear();
    m_owned.clear();
    m_collision.reset();
    m_log.reset();
  }

  WorldManager* world() const { return m_collision->world.get(); }
  Stylus* stylus() const { return world()->getInputManager()->getStylus(); }
  void settle() { world()->executeFrame(); }

  /// The stylus's visualisation and the selector's stylus pose both at the pose.
  void moveStylus(const Transform& pose) {
    StylusVisualizationObject* visualization = stylus()->getVisualizationObject();
    visualization->lockTransform();
    visualization->setTransform(pose);
    visualization->unlockTransform();
    settle();
    m_dispatcher.post(new StylusMoveEvent(pose.getPosition(), pose.getOrientation()));
    m_dispatcher.update();
    settle();
  }

  /// A detail: the root of a box, whose first child draws it; and an icon whose first child is its model.
  struct Item {
    WorldObject* icon;
    WorldObject* model;
    WorldObject* detail;
  };
  Item makeItem(const char* name) {
    auto* box = new RenderBox(name, Vector3(0.1f, 0.1f, 0.1f), Vector4(1, 0, 0, 1), false);
    m_details.emplace_back(box);
    auto* icon = new WorldObject(std::string(name) + "Icon");
    auto* model = new WorldObject(std::string(name) + "Model");
    icon->addChild(model);
    model->removeReference();
    m_owned.emplace_back(icon);
    return {icon, model, box->getWorldObject()};
  }
  /// The root added last to the world.
  WorldObject* lastRoot() const { return world()->getWorldObject(static_cast<int>(world()->getNumWorldObjects() - 1)); }

  std::unique_ptr<orvane::testing::LogCapture> m_log;
  std::unique_ptr<orvane::testing::CollisionWorld> m_collision;
  orvane::testing::TestDispatcher m_dispatcher;
  orvane::testing::Ref<EventListener> m_listener;
  orvane::testing::Ref<StylusSelector> m_selector;
  orvane::testing::Ref<SelectionCallbacks> m_policy;
  std::vector<orvane::testing::Ref<RenderBox>> m_details;
  std::vector<orvane::testing::Ref<WorldObject>> m_owned;
};

}  // namespace engine
}  // namespace orvane
