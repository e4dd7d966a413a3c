// PhysicsBench - the engine's physics step and stylus pick against plain Bullet doing the same work; main thread.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "Engine/Collision/Bullet/BulletDynamicsSystem.h"
#include "Engine/Collision/CollisionBox.h"
#include "Engine/Collision/CollisionHull.h"
#include "Engine/Collision/CollisionManager.h"
#include "Engine/Collision/CollisionMesh.h"
#include "Engine/Collision/CollisionRay.h"
#include "Engine/Collision/PickInfo.h"
#include "Engine/Physics/PhysicsComponent.h"
#include "Engine/Physics/PhysicsManager.h"
#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"

namespace {

using orvane::common::Transform;
using orvane::common::Vector3;
using namespace orvane::engine;  // NOLINT: the bench names many engine classes

// Bullet units per metre. The plain Bullet code multiplies lengths by it by hand, while the engine
// calls are given metres, so a change here alters only the plain side.
constexpr float SCALE = 100.0f;
constexpr float STEP = 1.0f / 120.0f;
constexpr int BODIES = 500;
constexpr int GRID = 32;      // 31 x 32 quads: 1,984 triangles, the ground
constexpr float CELL = 0.5f;  // metres
constexpr int STEPS = 240;    // two seconds: the bodies fall, land and settle
constexpr int PICK_BOXES = 10000;

/// Ground vertices (x, 0, z), row by row, and the triangles of its quads.
void groundMesh(std::vector<Vector3>& vertices, std::vector<int>& indices) {
  // Centres the grid on the origin: x and z run from -8 m to 7.5 m. The row-by-row order puts
  // vertex (x, z) at index z * GRID + x, which the index arithmetic below depends on.
  for (int z = 0; z < GRID; ++z)
    for (int x = 0; x < GRID; ++x)
      vertices.emplace_back((x - GRID / 2) * CELL, (x + z) % 3 == 0 ? 0.05f : 0.0f, (z - GRID / 2) * CELL);
  for (int z = 0; z + 1 < GRID; ++z)
    for (int x = 0; x + 1 < GRID - (z == 0 ? 1 : 0); ++x) {
      const int a = z * GRID + x, b = a + 1, c = a + GRID, d = c + 1;
      // Both triangles wind so that their normals point up (+Y). The first quad has corners 0, 1,
      // 32 and 33 and gives (0, 32, 1) and (1, 32, 33).
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
}

// Stacks bodies in layers of 10 x 10, 0.6 m apart, the lowest at y = 1. Body 234 is column 4, row
// 3, layer 2, so it starts at (-0.6, 2.2, -1.2).
Vector3 bodyPosition(int i) { return Vector3((i % 10 - 5) * 0.6f, 1.0f + (i / 100) * 0.6f, (i / 10 % 10 - 5) * 0.6f); }

// A triangular prism, in metres. The engine benchmark writes its point count, 6, as a literal, so
// the two must change together.
const Vector3 HULL_POINTS[] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, 0.5f, -0.5f},
                               {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0, 0.5f, 0.5f}};

/// An explicit-mode world whose physics thread is paused: the benchmark steps it.
struct EngineScene {
  EngineScene()
      : world(std::make_unique<WorldManager>("PhysicsBench", Renderer::RENDER_IMPL_NULL, false,
                                             AudioManager::IMPLEMENTATION_NONE)) {
    world->getPhysicsManager()->setRunning(false);
    // The name decides the concrete type: BM_PlainBulletRayTest casts this pointer statically to
    // BulletDynamicsSystem.
    system = world->getCollisionManager()->getDynamicsSystem("orvane::engine::BulletDynamicsSystem");
  }
  // Runs while the world is still alive, since members are destroyed after this body. It drops the
  // creation reference that add() kept for each object.
  ~EngineScene() {
    for (WorldObject* object : objects) {
      world->removeWorldObject(object);
      object->removeReference();
    }
  }
  // Builds an object with a collision component and, if body is set, a physics component made on
  // top of it. The caller keeps its own reference to the shape and must release it; the returned
  // object is borrowed, as the scene releases it.
  WorldObject* add(CollisionShape* shape, const Vector3& position, CollisionComponent::MotionType type, bool body,
                   float scale = 1.0f) {
    auto* object = new WorldObject("Body");
    object->setTransform(Transform(position, Vector3(scale, scale, scale)));
    CollisionComponent* collision = world->getCollisionManager()->createComponent("Body", *system);
    collision->setShape(*shape);
    collision->setMotionType(type);
    if (body) {
      PhysicsComponent* physics = world->getPhysicsManager()->createComponent("Body", *collision);
      // Matches the mass of 1 that the plain bodies get; other motion types keep the component's
      // default.
      if (type == CollisionComponent::MOTION_TYPE_DYNAMIC) physics->setMass(1.0f);
      object->addComponent(physics);
      physics->removeReference();
    }
    object->addComponent(collision);
    collision->removeReference();
    world->addWorldObject(object);
    objects.push_back(object);
    return object;
  }
  std::unique_ptr<WorldManager> world;
  DynamicsSystem* system = nullptr;
  std::vector<WorldObject*> objects;
};

