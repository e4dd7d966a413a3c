// RenderShape - base of the ready-made render shapes: root object, render component and their named render
// objects; the thread that runs the application's set-up and callbacks (the render thread).
#include "Engine/Utility/RenderShape.h"

#include <cmath>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/CollisionShape.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/Render/Appearance.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Render/TextureState.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"
#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

namespace {
// Passed as the index to the add calls below, so no caller has to track a position.
constexpr unsigned int APPEND = 0xFFFFFFFF;

// Accepts null, so clean-up code can call it for objects that were never made.
void release(common::ReferenceObject* object) {
  if (object) object->removeReference();
}
}  // namespace

// A null name becomes the empty string. Without a render manager the shape is still usable as an
// object: the root is made in every case, the render members stay null, and the later steps check
// for that.
RenderShape::RenderShape(const char* name, Type type, const common::Vector4& color, bool blend)
    : m_name(name ? name : ""), m_color(color), m_blend(blend), m_type(type) {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  m_renderManager = world ? world->getRenderManager() : nullptr;
  if (!m_renderManager) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR,
                       "RenderShape '%s': there is no default world manager with a render manager; the shape has "
                       "no render objects.\n",
                       m_name.c_str());
  } else {
    m_renderComponent =
        checked(m_renderManager->createRenderComponent(m_name.c_str(), RenderTechnique::TYPE_DEFAULT, true),
                "render component", m_name);
  }
  m_root = new WorldObject(m_name);
}

// Drops the references the shape owns. The collision and physics components are absent here
// because attachDynamicsComponent has already given theirs up.
RenderShape::~RenderShape() {
  release(m_renderPass);
  release(m_geometryObject);
  release(m_renderComponent);
  release(m_root);
}

// Hands the pointer straight back, null included, so a create call can be wrapped in place. It
// only logs; the caller still has to handle null.
template <class T>
T* RenderShape::checked(T* made, const char* what, const std::string& name) const {
  if (!made) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "RenderShape '%s': the render manager made no %s '%s'.\n",
                       m_name.c_str(), what, name.c_str());
  }
  return made;
}

void RenderShape::setColor(const common::Vector4& color) { m_color = color; }

// Gives the root's first child a kinematic collision component and, if asked, a physics component.
// For shapes built with attachGeometries that child is the geometry object, so call this after the
// shape is built. It also relies on the virtual createCollisionShape, whose override is not
// reached from the base constructor.
void RenderShape::addDynamicsComponents(bool physics) {
  if (m_collisionComponent) {
    common::Log::write(common::Log::ENTRY_TYPE_WARNING,
                       "RenderShape '%s' has its collision components already; the first ones are kept.\n",
                       m_name.c_str());
    return;
  }
  // The count is checked first, so child 0 is requested only when there is one.
  WorldObject* child = m_root->getNumChildren() > 0 ? m_root->getChild(0) : nullptr;
  WorldManager* world = WorldManager::getDefaultWorldManager();
  CollisionManager* collision = world ? world->getCollisionManager() : nullptr;
  DynamicsSystem* system = collision ? collision->getDefaultDynamicsSystem() : nullptr;
  // Names the first thing missing. The manager is tested before the system because a missing
  // manager leaves the system null as well.
  const char* missing = !child       ? "child object to carry them"
                        : !collision ? "collision manager"
                        : !system    ? "default dynamics system"
                                     : nullptr;
  if (missing) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR,
                       "RenderShape '%s' gets no collision or physics components: there is no %s.\n", m_name.c_str(),
                       missing);
    return;
  }
  const std::string name = subName(":Collision Component");
  CollisionComponent* component = collision->createComponent(name.c_str(), *system);
  if (!component) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "RenderShape '%s': the collision manager made no '%s'.\n",
                       m_name.c_str(), name.c_str());
    return;
  }
  component->setFilterInfo(CollisionComponent::FilterInfo::WORLD());
  component->setMotionType(CollisionComponent::MOTION_TYPE_KINEMATIC);
  // On refusal the component's reference is already dropped, so it must not be touched again.
  // m_collisionComponent stays null and a later call can try again.
  if (!attachDynamicsComponent(*child, component)) return;
  // Set before addPhysicsComponent, which builds on this member.
  m_collisionComponent = component;
  if (physics) addPhysicsComponent(*child);
  // A shape class may return null, in which case the component stays without a collision shape.
  // Otherwise the creating reference is dropped once the component has been given the shape.
  if (CollisionShape* shape = createCollisionShape()) {
    m_collisionComponent->setShape(*shape);
    shape->removeReference();
  }
}

