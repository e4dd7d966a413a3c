// StylusShapeBuilder - the steps the stylus visualisations and the selector share when they build their shapes; the
// thread that builds them.
#pragma once

namespace orvane {
namespace common {
class Transform;
}
namespace engine {

class RenderPass;
class RenderShape;
class WorldObject;

class StylusShapeBuilder {
 public:
  /// Adds the fragment to what is behind it, whatever its alpha, and writes no depth: a see-through
  /// volume that never hides what it passes through.
  static void setAdditiveBlend(RenderPass* pass);
  /// Collision components (with physics when physical) that pick as a selector; a physical part
  /// with response off pushes nothing by contact.
  static void makeSelectorPart(RenderShape& shape, bool physical, bool responseEnabled);
  /// The shape's root becomes parent's last child, placed at transform; the shape's reference is
  /// dropped, the root lives on in parent.
  static void adopt(WorldObject& parent, RenderShape* shape, const common::Transform& transform);
  /// Sets the object's local transform under its transform lock: the render thread may be
  /// updating it.
  // Lock: the object's transform.
  static void place(WorldObject& object, const common::Transform& transform);
};

}  // namespace engine
}  // namespace orvane
