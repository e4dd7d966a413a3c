// ShapeTesting - helpers of the render-shape tests: an explicit-mode world and readers of the element tree; test
// thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Render/Appearance.h"
#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/Utility/RenderShape.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Vector2.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"
#include "OVCommon/testing/LogCapture.h"

namespace orvane {
namespace testing {

/// A world on the back end that builds the element tree without GL, made the default one for the
/// shapes, and a fresh log.
class ShapeWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_log = std::make_unique<LogCapture>();
    m_world = std::make_unique<engine::WorldManager>("ShapeWorld", engine::Renderer::RENDER_IMPL_NULL, false,
                                                     engine::AudioManager::IMPLEMENTATION_NONE);
  }
  void TearDown() override {
    m_world.reset();
    m_log.reset();
  }

  std::unique_ptr<LogCapture> m_log;
  std::unique_ptr<engine::WorldManager> m_world;
};

/// The position array (the first array) of a geometry, element by element.
inline std::vector<common::Vector3> readVector3s(const engine::Geometry* geometry, unsigned int arrayIndex) {
  std::vector<common::Vector3> values;
  const engine::AttributeArray* array = geometry->getVertexBuffer()->getAttributeArray(arrayIndex);
  for (unsigned int i = 0; i < array->getNumElements(); ++i) {
    common::Vector3 value;
    array->get(i, value);
    values.push_back(value);
  }
  return values;
}

inline std::vector<common::Vector2> readVector2s(const engine::Geometry* geometry, unsigned int arrayIndex) {
  std::vector<common::Vector2> values;
  const engine::AttributeArray* array = geometry->getVertexBuffer()->getAttributeArray(arrayIndex);
  for (unsigned int i = 0; i < array->getNumElements(); ++i) {
    common::Vector2 value;
    array->get(i, value);
    values.push_back(value);
  }
  return values;
}

/// The geometry at index of the shape's only geometry set.
inline engine::Geometry* shapeGeometry(const engine::RenderShape& shape, unsigned int index) {
  return shape.getRenderComponent()->getGeometrySet(0)->getGeometry(index);
}

/// The geometry object of a shape that builds geometry: the root's only child.
inline engine::WorldObject* geometryObject(const engine::RenderShape& shape) {
  return shape.getWorldObject()->getChild(0);
}

inline void expectNear(const common::Vector3& actual, const common::Vector3& expected, const std::string& what,
                       float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace testing
}  // namespace orvane