// Requires m_collisionComponent to be set. A failure is logged and leaves the collision component
// in place.
void RenderShape::addPhysicsComponent(WorldObject& object) {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  PhysicsManager* manager = world ? world->getPhysicsManager() : nullptr;
  const std::string name = subName(":Physics Component");
  // Both a physics manager and a collidable are needed; if either is missing, component stays null
  // and shares the error path below with a failed create.
  PhysicsComponent* component = manager && m_collisionComponent->getCollidable()
                                    ? manager->createComponent(name.c_str(), *m_collisionComponent)
                                    : nullptr;
  if (!component) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "RenderShape '%s' gets no physics component '%s'.\n",
                       m_name.c_str(), name.c_str());
    return;
  }
  if (attachDynamicsComponent(object, component)) m_physicsComponent = component;
}

// Consumes the caller's reference whatever the result. After false the pointer may be dangling, so
// callers store it only on true.
bool RenderShape::attachDynamicsComponent(WorldObject& object, Component* component) {
  object.addComponent(component);
  // Asking the object for its component of this type shows whether the add took effect. This is
  // worked out before the reference is dropped, and so is the message, which reads the component's
  // name.
  const bool held = object.getComponent(component->getType()) == component;
  if (!held) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "RenderShape '%s': '%s' refused '%s'.\n", m_name.c_str(),
                       object.getName(), component->getName().c_str());
  }
  // The object holds the component from here on, or it goes now.
  component->removeReference();
  return held;
}

void RenderShape::addTextureData(TextureData& data) {
  // A pass can only come from the render manager, so passing this check also means m_renderManager
  // is not null below.
  if (!m_renderPass) {
    common::Log::write(common::Log::ENTRY_TYPE_WARNING,
                       "RenderShape '%s': a shape without a render pass takes no texture; '%s' ignored.\n",
                       m_name.c_str(), data.getName().c_str());
    return;
  }
  TextureState* state =
      checked(m_renderManager->createTextureState(data.getName().c_str(), TextureState::TEXTURE_TYPE_2D),
              "texture state", data.getName());
  if (!state) return;
  // Each call makes a new texture state and adds it to the pass, so textures accumulate and do not
  // replace each other. The local reference is dropped once the pass has the state.
  state->addTextureData(&data, APPEND);
  m_renderPass->addTextureState(state, APPEND);
  state->removeReference();
}

WorldObject* RenderShape::createGeometryObject(const char* suffix) {
  // A repeated call replaces the object. The returned pointer is the shape's own reference, so the
  // caller must not release it.
  release(m_geometryObject);
  m_geometryObject = new WorldObject(subName(suffix));
  return m_geometryObject;
}

void RenderShape::setGeometryScale(const common::Vector3& scale) {
  if (!m_geometryObject) return;
  // A fresh transform: any position or orientation set on the geometry object is reset along with
  // the scale.
  common::Transform transform;
  transform.setScale(scale);
  m_geometryObject->setTransform(transform);
}

void RenderShape::createRenderPass() {
  if (!m_renderManager) return;
  const std::string name = subName(":RenderPass");
  // Drops a pass from an earlier call before the member is overwritten. If the new one cannot be
  // made, the member becomes null and the colour, blend and texture steps are skipped.
  release(m_renderPass);
  m_renderPass = checked(m_renderManager->createRenderPass(name.c_str()), "render pass", name);
}

// Takes over one reference to each array on every path, so callers can pass new arrays and forget
// them. The geometry comes back with a reference for the caller, normally passed on to
// attachGeometries, or null on failure.
Geometry* RenderShape::createGeometry(const char* suffix, Geometry::PrimitiveType type,
                                      std::initializer_list<AttributeArray*> arrays) {
  Geometry* geometry = nullptr;
  if (m_renderManager) {
    const std::string name = subName(suffix);
    VertexBuffer* buffer = checked(m_renderManager->createVertexBuffer(), "vertex buffer", name);
    if (buffer) {
      geometry = checked(m_renderManager->createGeometry(name.c_str(), type, buffer), "geometry", name);
      if (geometry) {
        // The arrays are added between the begin and end calls so that they form one update of the
        // geometry's vertex buffer.
        geometry->beginVertexBufferUpdate();
        for (AttributeArray* array : arrays) buffer->addAttributeArray(array, APPEND);
        geometry->endVertexBufferUpdate();
      }
      // Dropped even when the geometry could not be made, otherwise the buffer would leak.
      buffer->removeReference();
    }
  }
  // Outside the checks above, so the arrays are also released without a render manager.
  for (AttributeArray* array : arrays) release(array);
  return geometry;
}

