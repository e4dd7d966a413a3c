// DynamicsShapeOgreTest - render shapes with collision and physics in a threaded OGRE world: boxes falling onto thin
// floors and coming to rest on them; test thread, render thread and physics thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/LogCapture.h"

using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::Transform;
using common::Vector3;
using common::Vector4;
using Motion = CollisionComponent;

class DynamicsShapeOgreTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    s_fixture = new orvane::testing::OgreTestWorld("DynamicsShapeOgreTest");
    s_world = s_fixture->world();
  }
  static void TearDownTestSuite() {
    delete s_fixture;
    s_fixture = nullptr;
    s_world = nullptr;
  }

  void SetUp() override {
    if (!s_world) GTEST_SKIP() << "OGRE needs an X display (run under scripts/with-xvfb)";
    m_log = std::make_unique<orvane::testing::LogCapture>();
  }
  void TearDown() override {
    for (auto& shape : m_shapes) s_world->removeWorldObject(shape->getWorldObject());
    m_shapes.clear();
    m_log.reset();
  }

  /// A box of the given dimensions with its dynamics components, its root at position; not in the world yet.
  RenderBox* makeBox(const char* name, const Vector3& dimensions, const Vector3& position) {
    m_shapes.emplace_back(new RenderBox(name, dimensions, Vector4(1, 1, 1, 1), false));
    RenderBox* box = m_shapes.back().get();
    box->addDynamicsComponents(true);
    box->getWorldObject()->setTransform(Transform(position));
    return box;
  }
  /// Where the box is drawn: its geometry object's world position as the render thread last computed it.
  static float drawnHeightOf(RenderBox* box) {
    WorldObject* geometry = box->getWorldObject()->getChild(0);
    geometry->lockTransform();
    const float y = geometry->getCachedWorldTransform().getPosition().y;
    geometry->unlockTransform();
    return y;
  }

  static orvane::testing::OgreTestWorld* s_fixture;
  static WorldManager* s_world;
  std::unique_ptr<orvane::testing::LogCapture> m_log;
  std::vector<Ref<RenderBox>> m_shapes;
};

orvane::testing::OgreTestWorld* DynamicsShapeOgreTest::s_fixture = nullptr;
WorldManager* DynamicsShapeOgreTest::s_world = nullptr;

TEST_F(DynamicsShapeOgreTest, BoxesFallOntoThinFloorsAndRestOnTheirTop) {
  // Side by side, each over a floor of its own, 30 cm above it. Motion types given before the roots
  // enter the world, or once the physics thread has taken the shapes in as kinematic bodies.
  const struct {
    float size;
    float thickness;
    bool motionLater;
  } rows[] = {
      {0.1f, 0.05f, false}, {0.1f, 0.05f, true}, {1.0f, 0.05f, true},
      {0.02f, 0.01f, true}, {0.1f, 1.0f, false}, {0.5f, 0.1f, true},
  };
  std::vector<RenderBox*> boxes;
  std::vector<RenderBox*> floors;
  float x = 0;
  for (const auto& row : rows) {
    floors.push_back(makeBox("Floor", Vector3(2 * row.size + 0.1f, row.thickness, 2 * row.size + 0.1f),
                             Vector3(x, -row.thickness / 2, 0)));
    boxes.push_back(makeBox("Box", Vector3(row.size, row.size, row.size), Vector3(x, row.size / 2 + 0.3f, 0)));
    x += 2 * row.size + 1.0f;
  }
  auto giveMotionTypes = [&](bool later) {
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (rows[i].motionLater != later) continue;
      floors[i]->getCollisionComponent()->setMotionType(Motion::MOTION_TYPE_STATIC);
      boxes[i]->getCollisionComponent()->setMotionType(Motion::MOTION_TYPE_DYNAMIC);
    }
  };
  giveMotionTypes(false);
  for (auto& shape : m_shapes) s_world->addWorldObject(shape->getWorldObject());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a dozen physics steps
  giveMotionTypes(true);

  auto atRest = [&](size_t i) {
    return std::fabs(drawnHeightOf(boxes[i]) - rows[i].size / 2) <= 0.005f * rows[i].size;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool allAtRest = false;
  while (!allAtRest && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    allAtRest = true;
    for (size_t i = 0; i < boxes.size(); ++i) allAtRest &= atRest(i);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // and staying there
  for (size_t i = 0; i < boxes.size(); ++i) {
    char label[128];
    std::snprintf(label, sizeof label, "a %g m box over a floor %g m thick, motion types given %s", rows[i].size,
                  rows[i].thickness, rows[i].motionLater ? "in the world" : "before");
    SCOPED_TRACE(label);
    EXPECT_NEAR(drawnHeightOf(boxes[i]), rows[i].size / 2, 0.005f * rows[i].size) << "half its size above the top";
    EXPECT_NEAR(drawnHeightOf(floors[i]), -rows[i].thickness / 2, 1e-6f) << "the floor stays";
  }
}

}  // namespace
}  // namespace engine
}  // namespace orvane
