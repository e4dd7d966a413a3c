// BulletDebugDrawer - Bullet's debug drawing turned into render shapes: rays for lines, wire boxes for contact points;
// drawn on the render thread, its mode read by the physics thread too.
#include "Engine/Utility/Bullet/BulletDebugDrawer.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <string>

#include "Engine/Collision/Bullet/BulletDynamicsSystem.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/TexturedRectangle.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/RenderRay.h"
#include "Engine/Utility/TextImage.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"
#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

using common::Vector3;
using common::Vector4;

namespace {
const char* const FONT = "Media/Fonts/DejaVuSans.ttf";
const int TEXT_WIDTH = 1215;
const int TEXT_HEIGHT = 108;
const int CHARACTER_SIZE = 36;
// Applied to a box of edge 1, in world units; it is not divided by the world scale as positions
// are.
const float CONTACT_BOX_SCALE = 0.01f;

Vector3 toVector3(const btVector3& v) {
  return Vector3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}

Vector4 toColor(const btVector3& color) {
  return Vector4(static_cast<float>(color.x()), static_cast<float>(color.y()), static_cast<float>(color.z()), 1.0f);
}

// May be null, so callers check the result before using it.
WorldManager* defaultWorld() { return WorldManager::getDefaultWorldManager(); }
}  // namespace

BulletDebugDrawer::BulletDebugDrawer(Renderer* renderer, BulletDynamicsSystem* dynamicsSystem)
    : DebugDrawer(renderer, dynamicsSystem), m_bulletSystem(dynamicsSystem), m_debugMode(DRAW_SIMPLE()) {
  // Comes last because it hands this object to the Bullet world, where the physics thread may ask
  // for the debug mode; the mode is already set by then.
  m_registered = registerWithWorld();
}

BulletDebugDrawer::~BulletDebugDrawer() {
  // A drawer outliving its system must not touch it: the system counts as alive while it is still
  // the default one (the collision manager forgets it at shutdown, before deleting it).
  WorldManager* world = defaultWorld();
  CollisionManager* collision = world ? world->getCollisionManager() : nullptr;
  // Unregistering comes before clear. It waits for the world lock, so a step that holds the lock
  // finishes first and later ones no longer find this drawer.
  if (m_bulletSystem && collision && collision->getDefaultDynamicsSystem() == m_bulletSystem) unregisterFromWorld();
  clear();
}

int BulletDebugDrawer::DRAW_NONE() { return DBG_NoDebug; }

int BulletDebugDrawer::DRAW_SIMPLE() {
  // In numbers 2 + 8 + 16 + 2048 + 4096 = 6170. The no-deactivation bit also affects the
  // simulation, as it keeps bodies from going to sleep while this mode is set.
  return DBG_DrawAabb | DBG_DrawContactPoints | DBG_NoDeactivation | DBG_DrawConstraints | DBG_DrawConstraintLimits;
}

int BulletDebugDrawer::DRAW_FULL() {
  // Not a superset of the simple mode: the bounding boxes and the no-deactivation bit are left
  // out, so bodies may fall asleep in this mode.
  return DBG_DrawWireframe | DBG_DrawFeaturesText | DBG_DrawContactPoints | DBG_DrawText | DBG_ProfileTimings |
         DBG_EnableCCD | DBG_DrawConstraints | DBG_DrawConstraintLimits | DBG_FastWireframe;
}

// Returns false instead of failing hard when the system or its Bullet world is absent; drawSystem
// uses the result to try again on a later frame.
bool BulletDebugDrawer::registerWithWorld() {
  if (!m_bulletSystem) return false;
  // Lock: world lock (the physics thread reads the world's drawer in its step).
  std::lock_guard<common::Mutex> worldLock(m_bulletSystem->getWorldLock());
  btDiscreteDynamicsWorld* bulletWorld = m_bulletSystem->getDynamicsWorld();
  if (!bulletWorld) return false;
  bulletWorld->setDebugDrawer(this);
  return true;
}

