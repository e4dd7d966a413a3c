// StylusSelector - the stylus tool that highlights, selects, box-selects and grabs objects; set up on the
// application's thread, run on the processor thread (box selection) and the render thread (stylus events).
#include "Engine/Utility/StylusSelector.h"

#include <cmath>
#include <mutex>
#include <new>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/ConstraintSystem.h"
#include "Engine/Collision/DynamicsSystem.h"
#include "Engine/Collision/MotionConstraint.h"
#include "Engine/Collision/PickDetails.h"
#include "Engine/Collision/PickInfo.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Render/Appearance.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Utility/ConeStylus.h"
#include "Engine/Utility/FiniteLengthStylus.h"
#include "Engine/Utility/InfiniteLengthStylus.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/SelectionCallbacks.h"
#include "Engine/Utility/SelectorStylusCallbacks.h"
#include "Engine/Utility/StylusShapeBuilder.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"
#include "OVCommon/Math.h"

namespace orvane {
namespace engine {

using common::Transform;
using common::Vector3;

namespace {

using Guard = std::lock_guard<const common::Mutex>;
// Runs a stylus tool that highlights, box-selects and grabs objects in the default world. The
// constructor prepares the visualisation, the selection box and the stylus callbacks, and
// registers the callbacks with the listener last. From then on two threads meet here: stylus
// events set the box-selecting and grabbing flags in the callbacks object, and execute reads the
// box flag on the processor thread to decide between moving the anchor and refitting the box. The
// callbacks object doubles as the lock for that shared state. Grab constraints gather in one list
// until they are removed together.
constexpr double MICROSECONDS = 1e6;

// Walks from the default world to its dynamics system and gives null as soon as one link is
// missing. The lookup is repeated on each call instead of being cached, so callers have to handle
// null every time.
DynamicsSystem* defaultDynamicsSystem() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  CollisionManager* collision = world ? world->getCollisionManager() : nullptr;
  return collision ? collision->getDefaultDynamicsSystem() : nullptr;
}

const Vector3 FLAT_BOX = Vector3::UNIT_SCALE * common::Math::EPSILON;

/// Transform of object's cached world transform without its scale: a body's frame.
Transform unscaledCachedWorldTransform(WorldObject& object) {
  // Lock: the object's transform.
  Transform transform = object.getCachedWorldTransformLocked();
  // Scale left in would distort offsets once the transform is inverted: with scale 2, a point 4
  // units from the object would come out 2 units away.
  transform.setScale(Vector3::UNIT_SCALE);
  return transform;
}

}  // namespace

StylusSelector::StylusSelector(EventListener* listener, StylusVisualizationObject* visualization,
                               const common::Vector4& boxColor, const common::Vector4& edgeColor)
    : m_listener(listener), m_boxColor(boxColor), m_edgeColor(edgeColor) {
  // Without a default stylus nothing is installed, even when a visualisation was passed in. A
  // passed one replaces what the stylus carries, while null only fills an empty place.
  Stylus* stylus = getStylus();
  if (stylus && (visualization || !stylus->getVisualizationObject())) installVisualization(*stylus, visualization);
  StylusVisualizationObject* current = stylus ? stylus->getVisualizationObject() : nullptr;
  // Decided once, from whatever visualisation the stylus carries at this point: one physics
  // component anywhere in its tree is enough. A visualisation put on the stylus later does not
  // change the mode.
  m_physicalStylus = current && current->computeDepthFirstComponentTraversal(Component::TYPE_PHYSICS).getSize() > 0;
  createSelectionBox();
  m_stylusCallbacks = new SelectorStylusCallbacks(this);
  // Registration comes last because events may arrive on the render thread from here on, and their
  // handlers use the selection box and the callbacks object.
  if (m_listener) m_listener->addEventCallbacks(m_stylusCallbacks);
}

StylusSelector::~StylusSelector() {
  // The order matters. Detaching first makes a handler that is still running finish and turns
  // later ones into no-ops, so the members released below are no longer reached through events.
  m_stylusCallbacks->detach();
  if (m_listener) m_listener->removeEventCallbacks(m_stylusCallbacks);
  {
    // Lock: the selector's lock.
    Guard lock(getLock());
    // Has to run before the callbacks' reference is dropped, since the lock held here is the
    // callbacks object itself.
    removeActiveConstraints();
  }
  m_stylusCallbacks->removeReference();
  if (m_selectionBox) {
    WorldObject* root = m_selectionBox->getWorldObject();
    // The root is taken out only while it is live and still belongs to a world manager; the
    // selector's own reference on the box is dropped either way.
    if (root->isLive() && root->getWorldManager()) root->getWorldManager()->removeWorldObject(root);
    m_selectionBox->removeReference();
  }
  if (m_selectionCallbacks) m_selectionCallbacks->removeReference();
  if (m_ownVisualization) m_ownVisualization->removeReference();
}

Stylus* StylusSelector::getStylus() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  InputManager* input = world ? world->getInputManager() : nullptr;
  return input ? input->getStylus() : nullptr;
}

