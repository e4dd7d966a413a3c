// DemoApplication - the application skeleton's demo scene; main thread and render thread.
#include "Engine/Utility/demo/DemoApplication.h"

#include <cstring>

#include "Engine/Collision/CollisionComponent.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/CollisionRay.h"
#include "Engine/Input/InputComponent6Dof.h"
#include "Engine/Input/InputManager.h"
#include "Engine/Input/Stylus.h"
#include "Engine/Input/StylusVisualizationObject.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Utility/DebugDrawer.h"
#include "Engine/Utility/RenderBox.h"
#include "Engine/Utility/RenderCone.h"
#include "Engine/Utility/RenderCylinder.h"
#include "Engine/Utility/RenderRay.h"
#include "Engine/Utility/RenderSphere.h"
#include "Engine/Utility/demo/ScreenshotCallbacks.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;
using common::Transform;
using common::Vector3;
using common::Vector4;

namespace {

// Fills the default application's scene through its set-up hooks: three shapes, a box dropped onto
// a static floor, and a stylus beam that pairs a collision ray with a drawn ray. parseOptions
// works on plain options before an application exists, and those options later decide whether
// screenshot callbacks and the debug drawer are requested. What is handed to the world or a
// manager is released right away. Only the beam and the stylus input stay referenced, because the
// destructor has to detach them from the stylus first.
constexpr float BEAM_LENGTH = 0.25f;
constexpr float BEAM_TIP = 0.005f;

/// Places the shape's root and makes it a root of the world, which holds the only reference then.
void addToWorld(WorldManager& world, RenderShape* shape, const Vector3& position) {
  WorldObject* root = shape->getWorldObject();
  root->setTransform(Transform(position));
  world.addWorldObject(root);
  // Until the world has taken the root, this reference keeps the shape alive. Callers therefore
  // finish configuring a shape before passing it in and do not touch it afterwards.
  shape->removeReference();
}

}  // namespace

DemoApplication::DemoApplication(const Options& options)
    : DefaultApplication("Orvane Demo", true), m_options(options) {}

// Switches the stylus off before taking its input and beam away, the reverse of the end of
// setupInputComponents. Both members are still null when set-up stopped early, hence the checks.
DemoApplication::~DemoApplication() {
  if (Stylus* stylus = m_inputManager ? m_inputManager->getStylus() : nullptr) {
    stylus->setActive(false);
    stylus->setInputComponent(nullptr);
    stylus->setVisualizationObject(nullptr);
  }
  if (m_beam) m_beam->removeReference();
  if (m_stylusInput) m_stylusInput->removeReference();
}

bool DemoApplication::parseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--debug-draw") == 0) {
      // Options read before a failing argument keep their new values even though the result is
      // false.
      options.debugDraw = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      options.screenshotFile = argv[++i];
    } else {
      // A "--screenshot" in last place also ends here: with no argument after it, the i + 1 < argc
      // test fails.
      error = std::string("unknown or incomplete option '") + argv[i] + "'";
      return false;
    }
  }
  return true;
}

void DemoApplication::setupRenderComponents() {
  addShapes();
  addFallingBox();
  if (!m_options.screenshotFile.empty()) {
    auto* screenshot = new ScreenshotCallbacks(this, m_options.screenshotFile);
    m_renderManager->addRenderCallbacks(screenshot);
    screenshot->removeReference();
  }
}

void DemoApplication::addShapes() {
  addToWorld(*m_worldManager, new RenderSphere("DemoSphere", 0.03f, Vector4(0.9f, 0.3f, 0.2f, 1.0f), false),
             Vector3(-0.2f, 0.03f, 0.0f));
  addToWorld(*m_worldManager, new RenderCone("DemoCone", 0.06f, 0.03f, Vector4(0.2f, 0.8f, 0.3f, 1.0f), false),
             Vector3(0.2f, 0.0f, 0.0f));
  addToWorld(*m_worldManager, new RenderCylinder("DemoCylinder", 0.06f, 0.02f, Vector4(0.3f, 0.4f, 0.9f, 1.0f), false),
             Vector3(0.0f, 0.0f, -0.3f));
}

