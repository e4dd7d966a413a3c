// OgreGeometry - a geometry as a manual OGRE mesh with one sub-mesh; set on any thread, built on the render thread.
#pragma once

#include <OgreHardwareIndexBuffer.h>
#include <OgreHardwareVertexBuffer.h>
#include <OgrePrerequisites.h>
#include <OgreRenderOperation.h>

#include <memory>

#include "Engine/Render/Geometry.h"
#include "Engine/Render/Ogre/OgreBackEndLink.h"

namespace orvane {
namespace engine {

class OgreRenderer;
class RenderManager;

/// One dynamic hardware vertex buffer per attribute array and a 32-bit index buffer, rebuilt from
/// the engine arrays when the vertex data changes. Vertex data that fails Geometry::checkVertexData
/// is logged and not drawn. The mesh goes to the back end's deferred destruction. OGRE makes no
/// hardware buffer before the render system has its first window: until then the build waits
/// (logged once) and runs when the window comes.
class OgreGeometry : public Geometry {
 public:
  OgreGeometry(const char* name, PrimitiveType type);
  ~OgreGeometry() override;

  /// Null until the first update with a vertex buffer.
  Ogre::Mesh* getOgreMesh() const { return m_mesh; }
  Ogre::SubMesh* getOgreSubMesh() const { return m_subMesh; }

  /// Lines, line strip, triangle list, strip and fan; points and every other value to point list.
  static Ogre::RenderOperation::OperationType getOgreOperationType(PrimitiveType type);
  /// The element type and semantic of an array; false for a name that gives no element.
  static bool getOgreVertexElement(AttributeArray::AttributeName name, unsigned int numComponents,
                                   Ogre::VertexElementType& type, Ogre::VertexElementSemantic& semantic);

  /// Numbers the meshes: the element name followed by this value, then incremented.
  static int m_uniqueMeshIdentifier;

 protected:
  // ComponentElement
  void updateImpl(const UpdateFlags& flags) override;

 private:
  void updateMaterial();
  void buildVertexData();
  void createMesh();
  void releaseBuffers();
  /// Returns the vertex count.
  unsigned int createVertexBuffers();
  void bindVertexBuffers(unsigned int numVertices);
  void buildIndexData();
  void updateOgreBounds();
  /// Logs the fault and leaves the sub-mesh empty; false when the data is unfit.
  bool checkData();
  /// False, logged once, while the render system cannot make buffers yet.
  bool canBuild();
  /// Render thread, once the render system can make buffers: the build that waited.
  void buildWaitingData();
  /// Render thread, OGRE shutting down.
  void releaseOgreObjects();

  Ogre::SceneManager* m_sceneManager = nullptr;
  OgreRenderer* m_renderer = nullptr;
  Ogre::Mesh* m_mesh = nullptr;
  Ogre::SubMesh* m_subMesh = nullptr;
  std::unique_ptr<Ogre::HardwareVertexBufferSharedPtr[]> m_vertexBuffers;
  unsigned int m_numVertexBuffers = 0;
  unsigned int m_positionArrayIndex = 0;
  Ogre::HardwareIndexBufferSharedPtr m_indexBuffer;
  bool m_waitingForRenderSystem = false;
  OgreBackEndLink m_backEndLink;
};

}  // namespace engine
}  // namespace orvane
