// RenderCoordinateAxes - three arrows along +X, +Y and +Z; the render thread.
#include "Engine/Utility/RenderCoordinateAxes.h"

#include "Engine/Utility/RenderArrow.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"

namespace orvane {
namespace engine {

using common::Vector3;
using common::Vector4;

namespace {
/// A fresh transform turned a quarter turn about axis.
common::Transform quarterTurn(const Vector3& axis) {
  common::Transform transform;
  transform.setOrientation(common::Quaternion::FromAngleAxis(common::Radian(common::Math::HALF_PI), axis));
  return transform;
}
}  // namespace

// The base gets the X colour as the shape colour. Each arrow is created with one reference that
// this object owns until the destructor, whether or not the arrow is attached to the root.
RenderCoordinateAxes::RenderCoordinateAxes(const char* name, float height, float radius, Vector4 xColor, Vector4 yColor,
                                           Vector4 zColor, bool blend)
    : RenderShape(name, TYPE_COORDINATE_AXES, xColor, blend),
      m_colors{xColor, yColor, zColor},
      m_height(height),
      m_radius(radius),
      m_arrows{new RenderArrow(subName(":X-Axis").c_str(), height, radius, xColor, blend),
               new RenderArrow(subName(":Y-Axis").c_str(), height, radius, yColor, blend),
               new RenderArrow(subName(":Z-Axis").c_str(), height, radius, zColor, blend)} {
  // The arrows are built along +Y.
  m_arrows[AXIS_X]->getWorldObject()->setTransform(quarterTurn(Vector3::NEGATIVE_UNIT_Z));
  // By the right-hand rule, a quarter turn about -Z carries +Y to +X, and one about +X carries +Y
  // to +Z. The Y arrow needs no turn.
  m_arrows[AXIS_Z]->getWorldObject()->setTransform(quarterTurn(Vector3::UNIT_X));
  // m_enabled starts as false, so this first call takes the attaching branch and leaves the axes
  // enabled.
  toggle();
}

RenderCoordinateAxes::~RenderCoordinateAxes() {
  // Drops the references taken in the constructor, which toggling never gives up.
  for (RenderArrow* arrow : m_arrows) arrow->removeReference();
}

void RenderCoordinateAxes::setColor(const Vector4& color) {
  RenderShape::setColor(color);
  // Colours are stored as well as passed on, so getAxisColor agrees with what the arrows were
  // given.
  for (int axis = 0; axis < NUM_AXES; ++axis) {
    m_colors[axis] = color;
    m_arrows[axis]->setColor(color);
  }
}

void RenderCoordinateAxes::setAxisColor(const Vector4& color, Axis axis) {
  // AXIS_NONE is -1 and NUM_AXES is 3. Both would index outside the arrays.
  if (axis < AXIS_X || axis >= NUM_AXES) return;
  if (axis == AXIS_X) RenderShape::setColor(color);
  m_colors[axis] = color;
  m_arrows[axis]->setColor(color);
}

const Vector4& RenderCoordinateAxes::getAxisColor(Axis axis) const {
  return axis == AXIS_Y || axis == AXIS_Z ? m_colors[axis] : m_colors[AXIS_X];
}

void RenderCoordinateAxes::setAxesHeight(float height) {
  // Walks m_arrows and not the root's children, so arrows that are toggled off are resized too and
  // come back with the right size.
  for (RenderArrow* arrow : m_arrows) arrow->setHeight(height);
  m_height = height;
}

void RenderCoordinateAxes::setAxesRadius(float radius) {
  for (RenderArrow* arrow : m_arrows) arrow->setRadius(radius);
  m_radius = radius;
}

void RenderCoordinateAxes::toggle() {
  for (RenderArrow* arrow : m_arrows) {
    // The flag is flipped only after the loop, so the three arrows all take the same branch.
    if (m_enabled) {
      getWorldObject()->removeChild(arrow->getWorldObject());
    } else {
      getWorldObject()->addChild(arrow->getWorldObject());
    }
  }
  m_enabled = !m_enabled;
}

}  // namespace engine
}  // namespace orvane