// Uses m_bulletSystem without a check: the caller must know that it is set and still alive, as the
// destructor establishes first.
void BulletDebugDrawer::unregisterFromWorld() {
  // Lock: world lock.
  std::lock_guard<common::Mutex> worldLock(m_bulletSystem->getWorldLock());
  btDiscreteDynamicsWorld* bulletWorld = m_bulletSystem->getDynamicsWorld();
  // A later drawer may have taken the world over: it stays.
  if (bulletWorld && bulletWorld->getDebugDrawer() == this) bulletWorld->setDebugDrawer(nullptr);
}

void BulletDebugDrawer::clear() {
  // The shapes are copied out under the list lock and leave the world after it is released, so the
  // world's own locks are not taken while the list is locked.
  common::List<RenderShape*> shapes;
  {
    // Lock: shape list.
    auto locked = common::List<RenderShape*>::getLockedPtr(&m_shapes);
    shapes = m_shapes;
    // Also restarts the numbering in shape names, which is taken from the list's size.
    m_shapes.clear();
  }
  if (WorldManager* world = defaultWorld())
    for (RenderShape* shape : shapes) world->removeWorldObject(shape->getWorldObject());
  {
    // Lock: text-image list.
    auto locked = common::List<TextImage*>::getLockedPtr(&m_textImages);
    m_textImages.clear();
  }
  // Lock: rectangle list.
  auto locked = common::List<TexturedRectangle*>::getLockedPtr(&m_rectangles);
  m_rectangles.clear();
}

void BulletDebugDrawer::drawSystem(DynamicsSystem& system) {
  // Only the drawer's own system is registered, and only until it succeeds; any other system
  // passed in is just drawn.
  if (&system == m_bulletSystem && !m_registered) m_registered = registerWithWorld();
  m_deferShapes = true;
  system.debugDraw();
  // Must be reset before drawDeferred: with the flag still set, drawLine and drawContactPoint
  // would record the entries again and make no shapes.
  m_deferShapes = false;
  drawDeferred();
}

void BulletDebugDrawer::drawDeferred() {
  std::vector<DeferredDraw> deferred;
  // The swap leaves the member empty for the next world draw and gives the loop a vector that the
  // draw calls below cannot change.
  deferred.swap(m_deferred);
  for (const DeferredDraw& draw : deferred) {
    // For a contact point "to" carries the normal. The two zeros stand for distance and life time,
    // which drawContactPoint ignores.
    if (draw.contactPoint)
      drawContactPoint(draw.from, draw.to, 0.0f, 0, draw.color);
    else
      drawLine(draw.from, draw.to, draw.color);
  }
}

void BulletDebugDrawer::addShape(RenderShape* shape) {
  {
    // Lock: shape list.
    auto locked = common::List<RenderShape*>::getLockedPtr(&m_shapes);
    m_shapes.insert(shape);
  }
  // Gives up the creator's reference only after the insert, so the list keeps the shape alive for
  // the next line. The world is entered outside the list lock.
  shape->removeReference();
  if (WorldManager* world = defaultWorld()) world->addWorldObject(shape->getWorldObject());
}

// Without a system the scale is 1, so lengths pass through unchanged.
float BulletDebugDrawer::getWorldScale() const { return m_bulletSystem ? m_bulletSystem->getWorldScale() : 1.0f; }

void BulletDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
  if (m_deferShapes) {
    m_deferred.push_back({from, to, color, false});
    return;
  }
  const float scale = getWorldScale();
  // With a world scale of 2, a Bullet segment from (0,0,0) to (4,0,0) becomes a ray of length 2.
  const Vector3 a = toVector3(from) / scale;
  const Vector3 b = toVector3(to) / scale;
  const float distance = a.distance(b);
  // Checked after scaling. NaN needs its own test because every ordered comparison with it is
  // false; the last test catches infinity.
  if (std::isnan(distance) || distance < common::Math::SQRT_EPSILON || distance > std::numeric_limits<float>::max()) {
    common::Log::write(common::Log::ENTRY_TYPE_INFORMATION, "Degenerate line segment ignored.\n");
    return;
  }
  // The number counts shapes of both kinds: a contact point drawn first is "ContactPoint0" and its
  // normal "DebugLine1".
  const std::string name = "DebugLine" + std::to_string(m_shapes.getSize());
  auto* ray = new RenderRay(name.c_str(), distance, toColor(color), false);
  ray->setTransform(a, b);
  addShape(ray);
}