void StylusSelector::installVisualization(Stylus& stylus, StylusVisualizationObject* visualization) {
  // Both branches leave exactly one reference in hand: a passed object gets an extra one, and a
  // newly created object already brings its own. That reference ends up in m_ownVisualization.
  if (visualization)
    visualization->addReference();
  else
    visualization = createFiniteLengthStylusObject(false);
  if (!visualization) return;
  WorldManager* world = WorldManager::getDefaultWorldManager();
  // The world and its input manager need no null check here, because the stylus passed in was
  // reached through both of them.
  InputComponent6Dof* input =
      world->getInputManager()->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS);
  if (input) {
    visualization->addComponent(input);
    stylus.setInputComponent(input);
    // Gives up the reference from creation once the visualisation and the stylus have been handed
    // the component. Without an input component the visualisation is still installed, but nothing
    // here connects it to the device.
    input->removeReference();
  } else {
    common::Log::write(common::Log::ENTRY_TYPE_INFORMATION, "No stylus input component available.\n");
  }
  world->addWorldObject(visualization);
  stylus.setVisualizationObject(visualization);
  // The world and the stylus hold theirs; this one is the selector's own, dropped at its end.
  m_ownVisualization = visualization;
}

void StylusSelector::createSelectionBox() {
  m_selectionBox = new RenderBox("SelectionVolume", FLAT_BOX, m_boxColor, true);
  StylusShapeBuilder::setAdditiveBlend(m_selectionBox->getRenderPass());
  WorldManager* world = WorldManager::getDefaultWorldManager();
  RenderManager* render = world ? world->getRenderManager() : nullptr;
  RenderComponent* component = m_selectionBox->getRenderComponent();
  // A second pass over the same geometry draws the outline as lines. Its diffuse colour is black
  // and its emissive colour is the edge colour, so lighting does not change how the edges look.
  RenderPass* edges = render ? render->createRenderPass("SelectionEdge") : nullptr;
  if (edges) {
    edges->setPolygonMode(RenderPass::POLYGON_MODE_LINES);
    edges->setDiffuseColor(common::Vector4::BLACK);
    edges->setEmissiveColor(m_edgeColor);
    edges->setDepthWriteEnabled(false);
    // Each step down to the appearance may be missing. In that case the edge pass is simply
    // released and the box keeps only its filled pass.
    GeometrySet* set = component && component->getNumGeometrySets() > 0 ? component->getGeometrySet(0) : nullptr;
    Geometry* geometry = set && set->getNumGeometries() > 0 ? set->getGeometry(0) : nullptr;
    Appearance* appearance = geometry && geometry->getNumAppearances() > 0 ? geometry->getAppearance(0) : nullptr;
    if (appearance) appearance->addRenderPass(edges, static_cast<unsigned>(-1));
    edges->removeReference();
  }
  // The box needs a collision shape because runBoxSelection picks with it; false leaves out
  // physics, so it is not simulated as a body.
  m_selectionBox->addDynamicsComponents(false);
  if (world) world->addWorldObject(m_selectionBox->getWorldObject());
}

