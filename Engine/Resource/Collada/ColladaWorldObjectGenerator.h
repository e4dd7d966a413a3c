// ColladaWorldObjectGenerator - one COLLADA node and its children as world objects; the thread of one load.
#pragma once

#include <COLLADABUMathMatrix4.h>
#include <COLLADAFWNode.h>

#include <string>

namespace orvane {
namespace common {
class Transform;
}  // namespace common
namespace engine {

class ColladaWriter;
class WorldObject;

/// Names an object load name + ":" + node name + ":WorldObject"; children are converted before the
/// object's own render and light components.
class ColladaWorldObjectGenerator {
 public:
  ColladaWorldObjectGenerator(ColladaWriter* writer, const COLLADAFW::Node* node);

  /// A new object with one reference for the caller.
  WorldObject* generate();

  /// The node's name, else "Node" followed by its object id.
  static std::string extractName(const COLLADAFW::Node& node);
  /// Position from the last column, scale from the column lengths, orientation from the block with
  /// the scale taken out.
  static void convertTransform(const COLLADABU::Math::Matrix4& matrix, common::Transform& transform);

 private:
  WorldObject* generate(const COLLADAFW::Node& node);
  void generateChildren(const COLLADAFW::Node& node, WorldObject& parent);
  void attachComponents(const COLLADAFW::Node& node, WorldObject& object);
  void attachRenderComponent(const COLLADAFW::Node& node, WorldObject& object);
  void attachLightComponent(const COLLADAFW::Node& node, WorldObject& object);

  ColladaWriter* m_writer;
  const COLLADAFW::Node* m_node;
};

}  // namespace engine
}  // namespace orvane