// Builds a disc of radius 1 at height y as a fan. The normal follows the sign of y, while the
// winding follows zSign, so the two must be chosen to match: y above 0 with -1, y below 0 with +1.
Geometry* RenderShape::createCap(const char* suffix, float y, float zSign) {
  // The centre plus 31 rim vertices, 32 in all: the rim's first point is repeated at a full turn
  // to close the fan.
  constexpr unsigned int count = ROUND_SEGMENTS + 2;
  auto* positions = new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
  auto* normals = new AttributeArray(count, 3, AttributeArray::ATTRIBUTE_NAME_NORMAL);
  const common::Vector3 normal(0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f);
  positions->set(0, common::Vector3(0.0f, y, 0.0f));
  normals->set(0, normal);
  for (unsigned int i = 0; i <= ROUND_SEGMENTS; ++i) {
    const float angle = common::Math::TWO_PI * static_cast<float>(i) / ROUND_SEGMENTS;
    positions->set(i + 1, common::Vector3(std::cos(angle), y, zSign * std::sin(angle)));
    normals->set(i + 1, normal);
  }
  return createGeometry(suffix, Geometry::PRIMITIVE_TYPE_TRIANGLE_FAN, {positions, normals});
}

// Links what the earlier steps made: pass to appearance, appearance to each geometry, geometries
// to the set, set to the render component, and that to the geometry object under the root. Call it
// after createGeometryObject and createRenderPass, as whatever is null is left out. It consumes
// the geometries' references.
void RenderShape::attachGeometries(const char* setSuffix, std::initializer_list<Geometry*> geometries) {
  Appearance* appearance = nullptr;
  GeometrySet* set = nullptr;
  if (m_renderManager) {
    const std::string appearanceName = subName(":Appearance");
    const std::string setName = subName(setSuffix);
    appearance = checked(m_renderManager->createAppearance(appearanceName.c_str()), "appearance", appearanceName);
    set = checked(m_renderManager->createGeometrySet(setName.c_str()), "geometry set", setName);
  }
  if (appearance && m_renderPass) appearance->addRenderPass(m_renderPass, APPEND);
  for (Geometry* geometry : geometries) {
    // createGeometry returns null on failure, and one missing part should not stop the others from
    // being attached.
    if (!geometry) continue;
    if (appearance) {
      geometry->addAppearance(appearance, APPEND);
      // A geometry fresh from createGeometry has no other appearance, so the one just added is at
      // index 0.
      geometry->setCurrentAppearanceIndex(0);
    }
    if (set) set->addGeometry(geometry, APPEND);
    geometry->removeReference();
  }
  // Released only after the loop because all the geometries share this one appearance.
  release(appearance);
  if (set && m_renderComponent) m_renderComponent->addGeometrySet(set, APPEND);
  release(set);
  if (m_geometryObject) {
    if (m_renderComponent) m_geometryObject->addComponent(m_renderComponent);
    // Done even without a render component, so the root still has the child that
    // addDynamicsComponents looks for.
    m_root->addChild(m_geometryObject, APPEND);
  }
}

// Has an effect only after createRenderPass, and only for shapes created with blending.
void RenderShape::applyBlendSettings() {
  if (!m_blend || !m_renderPass) return;
  // With these factors an alpha of 0.25 mixes a quarter of the shape's colour with three quarters
  // of what is already drawn.
  m_renderPass->setSourceBlendFactor(RenderPass::BLEND_FACTOR_SOURCE_ALPHA);
  m_renderPass->setDestBlendFactor(RenderPass::BLEND_FACTOR_ONE_MINUS_SOURCE_ALPHA);
  // Without depth writes, a see-through shape does not hide things behind it that are drawn later.
  m_renderPass->setDepthWriteEnabled(false);
}

}  // namespace engine
}  // namespace orvane