// With nothrow a failed allocation yields null instead of an exception, and installVisualization
// then leaves the stylus as it was. The two factories below follow the same rule.
StylusVisualizationObject* StylusSelector::createFiniteLengthStylusObject(bool physical) {
  return new (std::nothrow) FiniteLengthStylus(physical, 0.15625f, 0.005f);
}

StylusVisualizationObject* StylusSelector::createConeStylusObject(bool physical) {
  return new (std::nothrow) ConeStylus(physical, 0.2f, 0.0008f);
}

StylusVisualizationObject* StylusSelector::createInfiniteLengthStylusObject(bool physical) {
  return new (std::nothrow) InfiniteLengthStylus(physical, 0.5f, 0.0f);
}

// Dereferences the callbacks object, so it is valid only between its creation in the constructor
// and the release of its reference in the destructor.
common::Mutex& StylusSelector::getLock() const { return *m_stylusCallbacks; }

void StylusSelector::setSelectionCallbacks(SelectionCallbacks* callbacks) {
  // Lock: the selector's lock.
  Guard lock(getLock());
  // Setting the same callbacks again changes no reference counts. Otherwise the new object is
  // referenced before the old one is released, and null just removes the current one.
  if (callbacks == m_selectionCallbacks) return;
  if (callbacks) callbacks->addReference();
  if (m_selectionCallbacks) m_selectionCallbacks->removeReference();
  m_selectionCallbacks = callbacks;
}

SelectionCallbacks* StylusSelector::getSelectionCallbacks() const {
  // Lock: the selector's lock.
  Guard lock(getLock());
  // No reference is added for the caller. A later setSelectionCallbacks drops the selector's
  // reference, so whoever keeps the pointer beyond that needs one of their own.
  return m_selectionCallbacks;
}

Transform StylusSelector::getStylusPose() const { return m_stylusCallbacks->getStylusPose(); }

// The lock is held throughout because the constraint list, the pivot and the grabbing flag belong
// together: a release handled in between would otherwise end a half-made grab. The flag is set
// even if attachByConstraint gives up or no selection callbacks are present.
void StylusSelector::grabObject(WorldObject* object, const Transform& pivot) {
  // Lock: the selector's lock.
  Guard lock(getLock());
  if (!object) return;
  Stylus* stylus = getStylus();
  if (m_physicalStylus && stylus) attachByConstraint(*stylus, object, pivot);
  if (m_selectionCallbacks) m_selectionCallbacks->setPivot(object, pivot);
  m_stylusCallbacks->m_grabbing = true;
}

// Joins the first physics body found depth-first in the visualisation to the object's body. The
// caller holds the selector's lock, which guards m_activeConstraints. Each early return leaves
// that list unchanged.
void StylusSelector::attachByConstraint(Stylus& stylus, WorldObject* object, const Transform& pivot) {
  DynamicsSystem* dynamics = defaultDynamicsSystem();
  ConstraintSystem* constraints = dynamics ? dynamics->getDefaultConstraintSystem() : nullptr;
  StylusVisualizationObject* visualization = stylus.getVisualizationObject();
  common::List<Component*> bodies = visualization
                                        ? visualization->computeDepthFirstComponentTraversal(Component::TYPE_PHYSICS)
                                        : common::List<Component*>();
  auto* stylusBody = bodies.getSize() > 0 ? static_cast<PhysicsComponent*>(bodies.get(0)) : nullptr;
  auto* body = static_cast<PhysicsComponent*>(object->getComponent(Component::TYPE_PHYSICS));
  if (!constraints || !stylusBody || !stylusBody->getWorldObject() || !body) {
    common::Log::write(common::Log::ENTRY_TYPE_WARNING,
                       "StylusSelector: '%s' is held without a constraint: it or the stylus has no body.\n",
                       object->getName());
    return;
  }
  auto* collision = static_cast<CollisionComponent*>(object->getComponent(Component::TYPE_COLLISION));
  // A constraint can pull only a dynamic body along, so a static or keyframed object is switched
  // over first. Nothing in this class switches it back when the grab ends.
  if (collision && collision->getMotionType() != CollisionComponent::MOTION_TYPE_DYNAMIC)
    collision->setMotionType(CollisionComponent::MOTION_TYPE_DYNAMIC);
  MotionConstraint* constraint = constraints->createConstraint("StylusConstraint", *stylusBody, *body);
  if (!constraint) return;
  constraint->setPivotA(unscaledCachedWorldTransform(*stylusBody->getWorldObject()).inverse() * pivot);
  constraint->setPivotB(unscaledCachedWorldTransform(*object).inverse() * pivot);
  constraints->addConstraint(constraint);
  // removeActiveConstraints works from this list alone, so a constraint added to the system but
  // not recorded here would outlive the grab.
  m_activeConstraints.insert(constraint);
  constraint->removeReference();
}