void DemoApplication::addFallingBox() {
  auto* floor = new RenderBox("DemoFloor", Vector3(0.3f, 0.01f, 0.3f), Vector4(0.4f, 0.4f, 0.45f, 1.0f), false);
  floor->addDynamicsComponents(false);
  if (CollisionComponent* collision = floor->getCollisionComponent()) {
    collision->setMotionType(CollisionComponent::MOTION_TYPE_STATIC);
  }
  // The floor is 0.01 high and centred on its position, so -0.005 puts its top face at y = 0.
  addToWorld(*m_worldManager, floor, Vector3(0.0f, -0.005f, -0.1f));

  auto* box = new RenderBox("DemoBox", Vector3(0.04f, 0.04f, 0.04f), Vector4(0.95f, 0.75f, 0.1f, 1.0f), false);
  box->addDynamicsComponents(true);
  if (CollisionComponent* collision = box->getCollisionComponent()) {
    collision->setMotionType(CollisionComponent::MOTION_TYPE_DYNAMIC);
  }
  if (PhysicsComponent* physics = box->getPhysicsComponent()) physics->setMass(1.0f);
  // Same x and z as the floor. The lower face starts at 0.25 - 0.02 = 0.23, which is the height it
  // falls.
  addToWorld(*m_worldManager, box, Vector3(0.0f, 0.25f, -0.1f));
}

void DemoApplication::setupInputComponents() {
  Stylus* stylus = m_inputManager ? m_inputManager->getStylus() : nullptr;
  DynamicsSystem* system = m_collisionManager ? m_collisionManager->getDefaultDynamicsSystem() : nullptr;
  m_stylusInput =
      m_inputManager ? m_inputManager->createInputComponent6Dof("Stylus", InputComponent6Dof::TYPE_STYLUS) : nullptr;
  // One check covers a missing manager, stylus, dynamics system or input. An input that was
  // created stays in m_stylusInput for the destructor to release.
  if (!stylus || !system || !m_stylusInput) {
    Log::write(Log::ENTRY_TYPE_WARNING, "DemoApplication::setupInputComponents() No stylus to show.\n");
    return;
  }
  auto* holder = new WorldObject("DemoStylusHolder");
  holder->addComponent(m_stylusInput);
  m_worldManager->addWorldObject(holder);
  holder->removeReference();

  m_beam = new StylusVisualizationObject("DemoStylusBeam", true, BEAM_LENGTH, BEAM_TIP);
  // The beam object, this ray and the drawn ray share BEAM_LENGTH, so what is hit matches what is
  // seen.
  auto* ray = new CollisionRay(BEAM_LENGTH);
  // Without a collision component the beam is still built and shown.
  if (CollisionComponent* collision = m_collisionManager->createComponent("DemoStylusBeam", *system)) {
    collision->setShape(*ray);
    collision->setFilterInfo(CollisionComponent::FilterInfo::SELECTOR());
    m_beam->addComponent(collision);
    collision->removeReference();
  }
  ray->removeReference();
  auto* visual = new RenderRay("DemoStylusRay", BEAM_LENGTH, Vector4(1.0f, 0.9f, 0.2f, 1.0f), false);
  m_beam->addChild(visual->getWorldObject());
  visual->removeReference();

  stylus->setVisualizationObject(m_beam);
  stylus->setInputComponent(m_stylusInput);
  // Activated last, once both the beam and the input are in place.
  stylus->setActive(true);
}

// The drawer is asked for only with "--debug-draw", because && stops at a false option. A null
// drawer costs a warning and nothing else.
void DemoApplication::setupTools() {
  // The drawer belongs to its render callbacks, which the render manager keeps.
  if (m_options.debugDraw && !DebugDrawer::getDefaultDebugDrawer()) {
    Log::write(Log::ENTRY_TYPE_WARNING, "DemoApplication::setupTools() No physics debug drawing.\n");
  }
}

}  // namespace engine
}  // namespace orvane