// Builds ground and bodies untimed, then times one physics iteration per round. The scene carries
// over between rounds, so each step continues from the last one's poses.
void BM_EnginePhysicsStep(benchmark::State& state) {
  EngineScene scene;
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  groundMesh(vertices, indices);
  auto* buffer = new VertexBuffer;
  auto* positions =
      new AttributeArray(static_cast<unsigned>(vertices.size()), 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
  for (unsigned i = 0; i < vertices.size(); ++i) positions->set(i, vertices[i]);
  buffer->addAttributeArray(positions, 0xFFFFFFFF);
  positions->removeReference();
  auto* hullBuffer = new VertexBuffer;
  auto* hullPoints = new AttributeArray(6, 3, AttributeArray::ATTRIBUTE_NAME_POSITION);
  for (unsigned i = 0; i < 6; ++i) hullPoints->set(i, HULL_POINTS[i]);
  hullBuffer->addAttributeArray(hullPoints, 0xFFFFFFFF);
  hullPoints->removeReference();
  auto* ground = new CollisionMesh(*buffer, static_cast<unsigned>(indices.size()), indices.data());
  auto* box = new CollisionBox(Vector3(0.5f, 0.5f, 0.5f));
  auto* hull = new CollisionHull(*hullBuffer);
  scene.add(ground, Vector3::ZERO, CollisionComponent::MOTION_TYPE_STATIC, true);
  // Even bodies are boxes at half scale and odd ones hulls at full scale, 250 of each, all sharing
  // two shape objects. The plain benchmark repeats this choice and must stay in step.
  for (int i = 0; i < BODIES; ++i)
    scene.add(i % 2 ? static_cast<CollisionShape*>(hull) : box, bodyPosition(i),
              CollisionComponent::MOTION_TYPE_DYNAMIC, true, i % 2 ? 1.0f : 0.5f);
  PhysicsManager* physics = scene.world->getPhysicsManager();
  // A zero-length step before the loop keeps this set-up cost out of the first timed step.
  physics->processOneIteration(0.0f);  // the objects enter the world
  for (auto _ : state) {
    physics->processOneIteration(STEP);
    // In a running world the render thread delivers the step's contact events every frame; here
    // an untimed explicit frame does, so the event queue does not grow without end.
    state.PauseTiming();
    scene.world->executeFrame();
    state.ResumeTiming();
  }
  ground->removeReference();
  box->removeReference();
  hull->removeReference();
  buffer->removeReference();
  hullBuffer->removeReference();
}
// The count is fixed because the cost changes as the bodies fall and settle; both step benchmarks
// must average over the same 240 steps.
BENCHMARK(BM_EnginePhysicsStep)->Iterations(STEPS)->Unit(benchmark::kMicrosecond);

/// The same scene in a plain Bullet world: step, then read every pose.
void BM_PlainBulletStep(benchmark::State& state) {
  // Bullet's world only points to these helpers, so they are declared before it and outlive it.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  world.setGravity(btVector3(0, -10 * SCALE, 0));
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  groundMesh(vertices, indices);
  btTriangleMesh triangles(true, true);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vector3& a = vertices[indices[i]];
    const Vector3& b = vertices[indices[i + 1]];
    const Vector3& c = vertices[indices[i + 2]];
    triangles.addTriangle(btVector3(a.x, a.y, a.z) * SCALE, btVector3(b.x, b.y, b.z) * SCALE,
                          btVector3(c.x, c.y, c.z) * SCALE, false);
  }
  // The constructor builds the bounding volume tree, so the triangles must all be added by now.
  // The shape refers to the mesh without copying it.
  btBvhTriangleMeshShape groundShape(&triangles, true, true);
  btRigidBody ground(0, nullptr, &groundShape);
  ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  world.addRigidBody(&ground);
  // Bullet takes half extents: 50 units, halved by the local scaling to 25, make a box 50 units or
  // 0.5 m wide.
  btBoxShape boxShape(btVector3(SCALE / 2, SCALE / 2, SCALE / 2));
  boxShape.setLocalScaling(btVector3(0.5f, 0.5f, 0.5f));
  std::vector<btVector3> points;
  for (const Vector3& p : HULL_POINTS) points.emplace_back(p.x * SCALE, p.y * SCALE, p.z * SCALE);
  // The constructor copies the points. The stride is a whole btVector3, which has a fourth float
  // after x, y and z.
  btConvexHullShape hullShape(points[0].m_floats, static_cast<int>(points.size()), sizeof(btVector3));
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < BODIES; ++i) {
    btCollisionShape* shape = i % 2 ? static_cast<btCollisionShape*>(&hullShape) : &boxShape;
    btVector3 inertia;
    shape->calculateLocalInertia(1.0f, inertia);
    auto body = std::make_unique<btRigidBody>(1.0f, nullptr, shape, inertia / SCALE);
    const Vector3 p = bodyPosition(i) * SCALE;
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    // The settings the engine gives a new dynamic body, so both simulate the same.
    body->setCcdSweptSphereRadius(0.9f);
    // In Bullet units per step: 0.5 units at 120 steps a second is 60 units/s, so swept collision
    // tests start above 0.6 m/s.
    body->setCcdMotionThreshold(0.5f);
    body->setDamping(0.25f, 0.25f);
    // The linear threshold is a speed and so grows with SCALE; the angular one holds no length and
    // stays as it is.
    body->setSleepingThresholds(body->getLinearSleepingThreshold() * 75.0f * SCALE,
                                body->getAngularSleepingThreshold());
    body->setFriction(0.5f);
    body->setDeactivationTime(1e-7f);
    body->setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
  }
  for (auto _ : state) {
    // Elapsed time equals the fixed step, so each call runs exactly one substep, with nothing left
    // to interpolate.
    world.stepSimulation(STEP, 1, STEP);
    for (const auto& body : bodies) benchmark::DoNotOptimize(body->getWorldTransform());
  }
  // The bodies are declared after the world and destroyed before it, so they must leave it first
  // or it would hold dangling pointers.
  for (auto& body : bodies) world.removeRigidBody(body.get());
  world.removeRigidBody(&ground);
}
BENCHMARK(BM_PlainBulletStep)->Iterations(STEPS)->Unit(benchmark::kMicrosecond);