// The caller holds the selector's lock. The list is emptied even when no constraint system is
// found, so the next grab does not start with entries from an earlier one.
void StylusSelector::removeActiveConstraints() {
  DynamicsSystem* dynamics = defaultDynamicsSystem();
  ConstraintSystem* constraints = dynamics ? dynamics->getDefaultConstraintSystem() : nullptr;
  if (constraints)
    for (MotionConstraint* constraint : m_activeConstraints) constraints->removeConstraint(constraint);
  m_activeConstraints.clear();
}

// Gives null when the root has no children. Resizing is then skipped, and in collectBoxHits the
// comparison with null excludes nothing, because null objects are dropped before it.
WorldObject* StylusSelector::getSelectionBoxObject() const {
  WorldObject* root = m_selectionBox->getWorldObject();
  return root->getNumChildren() > 0 ? root->getChild(0) : nullptr;
}

bool StylusSelector::isGrabbableBody(WorldObject* object) {
  auto* collision = static_cast<CollisionComponent*>(object->getComponent(Component::TYPE_COLLISION));
  return object->getComponent(Component::TYPE_PHYSICS) && collision &&
         collision->getMotionType() == CollisionComponent::MOTION_TYPE_DYNAMIC;
}

void StylusSelector::execute(ProcessorArmingCollection*, double, double timeDebt) {
  // Lock: the selector's lock, then the selected list, then the current box hits.
  m_timeSum += timeDebt / MICROSECONDS;
  if (m_timeSum < m_minimumTime) return;
  m_timeSum = 0.0;
  DynamicsSystem* dynamics = defaultDynamicsSystem();
  Stylus* stylus = getStylus();
  // The sum is already back at zero here, so with dynamics stopped the next attempt waits a full
  // interval again.
  if (!dynamics || !dynamics->isRunning() || !stylus) return;
  Guard lock(getLock());
  // While no box is being drawn the anchor trails the hot spot, and it freezes when box selecting
  // begins. The box therefore starts at the last position sampled before the press, not at one
  // taken from the press event.
  if (!m_stylusCallbacks->m_boxSelecting)
    m_anchor = stylus->getWorldHotSpot();
  else if (m_selectionCallbacks)
    runBoxSelection(*stylus);
}

