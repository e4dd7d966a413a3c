// FiniteLengthStylus - a beam ending in a 3D cursor as the stylus's visualisation; built on the set-up thread,
// resized on the render thread.
#include "Engine/Utility/FiniteLengthStylus.h"

#include <cstring>
#include <string>

#include "Engine/Collision/PickDetails.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Utility/RenderCone.h"
#include "Engine/Utility/RenderSphere.h"
#include "Engine/Utility/StylusShapeBuilder.h"
#include "OVCommon/Error.h"
#include "OVCommon/Math.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

using common::Math;
using common::Quaternion;
using common::Radian;
using common::Transform;
using common::Vector3;
using common::Vector4;

namespace {

// The build size: tip 1 and length 2.25 make the beam exactly 1 long.
constexpr float BUILD_LENGTH = 2.25f;
constexpr float BUILD_TIP = 1.0f;
constexpr float BUILD_BEAM = 1.0f;
constexpr float BUILD_CONE_LENGTH = 0.8f;
constexpr float BUILD_CONE_RADIUS = 0.06f;
constexpr float BUILD_CONE_GAP = 0.25f;
constexpr float BUILD_DOT_RADIUS = 0.1f;
constexpr unsigned int NUM_CONES = 6;
constexpr unsigned int BEAM_CONE = 1;
const Vector4 MARK_GREY(0.6f, 0.6f, 0.6f, 1.0f);

/// Where cone index sits at build size and how it is turned: cones 0 and 1 along -Z, 2 and 3
/// along +-X, 4 and 5 along +-Y, each pointing away from the sphere; cone 1 is the beam, its apex
/// at the stylus origin.
Transform conePlacement(unsigned int index, float height) {
  const Vector3 directions[] = {Vector3::NEGATIVE_UNIT_Z, Vector3::UNIT_X, Vector3::UNIT_Y};
  const Vector3& direction = directions[index / 2];
  float distance = index == BEAM_CONE ? height / 2.0f : height / 2.0f + BUILD_CONE_GAP + BUILD_TIP;
  const float halfPi = Math::HALF_PI;
  const float pi = Math::PI;
  float angle = index <= 3 ? -halfPi : index == 4 ? 0.0f : pi;
  if (index % 2 == 1) {
    distance = -distance;
    angle = -angle;
  }
  if (index == BEAM_CONE) distance = -distance;
  const Vector3& axis = index <= 1 ? Vector3::UNIT_X : Vector3::UNIT_Z;
  return Transform(direction * distance, Vector3::UNIT_SCALE, Quaternion::FromAngleAxis(Radian(angle), axis));
}

}  // namespace

FiniteLengthStylus::FiniteLengthStylus(bool physical, float length, float tipSize)
    : StylusVisualizationObject("Finite-length stylus", physical, BUILD_LENGTH, BUILD_TIP) {
  auto* tip = new WorldObject("Tip");
  auto* beam = new WorldObject("Beam");
  beam->setTransform(Transform());
  buildTip(*tip, physical);
  buildCones(*tip, *beam, physical);
  addChild(tip);
  addChild(beam);
  tip->removeReference();
  beam->removeReference();
  setDimensions(length, tipSize);
}

void FiniteLengthStylus::buildTip(WorldObject& tip, bool physical) {
  auto* sphere = new RenderSphere("StylusSphere", BUILD_TIP, Vector4(0.5f, 0.5f, 0.5f, 0.5f), true);
  StylusShapeBuilder::makeSelectorPart(*sphere, physical, false);
  StylusShapeBuilder::adopt(tip, sphere, Transform());

  // Draws no colour, only depth: what lies inside the outline is masked.
  auto* inner = new RenderSphere("StylusCircleInner", BUILD_TIP, Vector4::BLACK, true);
  if (RenderPass* pass = inner->getRenderPass()) {
    pass->setColorWriteEnabled(false);
    pass->setDepthWriteEnabled(true);
  }
  StylusShapeBuilder::adopt(tip, inner, Transform());

  // Its back faces only: a ring around the inner sphere.
  auto* outer = new RenderSphere("StylusCircleOuter", BUILD_TIP + BUILD_DOT_RADIUS, Vector4::BLACK, true);
  if (RenderPass* pass = outer->getRenderPass()) {
    pass->setCullMode(RenderPass::CULL_MODE_COUNTER_CLOCKWISE);
    pass->setEmissiveColor(MARK_GREY);
  }
  StylusShapeBuilder::adopt(tip, outer, Transform());

  // Always drawn on top, so the working point shows through whatever it is in.
  auto* dot = new RenderSphere("StylusDot", BUILD_DOT_RADIUS, Vector4::BLACK, true);
  if (RenderPass* pass = dot->getRenderPass()) {
    pass->setEmissiveColor(MARK_GREY);
    pass->setConstantDepthBias(1000000.0f);
    pass->setDepthCheckEnabled(false);
  }
  StylusShapeBuilder::adopt(tip, dot, Transform());
}

void FiniteLengthStylus::buildCones(WorldObject& tip, WorldObject& beam, bool physical) {
  for (unsigned int i = 0; i < NUM_CONES; ++i) {
    const float height = i == BEAM_CONE ? BUILD_BEAM : BUILD_CONE_LENGTH;
    const std::string name = "StylusCone" + std::to_string(i);
    auto* cone = new RenderCone(name.c_str(), height, BUILD_CONE_RADIUS, Vector4::RED, true);
    if (RenderPass* pass = cone->getRenderPass()) pass->setEmissiveColor(Vector4::RED);
    StylusShapeBuilder::makeSelectorPart(*cone, physical, false);
    StylusShapeBuilder::adopt(i == BEAM_CONE ? beam : tip, cone, conePlacement(i, height));
  }
}

void FiniteLengthStylus::setDimensions(float length, float tipSize) {
  StylusVisualizationObject::setDimensions(length, tipSize);
  setHotSpot(Vector3(0.0f, 0.0f, -length));
}

void FiniteLengthStylus::handleIntersection(PickDetails* details) {
  if (!details) return;
  if (computeBeamLength() > details->getDistance()) setVisualDimensions(details->getDistance(), getTipSize());
}

void FiniteLengthStylus::setVisualDimensions(float length, float tipSize) {
  StylusVisualizationObject::setVisualDimensions(length, tipSize);
  WorldObject* tip = findChild("Tip");
  WorldObject* beam = findChild("Beam");
  OV_CHECK(tip, common::Error::CHECK_TYPE_PRECONDITION, "FiniteLengthStylus, tip not found");
  OV_CHECK(beam, common::Error::CHECK_TYPE_PRECONDITION, "FiniteLengthStylus, beam not found");
  if (tip) StylusShapeBuilder::place(*tip, Transform(Vector3(0.0f, 0.0f, -length), Vector3(tipSize, tipSize, tipSize)));
  if (!beam || beam->getNumChildren() == 0) return;
  const float beamLength = computeVisualBeamLength();
  StylusShapeBuilder::place(*beam->getChild(0),
                            Transform(Vector3(0.0f, 0.0f, -beamLength / 2.0f), Vector3(tipSize, beamLength, tipSize),
                                      Quaternion::FromAngleAxis(Radian(Math::HALF_PI), Vector3::UNIT_X)));
}

WorldObject* FiniteLengthStylus::findChild(const char* name) const {
  for (unsigned int i = 0; i < getNumChildren(); ++i)
    if (std::strcmp(getChild(i)->getName(), name) == 0) return getChild(i);
  return nullptr;
}

}  // namespace engine
}  // namespace orvane