/// 10,000 kinematic boxes in a 100 x 100 wall at z = -2; the stylus ray crosses the wall.
struct PickScene : EngineScene {
  PickScene() {
    auto* box = new CollisionBox(Vector3(1, 1, 1));
    // Box 1234 is column 34, row 12, depth 2, at (-4.8, -11.4, -2.6). The depth cycles through
    // seven planes, from z = -2 to -3.8.
    for (int i = 0; i < PICK_BOXES; ++i)
      add(box, Vector3((i % 100 - 50) * 0.3f, (i / 100 - 50) * 0.3f, -2.0f - (i % 7) * 0.3f),
          CollisionComponent::MOTION_TYPE_KINEMATIC, false, 0.25f);
    box->removeReference();
    auto* ray = new CollisionRay(10.0f);
    // Also stored in objects, so the base destructor releases it and this pointer is only
    // borrowed.
    stylus = add(ray, Vector3(0.01f, 0.01f, 0), CollisionComponent::MOTION_TYPE_KINEMATIC, false);
    ray->removeReference();
    world->getPhysicsManager()->processOneIteration(0.0f);
  }
  WorldObject* stylus = nullptr;
};

void BM_EngineStylusPick(benchmark::State& state) {
  PickScene scene;
  for (auto _ : state) {
    // Each pick returns a result that this loop must release, so its creation and release are part
    // of the measured time.
    PickInfo* info = scene.system->pickAllWorld(*scene.stylus, true, true, Vector3::ZERO);
    benchmark::DoNotOptimize(info->numPickDetails());
    info->removeReference();
  }
}
BENCHMARK(BM_EngineStylusPick)->Unit(benchmark::kMicrosecond);

// Casts the ray in the engine's own Bullet world, so both pick benchmarks face the same boxes.
void BM_PlainBulletRayTest(benchmark::State& state) {
  PickScene scene;
  btDiscreteDynamicsWorld* world = static_cast<BulletDynamicsSystem*>(scene.system)->getDynamicsWorld();
  // The stylus position and the ray's 10 m length in Bullet units: from (1, 1, 0) to (1, 1,
  // -1000). Keep them equal to the values in PickScene.
  const btVector3 from(0.01f * SCALE, 0.01f * SCALE, 0);
  const btVector3 to = from + btVector3(0, 0, -10 * SCALE);
  for (auto _ : state) {
    // Made anew each time because the callback collects hits; a reused one would keep growing.
    btCollisionWorld::AllHitsRayResultCallback callback(from, to);
    world->updateAabbs();
    world->rayTest(from, to, callback);
    benchmark::DoNotOptimize(callback.m_collisionObjects.size());
  }
}
BENCHMARK(BM_PlainBulletRayTest)->Unit(benchmark::kMicrosecond);

}  // namespace