// Expects the selector's lock to be held and selection callbacks to be set; execute ensures both.
// The box is resized and placed before the pick, so the hits belong to this run's box.
void StylusSelector::runBoxSelection(Stylus& stylus) {
  const Vector3 hot = stylus.getWorldHotSpot();
  const Vector3 d = hot - m_anchor;
  Vector3 size;
  for (int i = 0; i < 3; ++i) {
    // Projects the diagonal onto each box axis. With unit axes along x, y and z, a diagonal of (3,
    // -4, 0) gives sizes 3, 4 and EPSILON.
    const Vector3& axis = m_stylusCallbacks->m_boxAxes[i];
    // Either way along an axis spans the same box; never quite flat, so the box still picks.
    size[i] = std::max(std::fabs(d.dotProduct(axis)) / axis.squaredLength(), float(common::Math::EPSILON));
  }
  WorldObject* root = m_selectionBox->getWorldObject();
  WorldObject* geometry = getSelectionBoxObject();
  if (geometry) {
    // Lock: the geometry object's transform (the render thread reads it).
    geometry->lockTransform();
    m_selectionBox->setDimensions(size);
    geometry->unlockTransform();
  }
  // The box extends equally to both sides of its centre, so it goes halfway between the corners:
  // anchor (0, 0, 0) and hot spot (2, 4, 0) put it at (1, 2, 0).
  StylusShapeBuilder::place(
      *root, Transform((m_anchor + hot) / 2.0f, Vector3::UNIT_SCALE, m_stylusCallbacks->m_boxOrientation));
  DynamicsSystem* dynamics = defaultDynamicsSystem();
  PickInfo* hits = dynamics ? dynamics->pickAllWorld(*root, true, true, Vector3::ZERO) : nullptr;
  common::List<WorldObject*>& selected = m_selectionCallbacks->getSelectedObjects();
  Guard listLock(selected);
  Guard hitsLock(m_currentBoxHits);
  // The old hits are saved before clearing so that only differences reach the callbacks. Going
  // from {A, B} to {B, C} deselects A, selects C and leaves B alone. A pick without result leaves
  // the new list empty and deselects everything the box held.
  m_previousBoxHits = m_currentBoxHits;
  m_currentBoxHits.clear();
  collectBoxHits(stylus, hits);
  if (hits) hits->removeReference();
  for (WorldObject* object : m_previousBoxHits)
    if (!m_currentBoxHits.contains(object)) m_selectionCallbacks->deselect(object);
  for (WorldObject* object : m_currentBoxHits)
    if (!m_previousBoxHits.contains(object)) m_selectionCallbacks->select(object);
}

// Needs the current hits cleared and locked by the caller, since it only adds to them.
void StylusSelector::collectBoxHits(Stylus& stylus, PickInfo* hits) {
  StylusVisualizationObject* visualization = stylus.getVisualizationObject();
  WorldObject* stylusPart = visualization && visualization->getNumChildren() > 0 ? visualization->getChild(0) : nullptr;
  // The box touches itself: its own object is never a hit.
  WorldObject* boxObject = getSelectionBoxObject();
  const unsigned count = hits ? hits->numPickDetails() : 0;
  for (unsigned i = 0; i < count; ++i) {
    CollisionComponent* component = hits->getPickDetails(i)->getCollisionComponent();
    if (!component || !m_selectionCallbacks->getFilterInfo().collidesWith(component->getFilterInfo())) continue;
    WorldObject* object = component->getWorldObject();
    // The stylus tip lies at a corner of the box, so the visualisation's first child would
    // otherwise keep turning up as a hit.
    if (!object || object == stylusPart || object == boxObject) continue;
    if (m_physicalStylus && !isGrabbableBody(object)) continue;
    // One object can appear in several pick details; this keeps it in the list once, so it is
    // selected once.
    if (!m_currentBoxHits.contains(object)) m_currentBoxHits.insert(object);
  }
}

void StylusSelector::resetSelectionBox() {
  WorldObject* root = m_selectionBox->getWorldObject();
  WorldObject* geometry = getSelectionBoxObject();
  if (geometry) {
    // Lock: the geometry object's transform.
    geometry->lockTransform();
    // Shrinks the box to EPSILON on each side instead of zero, the same lower limit that
    // runBoxSelection uses. Without this the last box would keep its size after the gesture.
    m_selectionBox->setDimensions(FLAT_BOX);
    geometry->unlockTransform();
  }
  StylusShapeBuilder::place(*root, Transform());
}

}  // namespace engine
}  // namespace orvane
