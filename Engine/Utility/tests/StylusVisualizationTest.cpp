// StylusVisualizationTest - the cone, finite-length and infinite-length stylus visualisations: their parts, sizes,
// hot spots, resizing and collision set-up in an explicit world; test thread.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Render/Appearance.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Utility/ConeStylus.h"
#include "Engine/Utility/FiniteLengthStylus.h"
#include "Engine/Utility/InfiniteLengthStylus.h"
#include "Engine/Utility/tests/ShapeTesting.h"
#include "OVCommon/Matrix4.h"

using ::orvane::testing::expectNear;
using ::orvane::testing::Ref;

namespace orvane {
namespace engine {
namespace {

using common::Vector3;
using common::Vector4;

using StylusVisualizationTest = testing::ShapeWorldTest;

/// The point given in the geometry object of the shape whose root is root, in the stylus's frame
/// (the stylus itself sits at the identity).
Vector3 inStylus(WorldObject* root, const Vector3& point) {
  // Child 0 holds the geometry, so its world transform carries every scale, rotation and offset
  // set between the stylus and the mesh. World space equals the stylus's frame only while the
  // stylus stays at the identity; a test that moved it would get world coordinates here.
  return root->getChild(0)->getWorldTransform().getMatrix() * point;
}
// A unit cone's apex and base centre.
const Vector3 APEX(0.0f, 0.5f, 0.0f);
// Apex and base are one unit apart along Y, so the Y scale of a cone is directly its length, and
// the X and Z scale its base radius.
const Vector3 BASE(0.0f, -0.5f, 0.0f);

// Looks at direct children only and returns the first match, or null when there is none. A caller
// that passes the result on to inStylus or passOf must know that the child exists, since both
// dereference it at once.
WorldObject* childNamed(WorldObject* parent, const std::string& name) {
  for (unsigned i = 0; i < parent->getNumChildren(); ++i)
    if (parent->getChild(i)->getName() == name) return parent->getChild(i);
  return nullptr;
}

// Keeps the child order, so comparing the result with a list checks names, count and order
// together. The tests fetch the tip and beam by index, which makes the order matter.
std::vector<std::string> childNames(WorldObject* parent) {
  std::vector<std::string> names;
  for (unsigned i = 0; i < parent->getNumChildren(); ++i) names.push_back(parent->getChild(i)->getName());
  return names;
}

/// The render pass of the shape whose root is root.
RenderPass* passOf(WorldObject* root) {
  // The cast is unchecked and each level takes its first entry, so this suits only a shape whose
  // child 0 has a render component with at least one geometry, appearance and pass.
  auto* render = static_cast<RenderComponent*>(root->getChild(0)->getComponent(Component::TYPE_RENDER));
  return render->getGeometrySet(0)->getGeometry(0)->getAppearance(0)->getRenderPass(0);
}

// With these factors the result is source * 1 + destination * destination alpha, which is a plain
// sum where the target's alpha is 1. Depth writes are off so that the see-through shape does not
// hide things drawn after it.
void expectAdditive(RenderPass* pass) {
  EXPECT_EQ(pass->getAlphaFunction(), RenderPass::COMPARE_FUNCTION_ALWAYS_PASS);
  EXPECT_EQ(pass->getBlendOperation(), RenderPass::BLEND_OPERATION_ADD);
  EXPECT_EQ(pass->getDestBlendFactor(), RenderPass::BLEND_FACTOR_DEST_ALPHA);
  EXPECT_EQ(pass->getSourceBlendFactor(), RenderPass::BLEND_FACTOR_ONE);
  EXPECT_FALSE(pass->isDepthWriteEnabled());
}

TEST_F(StylusVisualizationTest, AFiniteStylusPutsItsCursorAtItsLengthAndItsBeamBetween) {
  Ref<FiniteLengthStylus> stylus(new FiniteLengthStylus(false, 0.15625f, 0.005f));
  EXPECT_STREQ(stylus->getName(), "Finite-length stylus");
  EXPECT_FLOAT_EQ(stylus->getLength(), 0.15625f);
  EXPECT_FLOAT_EQ(stylus->getTipSize(), 0.005f);
  expectNear(stylus->getHotSpot(), Vector3(0, 0, -0.15625f), "hot spot at the cursor");
  ASSERT_EQ(childNames(stylus.get()), (std::vector<std::string>{"Tip", "Beam"}));
  WorldObject* tip = stylus->getChild(0);
  WorldObject* beam = stylus->getChild(1);
  // StylusCone1 is absent from the tip because it is the beam, checked on the next line. The tip's
  // numbering therefore jumps from 0 to 2.
  EXPECT_EQ(childNames(tip),
            (std::vector<std::string>{"StylusSphere", "StylusCircleInner", "StylusCircleOuter", "StylusDot",
                                      "StylusCone0", "StylusCone2", "StylusCone3", "StylusCone4", "StylusCone5"}));
  ASSERT_EQ(childNames(beam), (std::vector<std::string>{"StylusCone1"}));
  expectNear(tip->getTransform().getPosition(), Vector3(0, 0, -0.15625f), "tip position");
  // The tip size is applied as the scale of the whole tip object, so its children are laid out in
  // units of the tip size. The figures below, such as 1.25 and 2.05, are multiples of it.
  expectNear(tip->getTransform().getScale(), Vector3(0.005f, 0.005f, 0.005f), "tip scale");

  // The beam runs from the stylus origin to 0.15 = 0.15625 - 0.005 - 0.00125.
  WorldObject* beamCone = beam->getChild(0);
  expectNear(inStylus(beamCone, APEX), Vector3::ZERO, "beam apex", 1e-6f);
  expectNear(inStylus(beamCone, BASE), Vector3(0, 0, -0.15f), "beam end", 1e-6f);
  // The beam's length appears only in Y, as the mesh is a cone along Y that is turned to lie on Z.
  // Its base radius is the tip size.
  expectNear(beamCone->getTransform().getScale(), Vector3(0.005f, 0.15f, 0.005f), "beam scale", 1e-6f);

  // The five cursor cones point out of the sphere, their bases a quarter tip size off its surface.
  const Vector3 centre(0, 0, -0.15625f);
  const struct {
    const char* name;
    Vector3 direction;
  } cones[] = {{"StylusCone0", Vector3::NEGATIVE_UNIT_Z},
               {"StylusCone2", Vector3::UNIT_X},
               {"StylusCone3", Vector3::NEGATIVE_UNIT_X},
               {"StylusCone4", Vector3::UNIT_Y},
               {"StylusCone5", Vector3::NEGATIVE_UNIT_Y}};
  // With a tip size of 0.005 the bases lie 0.00625 from the centre and the apexes 0.01025, so each
  // cone is 0.004 high. For StylusCone0 that gives a base at z = -0.1625 and an apex at z =
  // -0.1665.
  for (const auto& cone : cones) {
    WorldObject* root = childNamed(tip, cone.name);
    // An ASSERT, because inStylus would dereference a null root; a missing cone ends the test here
    // with its name.
    ASSERT_NE(root, nullptr) << cone.name;
    expectNear(inStylus(root, BASE), centre + cone.direction * (0.005f * 1.25f), std::string(cone.name) + " base",
               1e-6f);
    expectNear(inStylus(root, APEX), centre + cone.direction * (0.005f * 2.05f), std::string(cone.name) + " apex",
               1e-6f);
  }
  // The sphere, its outline and the dot at tip size.
  expectNear(inStylus(childNamed(tip, "StylusSphere"), Vector3::UNIT_X), centre + Vector3(0.005f, 0, 0), "sphere",
             1e-6f);
  // The outline is 1.1 tip sizes in radius, just outside the sphere, and the dot a tenth of a tip
  // size.
  expectNear(inStylus(childNamed(tip, "StylusCircleOuter"), Vector3::UNIT_X), centre + Vector3(0.0055f, 0, 0),
             "outline", 1e-6f);
  expectNear(inStylus(childNamed(tip, "StylusDot"), Vector3::UNIT_X), centre + Vector3(0.0005f, 0, 0), "dot", 1e-6f);
}

TEST_F(StylusVisualizationTest, AHitNearerThanTheBeamPullsTheCursorOntoIt) {
  Ref<FiniteLengthStylus> stylus(new FiniteLengthStylus(false, 0.15625f, 0.005f));
  WorldObject* tip = stylus->getChild(0);
  WorldObject* beamCone = stylus->getChild(1)->getChild(0);
  stylus->handleIntersection(nullptr);
  expectNear(tip->getTransform().getPosition(), Vector3(0, 0, -0.15625f), "a null hit changes nothing");

  // The second argument is the distance of the hit. At 0.1 it lies inside the length of 0.15625,
  // so the cursor has to move back to it.
  Ref<PickDetails> near(new PickDetails(nullptr, 0.1f, nullptr, 0, 0));
  stylus->handleIntersection(near.get());
  expectNear(tip->getTransform().getPosition(), Vector3(0, 0, -0.1f), "cursor on the hit");
  // Two lengths are kept: the visual one follows the hit, while the physical one, and the hot spot
  // that depends on it, stay as constructed.
  EXPECT_FLOAT_EQ(stylus->getVisualLength(), 0.1f);
  EXPECT_FLOAT_EQ(stylus->getLength(), 0.15625f) << "the physical length stays";
  expectNear(stylus->getHotSpot(), Vector3(0, 0, -0.15625f), "the hot spot stays");
  // The same gap of 1.25 tip sizes is left before the shortened cursor: 0.1 - 0.00625 = 0.09375.
  expectNear(inStylus(beamCone, BASE), Vector3(0, 0, -0.09375f), "beam shortened", 1e-6f);

  // Farther than the full beam: nothing changes, wherever the cursor is.
  stylus->setVisualDimensions(stylus->getLength(), stylus->getTipSize());
  // The visual size was put back to the full length just before, so this hit at 0.2 starts from an
  // unshortened beam. If a far hit were followed, the cursor would move out to 0.2.
  Ref<PickDetails> far(new PickDetails(nullptr, 0.2f, nullptr, 0, 0));
  stylus->handleIntersection(far.get());
  expectNear(tip->getTransform().getPosition(), Vector3(0, 0, -0.15625f), "a far hit changes nothing");
  expectNear(inStylus(beamCone, BASE), Vector3(0, 0, -0.15f), "full beam", 1e-6f);

  // Resizing keeps the cursor at the length and the hot spot with it.
  stylus->setDimensions(0.3f, 0.01f);
  expectNear(tip->getTransform().getPosition(), Vector3(0, 0, -0.3f), "resized cursor");
  expectNear(tip->getTransform().getScale(), Vector3(0.01f, 0.01f, 0.01f), "resized cursor");
  expectNear(stylus->getHotSpot(), Vector3(0, 0, -0.3f), "resized hot spot");
  // The gap grows with the tip size: 0.3 - 1.25 * 0.01 = 0.2875.
  expectNear(inStylus(beamCone, BASE), Vector3(0, 0, -0.2875f), "resized beam", 1e-6f);
}

TEST_F(StylusVisualizationTest, AConeStylusReachesFromTheOriginToItsLength) {
  Ref<ConeStylus> stylus(new ConeStylus(false, 0.2f, 0.0008f));
  EXPECT_STREQ(stylus->getName(), "Infinite-length stylus") << "the name it has always had";
  ASSERT_EQ(stylus->getNumChildren(), 1u);
  WorldObject* cone = stylus->getChild(0);
  EXPECT_STREQ(cone->getName(), "StylusCone");
  // The cone's origin is midway between apex and base, so it sits at half the length. From z =
  // -0.1, half of the Y scale of 0.2 reaches 0 on one side and -0.2 on the other.
  expectNear(cone->getTransform().getPosition(), Vector3(0, 0, -0.1f), "child 0 position");
  expectNear(cone->getTransform().getScale(), Vector3(0.0008f, 0.2f, 0.0008f), "child 0 scale");
  expectNear(inStylus(cone, APEX), Vector3::ZERO, "apex at the origin", 1e-6f);
  expectNear(inStylus(cone, BASE), Vector3(0, 0, -0.2f), "base at the length", 1e-6f);
  // The point (1, -0.5, 0) is on the rim of the unit cone's base, so its X after the transform is
  // the radius.
  expectNear(inStylus(cone, Vector3(1, -0.5f, 0)), Vector3(0.0008f, 0, -0.2f), "base radius is the tip size", 1e-6f);
  // Behind the pen, on +Z: kept as applications know it.
  expectNear(stylus->getHotSpot(), Vector3(0, 0, 0.2f), "hot spot");
  expectAdditive(passOf(cone));
  EXPECT_EQ(passOf(cone)->getDiffuseColor(), Vector4(0.094f, 0.455f, 0.804f, 0.2f));
}

TEST_F(StylusVisualizationTest, AnInfiniteStylusIsAHalfMetreRayWhateverItIsGiven) {
  // One length below, one equal to and one above the fixed 0.5, each with a tip size of 0.25 that
  // must come back as 0.
  for (float length : {0.1f, 0.5f, 3.0f}) {
    Ref<InfiniteLengthStylus> stylus(new InfiniteLengthStylus(false, length, 0.25f));
    EXPECT_STREQ(stylus->getName(), "Infinite-length stylus");
    EXPECT_FLOAT_EQ(stylus->getLength(), 0.5f);
    EXPECT_FLOAT_EQ(stylus->getTipSize(), 0.0f);
    expectNear(stylus->getHotSpot(), Vector3::ZERO, "no hot spot of its own");
    ASSERT_EQ(stylus->getNumChildren(), 1u);
    WorldObject* ray = stylus->getChild(0);
    EXPECT_STREQ(ray->getName(), "Infinite-length stylus");
    // The ray's mesh ends at z = -1, so the end point shows that its scale is the fixed length and
    // not the one passed in.
    expectNear(inStylus(ray, Vector3(0, 0, -1)), Vector3(0, 0, -0.5f), "ray end");
    EXPECT_EQ(passOf(ray)->getEmissiveColor(), Vector4::WHITE);
  }
}

TEST_F(StylusVisualizationTest, TheCursorsPassesMaskOutlineAndShowTheDotOnTop) {
  Ref<FiniteLengthStylus> stylus(new FiniteLengthStylus(false, 0.15625f, 0.005f));
  WorldObject* tip = stylus->getChild(0);
  RenderPass* inner = passOf(childNamed(tip, "StylusCircleInner"));
  // Depth without colour: the inner circle is itself invisible, yet it hides whatever is drawn
  // after it and lies behind it.
  EXPECT_FALSE(inner->isColorWriteEnabled());
  EXPECT_TRUE(inner->isDepthWriteEnabled());
  RenderPass* outer = passOf(childNamed(tip, "StylusCircleOuter"));
  EXPECT_EQ(outer->getCullMode(), RenderPass::CULL_MODE_COUNTER_CLOCKWISE);
  EXPECT_EQ(outer->getEmissiveColor(), Vector4(0.6f, 0.6f, 0.6f, 1.0f));
  RenderPass* dot = passOf(childNamed(tip, "StylusDot"));
  EXPECT_EQ(dot->getEmissiveColor(), Vector4(0.6f, 0.6f, 0.6f, 1.0f));
  EXPECT_FLOAT_EQ(dot->getConstantDepthBias(), 1000000.0f);
  // With the depth check off, nothing drawn earlier can cover the dot, even where it lies inside
  // the sphere.
  EXPECT_FALSE(dot->isDepthCheckEnabled());
  EXPECT_EQ(passOf(childNamed(tip, "StylusSphere"))->getDiffuseColor(), Vector4(0.5f, 0.5f, 0.5f, 0.5f));
  for (const char* name : {"StylusCone0", "StylusCone2", "StylusCone5"}) {
    EXPECT_EQ(passOf(childNamed(tip, name))->getEmissiveColor(), Vector4::RED) << name;
    EXPECT_EQ(passOf(childNamed(tip, name))->getDiffuseColor(), Vector4::RED) << name;
  }
  EXPECT_EQ(passOf(stylus->getChild(1)->getChild(0))->getEmissiveColor(), Vector4::RED);
}

TEST_F(StylusVisualizationTest, EveryPartPicksAsASelectorAndOnlyTheRayPushesByContact) {
  const struct {
    const char* label;
    // A factory instead of an instance, since the three constructors take different values and
    // each row needs a fresh stylus for both settings of physical.
    std::function<StylusVisualizationObject*(bool)> make;
    unsigned parts;
    bool response;
  } rows[] = {
      {"finite", [](bool physical) { return new FiniteLengthStylus(physical, 0.15625f, 0.005f); }, 7, false},
      {"cone", [](bool physical) { return new ConeStylus(physical, 0.2f, 0.0008f); }, 1, false},
      {"infinite", [](bool physical) { return new InfiniteLengthStylus(physical, 0.5f, 0.0f); }, 1, true},
  };
  for (const auto& row : rows) {
    for (bool physical : {false, true}) {
      SCOPED_TRACE(std::string(row.label) + (physical ? " physical" : " not physical"));
      Ref<StylusVisualizationObject> stylus(row.make(physical));
      EXPECT_EQ(stylus->isPhysical(), physical);
      common::List<Component*> collisions = stylus->computeDepthFirstComponentTraversal(Component::TYPE_COLLISION);
      // Collision components are expected whether or not the stylus is physical. The finite stylus
      // has ten named shapes, nine in the tip and one in the beam, but only seven of them collide.
      EXPECT_EQ(collisions.getSize(), row.parts);
      for (Component* component : collisions) {
        const CollisionComponent::FilterInfo& filter = static_cast<CollisionComponent*>(component)->getFilterInfo();
        // Group 2 is a single bit, and 0xFFFD is all sixteen bits except that one (0xFFFF - 2).
        // The parts thus accept every group but their own, and do not match each other or another
        // stylus in that group.
        EXPECT_EQ(filter.group, 2);
        EXPECT_EQ(filter.mask, 0xFFFD);
      }
      common::List<Component*> bodies = stylus->computeDepthFirstComponentTraversal(Component::TYPE_PHYSICS);
      // Bodies exist only for a physical stylus. Otherwise the list is empty and the loop below
      // checks nothing, so this count is what covers that case.
      EXPECT_EQ(bodies.getSize(), physical ? row.parts : 0u);
      for (Component* component : bodies)
        EXPECT_EQ(static_cast<PhysicsComponent*>(component)->isResponseEnabled(), row.response);
    }
  }
  // Checked once after the loops, so it covers all six combinations of stylus and setting.
  EXPECT_FALSE(m_log->contains("gets no")) << m_log->text();
}

}  // namespace
}  // namespace engine
}  // namespace orvane
