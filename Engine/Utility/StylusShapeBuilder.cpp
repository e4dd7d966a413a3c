// StylusShapeBuilder - the steps the stylus visualisations and the selector share when they build their shapes; the
// thread that builds them.
#include "Engine/Utility/StylusShapeBuilder.h"

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Utility/RenderShape.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

// Prepares render passes and shapes for the stylus tools and hangs them into the world's object
// tree. The functions keep no state and work only on what they are given, so their order is up to
// the caller. A null pass is ignored.
void StylusShapeBuilder::setAdditiveBlend(RenderPass* pass) {
  if (!pass) return;
  pass->setAlphaFunction(RenderPass::COMPARE_FUNCTION_ALWAYS_PASS);
  pass->setBlendOperation(RenderPass::BLEND_OPERATION_ADD);
  pass->setDestBlendFactor(RenderPass::BLEND_FACTOR_DEST_ALPHA);
  pass->setSourceBlendFactor(RenderPass::BLEND_FACTOR_ONE);
  pass->setDepthWriteEnabled(false);
}

void StylusShapeBuilder::makeSelectorPart(RenderShape& shape, bool physical, bool responseEnabled) {
  // The components have to be created first, because the filter and response settings below are
  // applied to them. A missing component is skipped.
  shape.addDynamicsComponents(physical);
  if (CollisionComponent* collision = shape.getCollisionComponent())
    collision->setFilterInfo(CollisionComponent::FilterInfo::SELECTOR());
  PhysicsComponent* physics = shape.getPhysicsComponent();
  if (physical && physics && !responseEnabled) physics->setResponseEnabled(false);
}

void StylusShapeBuilder::adopt(WorldObject& parent, RenderShape* shape, const common::Transform& transform) {
  // Placing the root before attaching it means it never appears under parent at an old position.
  // The shape is released last and must not be used afterwards.
  place(*shape->getWorldObject(), transform);
  parent.addChild(shape->getWorldObject());
  shape->removeReference();
}

void StylusShapeBuilder::place(WorldObject& object, const common::Transform& transform) {
  // Lock: the object's transform.
  object.lockTransform();
  object.setTransform(transform);
  object.unlockTransform();
}

}  // namespace engine
}  // namespace orvane
