// ConeStylus - a thin translucent cone as the stylus's visualisation; built on the set-up thread, resized on the
// render thread.
#include "Engine/Utility/ConeStylus.h"

#include "Engine/Utility/RenderCone.h"
#include "Engine/Utility/StylusShapeBuilder.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

using common::Quaternion;
using common::Transform;
using common::Vector3;

ConeStylus::ConeStylus(bool physical, float length, float tipSize)
    : StylusVisualizationObject("Infinite-length stylus", physical, 1.0f, 1.0f) {
  auto* cone = new RenderCone("StylusCone", 1.0f, 1.0f, common::Vector4(0.094f, 0.455f, 0.804f, 0.2f), true);
  StylusShapeBuilder::setAdditiveBlend(cone->getRenderPass());
  StylusShapeBuilder::makeSelectorPart(*cone, physical, false);
  StylusShapeBuilder::adopt(*this, cone, Transform());
  setDimensions(length, tipSize);
}

void ConeStylus::setDimensions(float length, float tipSize) {
  StylusVisualizationObject::setDimensions(length, tipSize);
  // The unit cone stands on +Y; turned onto -Z its apex (local +Y) comes to the origin.
  const Quaternion toMinusZ = Quaternion::FromAngleAxis(common::Radian(common::Math::HALF_PI), Vector3::UNIT_X);
  if (getNumChildren() > 0)
    StylusShapeBuilder::place(
        *getChild(0), Transform(Vector3(0.0f, 0.0f, -length / 2.0f), Vector3(tipSize, length, tipSize), toMinusZ));
  setHotSpot(Vector3(0.0f, 0.0f, length));
}

}  // namespace engine
}  // namespace orvane
