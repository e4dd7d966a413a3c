// RenderShape - base of the ready-made render shapes: root object, render component and their named render
// objects; the thread that runs the application's set-up and callbacks (the render thread).
#pragma once

#include <initializer_list>
#include <string>

#include "Engine/Render/AttributeArray.h"
#include "Engine/Render/Geometry.h"
#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

class Component;
class CollisionComponent;
class CollisionShape;
class PhysicsComponent;
class RenderComponent;
class RenderManager;
class RenderPass;
class TextureData;
class VertexBuffer;
class WorldObject;

/// Owns one reference to its root and its render component. The root is never added anywhere by
/// the shape: the caller makes it a child or a root of the world. Render objects the render manager
/// cannot make are logged and left out; the shape goes on without them.
class RenderShape : public common::ReferenceObject {
 public:
  enum Type {
    TYPE_NONE = -1,
    TYPE_ARROW = 0,
    TYPE_BOX = 1,
    TYPE_CONE = 2,
    TYPE_COORDINATE_AXES = 3,
    TYPE_CYLINDER = 4,
    TYPE_GRID = 5,
    TYPE_RAY = 6,
    TYPE_RECTANGLE = 7,
    TYPE_SPHERE = 8,
    NUM_TYPES
  };

  // A member-wise copy would share sub-objects without holding references to them.
  RenderShape(const RenderShape&) = delete;
  RenderShape& operator=(const RenderShape&) = delete;
  /// Drops the render pass, the geometry object, the render component and the root.
  ~RenderShape() override;

  const char* getName() const { return m_name.c_str(); }
  Type getType() const { return m_type; }
  WorldObject* getWorldObject() const { return m_root; }
  RenderComponent* getRenderComponent() const { return m_renderComponent; }
  /// Null for the composite shapes (arrow, coordinate axes, grid).
  RenderPass* getRenderPass() const { return m_renderPass; }
  /// Null before addDynamicsComponents; held by the world object that carries them, not by the shape.
  CollisionComponent* getCollisionComponent() const { return m_collisionComponent; }
  PhysicsComponent* getPhysicsComponent() const { return m_physicsComponent; }

  /// Stores the colour; the kinds push it to their render passes or parts.
  virtual void setColor(const common::Vector4& color);
  /// Gives the root's first child a collision component <name>:Collision Component (filter WORLD,
  /// motion type kinematic) in the default dynamics system with the kind's collision shape, and
  /// with physics a physics component <name>:Physics Component. Whatever is missing (collision
  /// manager, default dynamics system, physics manager, a component the object refuses) is logged
  /// and left out. A second call keeps the first components.
  virtual void addDynamicsComponents(bool physics);
  /// Lays the texture on the render pass in a two-dimensional texture state named like the data.
  /// A shape without a render pass logs a warning and ignores it.
  virtual void addTextureData(TextureData& data);

 protected:
  RenderShape(const char* name, Type type, const common::Vector4& color, bool blend);

  bool isBlendEnabled() const { return m_blend; }
  std::string subName(const char* suffix) const { return m_name + suffix; }

  /// The world object <name><suffix> that carries the render component and the size; the shape
  /// holds one reference to it.
  WorldObject* createGeometryObject(const char* suffix);
  WorldObject* getGeometryObject() const { return m_geometryObject; }
  /// Replaces the geometry object's transform by one of this scale alone.
  void setGeometryScale(const common::Vector3& scale);
  /// Makes the shape's render pass, named <name>:RenderPass.
  void createRenderPass();
  /// A geometry named <name><suffix> over a new vertex buffer holding the arrays in the order given;
  /// the references to the arrays are dropped in every case. Null (logged) when the render manager
  /// makes no vertex buffer or geometry.
  Geometry* createGeometry(const char* suffix, Geometry::PrimitiveType type,
                           std::initializer_list<AttributeArray*> arrays);
  /// A round cap of the cones and cylinders: a triangle fan of the centre (0, y, 0) and 31 rim points
  /// (cos a, y, zSign sin a) for a = 2 pi i / 30 (the last closes the fan), all with the normal (0, sign y, 0).
  Geometry* createCap(const char* suffix, float y, float zSign);
  /// Segments around the cones and cylinders.
  static constexpr unsigned int ROUND_SEGMENTS = 30;

  /// The appearance <name>:Appearance with the render pass, selected on each geometry; the
  /// geometries in a set <name><setSuffix> on the render component; the render component on the
  /// geometry object and that object under the root. Drops the references to the geometries.
  void attachGeometries(const char* setSuffix, std::initializer_list<Geometry*> geometries);
  /// The kind's collision shape with one reference for the caller, or null for none.
  virtual CollisionShape* createCollisionShape() const { return nullptr; }
  /// Source alpha over one minus source alpha without depth writes, when the shape was built to blend.
  void applyBlendSettings();

 private:
  /// Logs an error when made is null; returns made.
  template <class T>
  T* checked(T* made, const char* what, const std::string& name) const;
  /// Adds component to object and drops the creation reference; false (logged) when the object
  /// refused it, which then is gone.
  bool attachDynamicsComponent(WorldObject& object, Component* component);
  void addPhysicsComponent(WorldObject& object);

  std::string m_name;
  common::Vector4 m_color;
  WorldObject* m_root = nullptr;
  RenderComponent* m_renderComponent = nullptr;
  RenderManager* m_renderManager = nullptr;
  RenderPass* m_renderPass = nullptr;
  WorldObject* m_geometryObject = nullptr;
  CollisionComponent* m_collisionComponent = nullptr;
  PhysicsComponent* m_physicsComponent = nullptr;
  bool m_blend;
  Type m_type;
};

}  // namespace engine
}  // namespace orvane
