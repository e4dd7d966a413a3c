// BulletCollidable - shape table, Bullet object, material, flags, transform, filter and the write-back.
#include "Engine/Collision/Bullet/BulletCollidable.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <btBulletDynamicsCommon.h>

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "Engine/3rdParty/btogre/MeshToShapeConverter.h"
#include "Engine/Collision/Bullet/BulletDynamicsSystem.h"
#include "Engine/Collision/CollisionHull.h"
#include "Engine/Collision/CollisionMesh.h"
#include "Engine/Collision/CollisionRay.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/Ogre/OgreRenderComponent.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"
#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

using common::Log;
using common::Mutex;
using common::Quaternion;
using common::Transform;
using common::Vector3;

namespace {

btVector3 toBullet(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 fromBullet(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion toBullet(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

void warn(const char* text) { Log::write(Log::ENTRY_TYPE_WARNING, "%s", text); }

/// Deletes a shape this collidable built, with what it owns: compound children, a mesh's triangles.
void deleteShape(btCollisionShape* shape) {
  if (!shape) return;
  if (auto* compound = dynamic_cast<btCompoundShape*>(shape)) {
    for (int i = compound->getNumChildShapes() - 1; i >= 0; --i) {
      btCollisionShape* child = compound->getChildShape(i);
      compound->removeChildShapeByIndex(i);
      deleteShape(child);
    }
  } else if (auto* mesh = dynamic_cast<btBvhTriangleMeshShape*>(shape)) {
    delete mesh->getMeshInterface();
  }
  delete shape;
}

/// Attribute array 0 of buffer when it has three components or more, else null (logged).
const AttributeArray* positionsOf(const VertexBuffer* buffer) {
  if (!buffer || buffer->getNumAttributeArrays() == 0) {
    warn("Need a VertexBuffer.");
    return nullptr;
  }
  const AttributeArray* positions = buffer->getAttributeArray(0);
  if (positions->getNumComponents() < 3) {
    warn("Invalid vertex stride.");
    return nullptr;
  }
  return positions;
}

btCollisionShape* buildHull(const VertexBuffer* buffer, float scale) {
  const AttributeArray* positions = positionsOf(buffer);
  if (!positions || positions->getNumElements() == 0) return nullptr;
  std::vector<btVector3> points(positions->getNumElements());
  for (unsigned int i = 0; i < positions->getNumElements(); ++i) {
    Vector3 point;
    positions->get(i, point);
    points[i] = toBullet(point * scale);
  }
  return new btConvexHullShape(points[0].m_floats, static_cast<int>(points.size()), sizeof(btVector3));
}

btCollisionShape* buildMesh(const CollisionMesh& mesh, float scale) {
  const AttributeArray* positions = positionsOf(mesh.getVertexBuffer());
  if (!positions) return nullptr;
  std::vector<unsigned int> indices;
  if (mesh.getNumIndices() > 0) {
    indices.assign(mesh.getIndices(), mesh.getIndices() + mesh.getNumIndices());
  } else {
    for (unsigned int i = 0; i < positions->getNumElements(); ++i) indices.push_back(i);
  }
  auto* triangles = new btTriangleMesh(true, true);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vector3 corner[3];
    for (int k = 0; k < 3; ++k) positions->get(indices[i + k], corner[k]);
    triangles->addTriangle(toBullet(corner[0] * scale), toBullet(corner[1] * scale), toBullet(corner[2] * scale),
                           false);
  }
  if (triangles->getNumTriangles() == 0) {
    warn("Need triangles for a CollisionMesh.");
    delete triangles;
    return nullptr;
  }
  return new btBvhTriangleMeshShape(triangles, true, true);
}

/// child placed at offset inside a compound, so the compound's origin is the object's.
btCollisionShape* compoundOf(btCollisionShape* child, const btVector3& offset) {
  auto* compound = new btCompoundShape(true);
  compound->addChildShape(btTransform(btQuaternion::getIdentity(), offset), child);
  return compound;
}

}  // namespace

BulletCollidable::BulletCollidable(const char* name, CollisionShape* shape, DynamicsSystem& system,
                                   CollisionComponent* component, PhysicsComponent* physics)
    : Collidable(name, shape, system, component, physics) {
  m_shapeLock.setRank(LockRank::COLLIDABLE_SHAPE);
  m_writeBackLock.setRank(LockRank::COLLIDABLE_WRITE_BACK);
  if (!component) return;
  auto* listener = new BtOgreComponentListener;
  component->addListener(listener, static_cast<unsigned>(-1));
  listener->removeReference();
}

BulletCollidable::~BulletCollidable() {
  delete m_collisionObject;
  deleteShape(m_bulletShape);
  RenderComponent* renderComponent = nullptr;
  {
    // Lock: shape lock.
    std::lock_guard<Mutex> shapeLock(m_shapeLock);
    deleteShape(m_deliveredHull);
    renderComponent = std::exchange(m_renderComponent, nullptr);
  }
  // Released after the lock: the last reference may go, and a component's destructor takes the
  // scene-graph locks, which come before it.
  if (renderComponent) renderComponent->removeReference();
}

void BulletCollidable::setCollisionComponent(CollisionComponent* component) {
  CollisionComponent* previous = getCollisionComponent();
  Collidable::setCollisionComponent(component);
  if (previous && previous != component)
    if (auto* system = dynamic_cast<BulletDynamicsSystem*>(getDynamicsSystem())) system->forgetComponent(previous);
}

void BulletCollidable::updateImpl(const UpdateFlags& given) {
  const UpdateFlags flags = given | m_deferredFlags;
  const bool existed = m_collisionObject != nullptr;
  if (flags.test(COLLIDABLE_UPDATE_FLAG_SHAPE)) updateShape(flags);
  if (!m_bulletShape) {
    // Nothing can be built without a shape: every change waits for it.
    m_deferredFlags = flags;
    return;
  }
  m_deferredFlags.reset();
  if (flags.test(COLLIDABLE_UPDATE_FLAG_CREATE) && !m_collisionObject) createObject();
  if (existed && flags.test(COLLIDABLE_UPDATE_FLAG_MASS)) updateMass();
  if (flags.test(COLLIDABLE_UPDATE_FLAG_MATERIAL)) updateMaterial();
  if (flags.test(COLLIDABLE_UPDATE_FLAG_MOTION_TYPE) || flags.test(COLLIDABLE_UPDATE_FLAG_RESPONSE))
    updateCollisionFlags();
  const bool kinematic = getMotionType() == CollisionComponent::MOTION_TYPE_KINEMATIC;
  const bool placing = flags.test(COLLIDABLE_UPDATE_FLAG_CREATE) || flags.test(COLLIDABLE_UPDATE_FLAG_SHAPE);
  if (placing || (flags.test(COLLIDABLE_UPDATE_FLAG_WORLD_TRANSFORM) && kinematic)) updateTransform(placing);
  if (flags.test(COLLIDABLE_UPDATE_FLAG_FILTER)) updateFilter();
}

RenderComponent* BulletCollidable::findRenderComponent() {
  // Lock: shape lock.
  std::lock_guard<Mutex> shapeLock(m_shapeLock);
  return m_renderComponent;
}

void BulletCollidable::setRenderComponent(RenderComponent* component) {
  if (component) component->addReference();
  RenderComponent* previous = nullptr;
  {
    // Lock: shape lock.
    std::lock_guard<Mutex> shapeLock(m_shapeLock);
    previous = m_renderComponent;
    m_renderComponent = component;
  }
  if (previous) previous->removeReference();
}

void BulletCollidable::updateShape(const UpdateFlags& flags) {
  RenderComponent* renderComponent = findRenderComponent();
  if (!getShape()) {
    if (!renderComponent) {
      warn("Need a RenderComponent.");
      return;
    }
    auto* hull = new CollisionHull(*renderComponent);
    setShape(*hull);  // recursive update lock: this update holds it
    hull->removeReference();
  }
  if (getShape()->getType() == CollisionShape::TYPE_HULL && m_bulletShape) {
    m_bulletShape->setMargin(getMargin() * getDynamicsSystem()->getWorldScale());
    return;
  }
  btCollisionShape* built = buildShape(renderComponent);
  if (!built) return;
  deleteShape(m_bulletShape);
  m_bulletShape = built;
  if (m_collisionObject) m_collisionObject->setCollisionShape(m_bulletShape);
}

btCollisionShape* BulletCollidable::buildShape(RenderComponent* renderComponent) {
  const float s = getDynamicsSystem()->getWorldScale();
  const float margin = getMargin() * s;
  btCollisionShape* shape = nullptr;
  switch (getShape()->getType()) {
    case CollisionShape::TYPE_RAY: {
      const float length = static_cast<CollisionRay*>(getShape())->getLength() * s;
      const float thin = common::Math::EPSILON() * s;
      // Half the length each way of the centre, so the box covers the ray from its origin on.
      btCollisionShape* box = new btBoxShape(btVector3(thin, thin, length / 2.0f));
      box->setMargin(margin);
      return compoundOf(box, btVector3(0, 0, -length / 2.0f));
    }
    case CollisionShape::TYPE_CONE: {
      btCollisionShape* cone = new btConeShape(s, s);
      cone->setMargin(margin);
      return compoundOf(cone, btVector3(0, -s / 2.0f, 0));
    }
    case CollisionShape::TYPE_BOX:
      shape = new btBoxShape(btVector3(s / 2.0f, s / 2.0f, s / 2.0f));
      shape->setMargin(margin);
      return shape;
    case CollisionShape::TYPE_SPHERE:
      return new btSphereShape(s * (1.0f + getMargin()));
    case CollisionShape::TYPE_HULL: {
      const auto* hull = static_cast<CollisionHull*>(getShape());
      if (renderComponent && !renderComponent->isUsingSceneGraph()) {
        // A native mesh: the render thread builds the hull; take it once delivered.
        // Lock: shape lock.
        std::lock_guard<Mutex> shapeLock(m_shapeLock);
        shape = m_deliveredHull;
        m_deliveredHull = nullptr;
        m_awaitingHull = shape == nullptr;
      } else {
        shape = buildHull(hull->getVertexBuffer(), s);
      }
      if (shape) shape->setMargin(margin);
      return shape;
    }
    case CollisionShape::TYPE_MESH:
      shape = buildMesh(*static_cast<CollisionMesh*>(getShape()), s);
      if (shape) shape->setMargin(margin);
      return shape;
    default:
      warn("Invalid shape type.");
      return nullptr;
  }
}

void BulletCollidable::createObject() {
  if (getPhysicsComponent()) {
    if (getShape()->getType() == CollisionShape::TYPE_MESH)
      Log::write(Log::ENTRY_TYPE_WARNING, "Bullet cannot compute inertia for dynamic triangle mesh.  Using identity.");
    auto* body = new btRigidBody(getMass(), nullptr, m_bulletShape, localInertia());
    m_baseLinearSleepingThreshold = body->getLinearSleepingThreshold();
    m_collisionObject = body;
  } else {
    m_collisionObject = new btCollisionObject;
    m_collisionObject->setCollisionShape(m_bulletShape);
  }
  m_collisionObject->setUserPointer(this);
}

btVector3 BulletCollidable::localInertia() const {
  // A triangle mesh has none that Bullet computes: the identity, at the world scale.
  if (getShape()->getType() == CollisionShape::TYPE_MESH)
    return btVector3(1, 1, 1) / getDynamicsSystem()->getWorldScale();
  // Of the shape at its object's scale, in Bullet units: the mass spread over the body's real size.
  btVector3 inertia(0, 0, 0);
  m_bulletShape->calculateLocalInertia(getMass(), inertia);
  return inertia;
}

void BulletCollidable::updateMass() {
  auto* body = btRigidBody::upcast(m_collisionObject);
  if (!body) return;
  body->setMassProps(getMass(), localInertia());
  body->updateInertiaTensor();
}

void BulletCollidable::updateInertia(btRigidBody& body) {
  const btVector3 inertia = localInertia();
  // Only the inertia: the mass and the collision flags stay as they are.
  body.setInvInertiaDiagLocal(btVector3(inertia.x() != 0 ? 1 / inertia.x() : 0, inertia.y() != 0 ? 1 / inertia.y() : 0,
                                        inertia.z() != 0 ? 1 / inertia.z() : 0));
  body.updateInertiaTensor();
}

void BulletCollidable::updateMaterial() {
  if (isContinuous()) {
    m_collisionObject->setCcdSweptSphereRadius(0.9f);
    m_collisionObject->setCcdMotionThreshold(0.5f);
  }
  if (auto* body = btRigidBody::upcast(m_collisionObject)) {
    body->setDamping(getDamping(), getDamping());
    // Bullet's default speed, in metres per second, at the world scale; from the base value each
    // time, so that repeated material changes do not compound. Any higher, and a body that falls
    // or slides more slowly than that is put to sleep two seconds on, in mid-air.
    const float s = getDynamicsSystem()->getWorldScale();
    body->setSleepingThresholds(m_baseLinearSleepingThreshold * s, body->getAngularSleepingThreshold());
  }
  m_collisionObject->setFriction(getFriction());
  m_collisionObject->setRestitution(getRestitution());
  m_collisionObject->setDeactivationTime(1e-7f);
  m_collisionObject->activate();
}

void BulletCollidable::updateCollisionFlags() {
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  switch (getMotionType()) {
    case CollisionComponent::MOTION_TYPE_STATIC:
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      break;
    case CollisionComponent::MOTION_TYPE_KINEMATIC: {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      const int state = m_collisionObject->getActivationState();
      if (state != DISABLE_DEACTIVATION && state != DISABLE_SIMULATION)
        m_collisionObject->setActivationState(DISABLE_DEACTIVATION);
      break;
    }
    default:
      break;
  }
  if (!isResponseEnabled()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  m_collisionObject->setCollisionFlags(flags);
  const int applied = m_appliedMotionType;
  m_appliedMotionType = getMotionType();
  if (applied >= 0 && applied != m_appliedMotionType) reenterWorld();
}

void BulletCollidable::reenterWorld() {
  auto* body = btRigidBody::upcast(m_collisionObject);
  btBroadphaseProxy* proxy = m_collisionObject->getBroadphaseHandle();
  // Out of the world, the system adds it as it is by then; a plain object only collides.
  if (!body || !proxy || !getPhysicsComponent()) return;
  // Bullet files a body as static or simulated, and gives a simulated one the world's gravity, only
  // as it enters the world: a body that changed kind enters again, keeping its filter.
  const int group = proxy->m_collisionFilterGroup;
  const int mask = proxy->m_collisionFilterMask;
  btDiscreteDynamicsWorld* world = static_cast<BulletDynamicsSystem*>(getDynamicsSystem())->getDynamicsWorld();
  world->removeRigidBody(body);
  updateInertia(*body);  // a kinematic body may have been scaled since it was placed
  world->addRigidBody(body, group, mask);
  body->activate();
}

void BulletCollidable::updateTransform(bool placing) {
  if (!getCollisionComponent() || !m_collisionObject) return;
  // The transform the render thread pushed, under the update lock this update holds.
  const Transform& t = getRendererWorldTransform();
  const float s = getDynamicsSystem()->getWorldScale();
  const btTransform pose(toBullet(t.getOrientation()), toBullet(t.getPosition() * s));
  m_collisionObject->setWorldTransform(pose);
  // Bullet takes a kinematic body's velocity from its move since the last step: a placement is no
  // move (from the origin of a new object, it would be one at tens of metres per second).
  if (placing) m_collisionObject->setInterpolationWorldTransform(pose);
  m_bulletShape->setLocalScaling(toBullet(t.getScale()));
  if (auto* body = btRigidBody::upcast(m_collisionObject)) {
    body->setLinearVelocity(toBullet(t.getLinearVelocity()));
    body->setAngularVelocity(toBullet(t.getAngularVelocity().computeEulerAngles()));
    if (placing) updateInertia(*body);
  }
}

void BulletCollidable::updateFilter() {
  btBroadphaseProxy* proxy = m_collisionObject->getBroadphaseHandle();
  if (!proxy) return;
  proxy->m_collisionFilterGroup = getFilterInfo().group;
  proxy->m_collisionFilterMask = getFilterInfo().mask;
}

void BulletCollidable::commit() {
  if (isZombie() || !getPhysicsComponent() || getMotionType() != CollisionComponent::MOTION_TYPE_DYNAMIC) return;
  auto* body = m_collisionObject ? btRigidBody::upcast(m_collisionObject) : nullptr;
  if (!body) return;
  auto* system = static_cast<BulletDynamicsSystem*>(getDynamicsSystem());
  btTransform pose;
  btVector3 linear, angular;
  {
    // Lock: world lock (a query may move the object meanwhile).
    std::lock_guard<Mutex> worldLock(system->getWorldLock());
    pose = body->getWorldTransform();
    linear = body->getLinearVelocity();
    angular = body->getAngularVelocity();
  }
  Transform t;
  {
    // Lock: update lock (the render thread feeds the transform under it).
    std::lock_guard<Mutex> updateLock(getUpdateLock());
    t = getRendererWorldTransform();
  }
  t.setPosition(fromBullet(pose.getOrigin()) / system->getWorldScale());
  const btQuaternion rotation = pose.getRotation();
  t.setOrientation(Quaternion(rotation.w(), rotation.x(), rotation.y(), rotation.z()));
  t.setLinearVelocity(fromBullet(linear));
  t.setAngularVelocity(Quaternion::FromAngleAxis(common::Radian(angular.x()), Vector3::UNIT_X) *
                       Quaternion::FromAngleAxis(common::Radian(angular.y()), Vector3::UNIT_Y) *
                       Quaternion::FromAngleAxis(common::Radian(angular.z()), Vector3::UNIT_Z));
  // Lock: write-back lock.
  std::lock_guard<Mutex> writeBackLock(m_writeBackLock);
  if (m_writeBackObject) writeBack(*m_writeBackObject, t);
}

void BulletCollidable::writeBack(WorldObject& object, const Transform& pose) {
  const WorldObject* parent = object.getParent();
  const Transform local = parent ? parent->getCachedWorldTransform().inverse() * pose : pose;
  // Never waited for: the render thread takes the object's component-table lock under its transform
  // lock, and the component's removal takes the write-back lock under that table lock.
  if (!object.tryLockTransform()) return;
  if (!object.getTransform().equals(local)) object.setTransform(local);
  object.unlockTransform();
}

void BulletCollidable::setWriteBackObject(WorldObject* object) {
  // Lock: write-back lock.
  std::lock_guard<Mutex> writeBackLock(m_writeBackLock);
  m_writeBackObject = object;
}

void BulletCollidable::BtOgreComponentListener::componentRemoved(Component* component) {
  auto* collision = dynamic_cast<CollisionComponent*>(component);
  auto* collidable = collision ? dynamic_cast<BulletCollidable*>(collision->getCollidable()) : nullptr;
  if (!collidable) return;
  collidable->setWriteBackObject(nullptr);
  // The collidable may outlive the object on the physics thread: it must not take the last reference on
  // the object's render component there.
  collidable->setRenderComponent(nullptr);
}

void BulletCollidable::BtOgreComponentListener::componentAdded(Component* component) {
  auto* collision = dynamic_cast<CollisionComponent*>(component);
  auto* collidable = collision ? dynamic_cast<BulletCollidable*>(collision->getCollidable()) : nullptr;
  WorldObject* object = component->getWorldObject();
  auto* render = object ? dynamic_cast<RenderComponent*>(object->getComponent(Component::TYPE_RENDER)) : nullptr;
  if (collidable) {
    collidable->setRenderComponent(render);
    collidable->setWriteBackObject(object);
  }
  if (!collidable || !render || collidable->getBulletShape() || render->isUsingSceneGraph()) return;
  if (collidable->getShape() && collidable->getShape()->getType() != CollisionShape::TYPE_HULL) return;
  auto* manager = dynamic_cast<RenderManager*>(render->getManager());
  Renderer* renderer = manager ? manager->getRenderer() : nullptr;
  if (!renderer) return;
  // Not waited for: the caller holds the object's component-table lock, which the render
  // thread's world update takes. The collidable stays out of the world until the hull is there.
  renderer->addRenderUpdater(new BtOgreUpdater(*render, *collidable, collidable->getDynamicsSystem()->getWorldScale()),
                             false);
}

BulletCollidable::BtOgreUpdater::BtOgreUpdater(RenderComponent& renderComponent, BulletCollidable& collidable,
                                               float worldScale)
    : m_renderComponent(&renderComponent), m_collidable(&collidable), m_worldScale(worldScale) {
  m_renderComponent->addReference();
  m_collidable->addReference();
}

BulletCollidable::BtOgreUpdater::~BtOgreUpdater() {
  m_collidable->removeReference();
  m_renderComponent->removeReference();
}

void BulletCollidable::BtOgreUpdater::update() {
  try {
    auto* ogre = dynamic_cast<OgreRenderComponent*>(m_renderComponent);
    Ogre::SceneNode* node = ogre ? ogre->getSceneNode() : nullptr;
    while (node && node->numAttachedObjects() == 0 && node->numChildren() > 0)
      node = static_cast<Ogre::SceneNode*>(node->getChild(0));
    Ogre::Entity* entity =
        node && node->numAttachedObjects() > 0 ? dynamic_cast<Ogre::Entity*>(node->getAttachedObject(0)) : nullptr;
    if (!entity) {
      warn("Need an attached object in OGRE subgraph.");
    } else {
      Ogre::Matrix4 transform = Ogre::Matrix4::IDENTITY;
      transform[0][0] = transform[1][1] = transform[2][2] = m_worldScale;
      BtOgre::MeshToShapeConverter converter(entity, transform);
      if (converter.getVertexCount() > 0) {
        m_result = converter.createHullShape();
        m_collidable->deliverHull(m_result);
      } else {
        warn("Need vertices for a collision hull.");
      }
    }
  } catch (const std::exception& exception) {
    Log::write(Log::ENTRY_TYPE_WARNING, "Collision hull not built: %s\n", exception.what());
  }
  delete this;
}

void BulletCollidable::deliverHull(btCollisionShape* hull) {
  // Lock: shape lock.
  std::lock_guard<Mutex> shapeLock(m_shapeLock);
  deleteShape(m_deliveredHull);
  m_deliveredHull = hull;
}

}  // namespace engine
}  // namespace orvane