void BulletDebugDrawer::drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar /*distance*/,
                                         int /*lifeTime*/, const btVector3& color) {
  if (m_deferShapes) {
    // The normal goes into the slot for a line's end, unscaled; the final flag tells drawDeferred
    // how to read it.
    m_deferred.push_back({pointOnB, normalOnB, color, true});
    return;
  }
  const Vector3 position = toVector3(pointOnB) / getWorldScale();
  const std::string name = "ContactPoint" + std::to_string(m_shapes.getSize());
  auto* box = new RenderBox(name.c_str(), Vector3(1, 1, 1), Vector4(1, 1, 1, 1), false);
  box->setColor(toColor(color));
  // Its edges only, as a line strip through the box's vertices.
  RenderComponent* component = box->getRenderComponent();
  GeometrySet* set = component && component->getNumGeometrySets() > 0 ? component->getGeometrySet(0) : nullptr;
  if (set && set->getNumGeometries() > 0) set->getGeometry(0)->setPrimitiveType(Geometry::PRIMITIVE_TYPE_LINE_STRIP);
  WorldObject* root = box->getWorldObject();
  // Collision and physics are stripped from the box's first child before addShape puts it into the
  // world, so the marker does not join the simulation it illustrates.
  if (root->getNumChildren() > 0) {
    root->getChild(0)->removeComponentByType(Component::TYPE_COLLISION);
    root->getChild(0)->removeComponentByType(Component::TYPE_PHYSICS);
  }
  // Starts from the current transform, so whatever rotation the box has is kept while scale and
  // position are replaced.
  common::Transform transform = root->getTransform();
  transform.setScale(Vector3(CONTACT_BOX_SCALE, CONTACT_BOX_SCALE, CONTACT_BOX_SCALE));
  transform.setPosition(position);
  root->setTransform(transform);
  addShape(box);
  // Passed in Bullet units, since drawLine does the division itself. A unit normal is therefore
  // 0.5 long in the world when the scale is 2.
  drawLine(pointOnB, pointOnB + normalOnB, color);
}

void BulletDebugDrawer::reportErrorWarning(const char* warningString) {
  if (!warningString) return;
  // Bullet's text is data, never a format.
  common::Log::write(common::Log::ENTRY_TYPE_WARNING, "%s", warningString);
}

void BulletDebugDrawer::draw3dText(const btVector3& /*location*/, const char* textString) {
  const char* text = textString ? textString : "";
  // Made at once even inside drawSystem: neither the image nor the rectangle is added to the world
  // here, so there is no root to defer.
  auto* image = new TextImage(TEXT_WIDTH, TEXT_HEIGHT, FONT, Vector4(1, 1, 1, 1), CHARACTER_SIZE, CHARACTER_SIZE);
  // Centres the text horizontally: a text 215 pixels wide starts at (1215 - 215) / 2 = 500.
  image->setText(text, (image->getWidth() - image->getTextWidth(text)) / 2, 0);
  auto* rectangle = new TexturedRectangle();
  if (image->getData()) rectangle->updateTextureData(image->getData(), TexturedRectangle::PIXEL_FORMAT_BGRA);
  {
    // Lock: text-image list.
    auto locked = common::List<TextImage*>::getLockedPtr(&m_textImages);
    m_textImages.insert(image);
  }
  {
    // Lock: rectangle list.
    auto locked = common::List<TexturedRectangle*>::getLockedPtr(&m_rectangles);
    m_rectangles.insert(rectangle);
  }
  // The lists keep both objects alive from here until clear.
  image->removeReference();
  rectangle->removeReference();
}

}  // namespace engine
}  // namespace orvane
