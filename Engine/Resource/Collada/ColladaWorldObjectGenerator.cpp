// ColladaWorldObjectGenerator - nodes into world objects with render and light components; the thread of one load.
#include "Engine/Resource/Collada/ColladaWorldObjectGenerator.h"

#include <COLLADAFWInstanceGeometry.h>
#include <COLLADAFWInstanceLight.h>

#include <cmath>
#include <map>

#include "Engine/Render/Appearance.h"
#include "Engine/Render/Geometry.h"
#include "Engine/Render/GeometrySet.h"
#include "Engine/Render/LightComponent.h"
#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Resource/Collada/ColladaLightComponentGenerator.h"
#include "Engine/Resource/Collada/ColladaWriter.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Matrix3.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Transform.h"

namespace orvane {
namespace engine {

// Converts a node and everything below it into a tree of world objects by recursion. Each node
// yields an object that gets its transform, then its children, then its own components, for which
// geometry sets, appearances and lights are looked up in the writer. These must therefore be known
// to the writer before generate runs; what it does not find is skipped without an error.
ColladaWorldObjectGenerator::ColladaWorldObjectGenerator(ColladaWriter* writer, const COLLADAFW::Node* node)
    : m_writer(writer), m_node(node) {}

WorldObject* ColladaWorldObjectGenerator::generate() { return generate(*m_node); }

WorldObject* ColladaWorldObjectGenerator::generate(const COLLADAFW::Node& node) {
  auto* object = new WorldObject(m_writer->getName() + ":" + extractName(node) + ":WorldObject");
  common::Transform transform;
  convertTransform(node.getTransformationMatrix(), transform);
  object->setTransform(transform);
  // Because children come first, a light instanced by both a node and its child goes to the child
  // as the original and to the node as a copy.
  generateChildren(node, *object);
  attachComponents(node, *object);
  return object;
}

void ColladaWorldObjectGenerator::generateChildren(const COLLADAFW::Node& node, WorldObject& parent) {
  const COLLADAFW::NodePointerArray& children = node.getChildNodes();
  for (size_t i = 0; i < children.getCount(); ++i) {
    WorldObject* child = generate(*children[i]);
    parent.addChild(child, 0xFFFFFFFF);
    // The parent holds the child after addChild, so the reference that came from generate is
    // dropped.
    child->removeReference();
  }
}

void ColladaWorldObjectGenerator::attachComponents(const COLLADAFW::Node& node, WorldObject& object) {
  attachRenderComponent(node, object);
  attachLightComponent(node, object);
}

std::string ColladaWorldObjectGenerator::extractName(const COLLADAFW::Node& node) {
  if (!node.getName().empty()) return node.getName();
  return "Node" + std::to_string(node.getUniqueId().getObjectId());
}

// Expects a matrix composed as translation * rotation * positive scale, whose first three columns
// are then the rotated axes times their scale factors.
void ColladaWorldObjectGenerator::convertTransform(const COLLADABU::Math::Matrix4& matrix,
                                                   common::Transform& transform) {
  transform.setPosition(common::Vector3(static_cast<float>(matrix.getElement(0, 3)),
                                        static_cast<float>(matrix.getElement(1, 3)),
                                        static_cast<float>(matrix.getElement(2, 3))));
  double scale[3];
  for (int column = 0; column < 3; ++column) {
    const double x = matrix.getElement(0, column), y = matrix.getElement(1, column), z = matrix.getElement(2, column);
    // A first column of (0, 2, 0) has length 2, so the x scale is 2, and dividing it out below
    // leaves the unit axis (0, 1, 0).
    scale[column] = std::sqrt(x * x + y * y + z * z);
  }
  transform.setScale(
      common::Vector3(static_cast<float>(scale[0]), static_cast<float>(scale[1]), static_cast<float>(scale[2])));
  // A scaled block is no rotation: its quaternion would not be of unit length.
  common::Matrix3 rotation;
  // A column of length zero is filled with zeros, which avoids a division by zero.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      rotation[row][column] =
          scale[column] > 0.0 ? static_cast<float>(matrix.getElement(row, column) / scale[column]) : 0.0f;
  transform.setOrientation(common::Quaternion::FromRotationMatrix(rotation));
}

void ColladaWorldObjectGenerator::attachRenderComponent(const COLLADAFW::Node& node, WorldObject& object) {
  const COLLADAFW::InstanceGeometryPointerArray& instances = node.getInstanceGeometries();
  RenderManager* renderManager = m_writer->getRenderManager();
  if (instances.getCount() == 0 || !renderManager) return;
  RenderComponent* component =
      renderManager->createRenderComponent((m_writer->getName() + ":" + extractName(node) + ":RenderComponent").c_str(),
                                           RenderTechnique::TYPE_DEFAULT, true);
  if (!component) return;
  for (size_t i = 0; i < instances.getCount(); ++i) {
    const COLLADAFW::InstanceGeometry& instance = *instances[i];
    GeometrySet* set = m_writer->getGeometrySet(instance.getInstanciatedObjectId());
    // A geometry that is not a mesh has no set, because writeGeometry stores none for it. The
    // component is still attached when no instance yields a set.
    if (!set) continue;
    component->addGeometrySet(set, 0xFFFFFFFF);
    // A geometry knows only its material symbol, and each instance may bind that symbol to another
    // material, so the map from symbol to appearance is built anew for every instance.
    std::map<std::string, Appearance*> bound;
    const COLLADAFW::MaterialBindingArray& bindings = instance.getMaterialBindings();
    for (size_t b = 0; b < bindings.getCount(); ++b) {
      Appearance* appearance = m_writer->getAppearance(bindings[b].getReferencedMaterial());
      // emplace keeps the first appearance if a symbol is bound twice. A material without an
      // appearance is left out, and the loop below then passes over the geometries with its
      // symbol.
      if (appearance) bound.emplace(bindings[b].getName(), appearance);
    }
    for (unsigned g = 0; g < set->getNumGeometries(); ++g) {
      Geometry* geometry = set->getGeometry(g);
      auto appearance = bound.find(m_writer->getMaterialSymbol(geometry));
      if (appearance == bound.end()) continue;
      geometry->addAppearance(appearance->second, 0xFFFFFFFF);
      geometry->setCurrentAppearanceIndex(0);
    }
  }
  object.addComponent(component);
  component->removeReference();
}

void ColladaWorldObjectGenerator::attachLightComponent(const COLLADAFW::Node& node, WorldObject& object) {
  const COLLADAFW::InstanceLightPointerArray& instances = node.getInstanceLights();
  for (size_t i = 0; i < instances.getCount(); ++i) {
    LightComponent* light = m_writer->getLightComponent(instances[i]->getInstanciatedObjectId());
    if (!light) continue;
    // A light without an owner has not been used yet, so the first node takes the component
    // itself. If nodes A and B instance one light, A gets the original and B, finding it owned,
    // gets a copy.
    if (!light->getWorldObject()) {
      object.addComponent(light);
      continue;
    }
    // A component belongs to one object: every further node that instances the light gets a copy.
    LightComponent* copy = ColladaLightComponentGenerator::duplicate(*m_writer, *light);
    if (!copy) continue;
    object.addComponent(copy);
    // The copy was made for this node and brings its own reference, which is dropped here; the
    // looked-up light above brings none.
    copy->removeReference();
  }
}

}  // namespace engine
}  // namespace orvane
