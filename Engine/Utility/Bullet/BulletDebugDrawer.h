// BulletDebugDrawer - Bullet's debug drawing turned into render shapes: rays for lines, wire boxes for contact points;
// drawn on the render thread, its mode read by the physics thread too.
#pragma once

#include <LinearMath/btIDebugDraw.h>

#include <atomic>
#include <vector>

#include "Common/Memory/List.h"
#include "Engine/Utility/DebugDrawer.h"

namespace orvane {
namespace engine {

class BulletDynamicsSystem;
class RenderShape;
class TextImage;
class TexturedRectangle;

/// Lengths come from Bullet in its units and are divided by the system's world scale. Every shape
/// is a root object of the default world until the next clear. Bullet draws under the system's
/// world lock, and the world-object locks (a new shape's own, the root list) come before it in the
/// lock order: the lines and contact points Bullet draws inside drawSystem are recorded there, and
/// their shapes are made and join the world after debugDraw returns; shapes drawn by a direct call
/// are made and join at once.
/// The debug mode is atomic: the physics thread's step reads it (no deactivation).
class BulletDebugDrawer : public btIDebugDraw, public DebugDrawer {
 public:
  /// Mode 6170, and registered as the debug drawer of the system's Bullet world; a system that
  /// has no Bullet world yet gets the drawer at the first drawSystem after it has one.
  BulletDebugDrawer(Renderer* renderer, BulletDynamicsSystem* dynamicsSystem);
  /// Unregisters from its own system while that is the default world's default dynamics system and
  /// its world still holds this drawer, then clears.
  ~BulletDebugDrawer() override;

  // DebugDrawer
  /// Takes every shape's root out of the default world and empties the lists.
  void clear() override;
  void drawSystem(DynamicsSystem& system) override;

  // btIDebugDraw
  /// Bullet's two-colour form stays its own: it draws in the first colour through the form below.
  using btIDebugDraw::drawLine;
  /// A ray "DebugLine<n>" (n: the shapes so far) from from to to, in the colour; a segment whose
  /// length is not a number, below Math::SQRT_EPSILON or above the largest float is logged and
  /// ignored.
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
  /// A 1 cm wire box "ContactPoint<n>" at the point, then the normal as a line one Bullet unit long.
  void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance, int lifeTime,
                        const btVector3& color) override;
  /// A warning entry with the text as it stands; any thread (the step reports overflows).
  void reportErrorWarning(const char* warningString) override;
  /// A centred white text image and a textured rectangle of its pixels, kept until the next clear;
  /// placed nowhere.
  void draw3dText(const btVector3& location, const char* textString) override;
  void setDebugMode(int debugMode) override { m_debugMode = debugMode; }
  int getDebugMode() const override { return m_debugMode; }

  /// Bullet debug-draw modes: nothing; bounding boxes, contact points, constraints and their
  /// limits without deactivation; wireframes, texts, profiles, continuous collision, constraints.
  static int DRAW_NONE();
  static int DRAW_SIMPLE();
  static int DRAW_FULL();

  /// What was drawn since the last clear, in order.
  const common::List<RenderShape*>& getShapes() const { return m_shapes; }
  const common::List<TextImage*>& getTextImages() const { return m_textImages; }
  const common::List<TexturedRectangle*>& getRectangles() const { return m_rectangles; }

 private:
  /// Registers with the system's Bullet world once it has one; true when registered.
  // Lock: world lock.
  bool registerWithWorld();
  /// Unregisters when the world's drawer is still this one.
  // Lock: world lock.
  void unregisterFromWorld();
  /// A line or a contact point that Bullet drew during the world draw.
  struct DeferredDraw {
    btVector3 from;  ///< a line's start, or the contact point
    btVector3 to;    ///< a line's end, or the contact normal
    btVector3 color;
    bool contactPoint;
  };

  /// Appends shape (taking over its reference) and puts its root into the world.
  void addShape(RenderShape* shape);
  /// Makes the shapes of the lines and contact points recorded during the world draw, in order.
  void drawDeferred();
  float getWorldScale() const;

  BulletDynamicsSystem* m_bulletSystem;
  std::atomic<int> m_debugMode;
  common::List<RenderShape*> m_shapes;
  common::List<TextImage*> m_textImages;
  common::List<TexturedRectangle*> m_rectangles;
  bool m_registered = false;
  /// Inside drawSystem: the world lock is held around Bullet's calls.
  bool m_deferShapes = false;
  std::vector<DeferredDraw> m_deferred;
};

}  // namespace engine
}  // namespace orvane
