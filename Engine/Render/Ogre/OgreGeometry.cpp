// OgreGeometry - the manual mesh, hardware buffers and OGRE bounds of a geometry; render thread.
#include "Engine/Render/Ogre/OgreGeometry.h"

#include <Ogre.h>

#include <algorithm>
#include <string>

#include "Engine/Render/Ogre/DefaultOgreRenderer.h"
#include "Engine/Render/Ogre/OgreAppearance.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

namespace {
// Drawn when no appearance is current: unlit, so vertex colours show as they are.
const char* const DEFAULT_MATERIAL_NAME = "BaseWhiteNoLighting";
}  // namespace

// Turns the attribute arrays and indices of a geometry into a manual OGRE mesh with one submesh
// and its own hardware buffers. Update bits decide how much is redone: the material, the operation
// type, the index buffer alone, or all buffers. A full build checks the data, makes the mesh once,
// fills and binds the vertex buffers, then sets indices and bounds, in that order because each
// step reads what the former left. Before OGRE has its first window the build is put off, and the
// ready call of the back end later runs it with every bit set.
int OgreGeometry::m_uniqueMeshIdentifier = 0;

OgreGeometry::OgreGeometry(const char* name, PrimitiveType type)
    : Geometry(name, type),
      m_sceneManager(DefaultOgreRenderer::getSceneManager()),
      m_renderer(DefaultOgreRenderer::get()) {
  // The first callback runs when OGRE shuts down, the second once a window exists. The stage
  // places this build ahead of the scene stage.
  m_backEndLink.attach(
      m_renderer, [this] { releaseOgreObjects(); }, [this] { buildWaitingData(); },
      OgreBackEndLink::READY_STAGE_OWN_OBJECTS);
}

OgreGeometry::~OgreGeometry() {
  m_backEndLink.detach([this](OgreRenderer& backEnd) {
    // m_mesh is a raw pointer, as OGRE's mesh manager holds the mesh; the back end is left to
    // destroy it. The buffer references go with the members.
    if (m_mesh) backEnd.addZombieMesh(m_mesh);
  });
}

void OgreGeometry::releaseOgreObjects() {
  // The buffers go while their manager still exists; the mesh goes with OGRE's mesh manager.
  m_vertexBuffers.reset();
  m_numVertexBuffers = 0;
  m_indexBuffer.reset();
  m_mesh = nullptr;
  m_subMesh = nullptr;
  m_sceneManager = nullptr;
  m_renderer = nullptr;
}

bool OgreGeometry::canBuild() {
  if (OgreRenderer::isRenderSystemReady()) return true;
  // Logged only when the waiting begins, not at each further attempt.
  if (!m_waitingForRenderSystem)
    Log::write(Log::ENTRY_TYPE_INFORMATION, "Geometry '%s' waits for the first window to be made in OGRE.\n",
               getName().c_str());
  m_waitingForRenderSystem = true;
  return false;
}

void OgreGeometry::buildWaitingData() {
  if (!m_waitingForRenderSystem) return;
  // Cleared first, because updateImpl returns at once while the flag is set.
  m_waitingForRenderSystem = false;
  // Lock: update lock, as for every update of the element.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  updateImpl(UpdateFlags().set());
}

Ogre::RenderOperation::OperationType OgreGeometry::getOgreOperationType(PrimitiveType type) {
  switch (type) {
    case PRIMITIVE_TYPE_LINES:
      return Ogre::RenderOperation::OT_LINE_LIST;
    case PRIMITIVE_TYPE_LINE_STRIP:
      return Ogre::RenderOperation::OT_LINE_STRIP;
    case PRIMITIVE_TYPE_TRIANGLES:
      return Ogre::RenderOperation::OT_TRIANGLE_LIST;
    case PRIMITIVE_TYPE_TRIANGLE_STRIP:
      return Ogre::RenderOperation::OT_TRIANGLE_STRIP;
    case PRIMITIVE_TYPE_TRIANGLE_FAN:
      return Ogre::RenderOperation::OT_TRIANGLE_FAN;
    default:
      return Ogre::RenderOperation::OT_POINT_LIST;
  }
}

bool OgreGeometry::getOgreVertexElement(AttributeArray::AttributeName name, unsigned int numComponents,
                                        Ogre::VertexElementType& type, Ogre::VertexElementSemantic& semantic) {
  // Indexed by attribute name, so the entries must stay in the order of the AttributeName enum.
  static const Ogre::VertexElementSemantic SEMANTICS[AttributeArray::NUM_ATTRIBUTE_NAMES] = {
      Ogre::VES_POSITION, Ogre::VES_POSITION, Ogre::VES_BLEND_WEIGHTS,       Ogre::VES_NORMAL,
      Ogre::VES_DIFFUSE,  Ogre::VES_SPECULAR, Ogre::VES_TEXTURE_COORDINATES, Ogre::VES_BINORMAL,
      Ogre::VES_TANGENT};
  const unsigned int width = AttributeArray::getElementWidth(name, numComponents);
  if (width == 0) return false;
  // The type follows from the width in floats: a width of 3 makes VET_FLOAT1 into VET_FLOAT3.
  type = Ogre::VertexElement::multiplyTypeCount(Ogre::VET_FLOAT1, width);
  semantic = SEMANTICS[name];
  return true;
}

void OgreGeometry::updateImpl(const UpdateFlags& flags) {
  // OGRE gone, or a build that waits for the first window: it will apply everything.
  if (!m_renderer || m_waitingForRenderSystem) return;
  if (flags[GEOMETRY_UPDATE_FLAG_APPEARANCE_ADDED] || flags[GEOMETRY_UPDATE_FLAG_APPEARANCE_REMOVED] ||
      flags[GEOMETRY_UPDATE_FLAG_CURRENT_APPEARANCE])
    updateMaterial();
  if (flags[GEOMETRY_UPDATE_FLAG_PRIMITIVE_TYPE] && m_subMesh)
    m_subMesh->operationType = getOgreOperationType(getPrimitiveType());
  // The material and the operation type above need no vertices; everything below does.
  if (!getVertexBuffer()) return;
  if (flags[GEOMETRY_UPDATE_FLAG_CREATED] || flags[GEOMETRY_UPDATE_FLAG_VERTEX_BUFFER] ||
      flags[GEOMETRY_UPDATE_FLAG_VERTEX_DATA]) {
    buildVertexData();
  } else if (flags[GEOMETRY_UPDATE_FLAG_INDICES] && m_mesh && checkData()) {
    // buildIndexData makes a buffer only for a count above 0. Without this reset, a geometry that
    // lost its indices would hand its old buffer to the submesh again.
    m_indexBuffer.reset();
    buildIndexData();
    updateOgreBounds();
  }
}

void OgreGeometry::updateMaterial() {
  Appearance* appearance = getCurrentAppearance();
  // Before the mesh exists there is nothing to set; createMesh calls this method again. Without a
  // current appearance the submesh keeps the material it has.
  if (!m_subMesh || !appearance) return;
  // OGRE gives a mesh and its entities its default material for a name it does not know: the
  // appearance's material is made now when its own first update is still queued behind this one.
  // It may carry a unique name of its own when its name was taken.
  auto* ogreAppearance = dynamic_cast<OgreAppearance*>(appearance);
  const Ogre::MaterialPtr material = ogreAppearance ? ogreAppearance->prepareMaterial() : Ogre::MaterialPtr();
  const std::string name = material ? material->getName() : appearance->getName();
  m_subMesh->setMaterialName(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
  // Entities copy the material when they are made: those already showing the mesh switch too.
  if (!m_sceneManager) return;
  // Walks through all entities of the scene manager, so the cost of a material change grows with
  // the scene.
  for (const auto& object : m_sceneManager->getMovableObjects(Ogre::EntityFactory::FACTORY_TYPE_NAME)) {
    auto* entity = static_cast<Ogre::Entity*>(object.second);
    if (entity->getMesh().get() == m_mesh) entity->setMaterialName(name);
  }
}

bool OgreGeometry::checkData() {
  const std::string fault = checkVertexData();
  if (fault.empty()) return true;
  Log::write(Log::ENTRY_TYPE_ERROR, "Geometry '%s' is not drawn: %s.\n", getName().c_str(), fault.c_str());
  releaseBuffers();
  if (m_subMesh) {
    // The mesh itself stays, since entities may show it; with both counts at 0 it draws nothing
    // until valid data arrives.
    m_subMesh->vertexData->vertexCount = 0;
    m_subMesh->indexData->indexCount = 0;
  }
  return false;
}

void OgreGeometry::buildVertexData() {
  if (!canBuild()) return;
  if (m_mesh) releaseBuffers();
  if (!checkData()) return;
  // The mesh is made once and kept over later builds, so entities that refer to it show the new
  // data.
  if (!m_mesh) createMesh();
  m_subMesh->operationType = getOgreOperationType(getPrimitiveType());
  bindVertexBuffers(createVertexBuffers());
  buildIndexData();
  updateOgreBounds();
}

void OgreGeometry::releaseBuffers() {
  m_vertexBuffers.reset();
  m_numVertexBuffers = 0;
  m_indexBuffer.reset();
  if (!m_subMesh) return;
  // The buffers are shared: besides the members, the binding and the index data hold references,
  // and all must go before OGRE can free the memory.
  m_subMesh->vertexData->vertexBufferBinding->unsetAllBindings();
  m_subMesh->indexData->indexBuffer.reset();
}

void OgreGeometry::createMesh() {
  // The counter is shared by all geometries: two named "Box" made one after the other get "Box0"
  // and "Box1", if the counter starts at 0.
  const std::string name = getName() + std::to_string(m_uniqueMeshIdentifier++);
  m_mesh = Ogre::MeshManager::getSingleton()
               .createManual(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME)
               .get();
  m_subMesh = m_mesh->createSubMesh();
  m_subMesh->useSharedVertices = false;
  // Set first, so that the submesh has a material when updateMaterial finds no current appearance.
  m_subMesh->setMaterialName(DEFAULT_MATERIAL_NAME, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
  updateMaterial();
}

unsigned int OgreGeometry::createVertexBuffers() {
  VertexBuffer* buffer = getVertexBuffer();
  m_numVertexBuffers = buffer->getNumAttributeArrays();
  m_vertexBuffers.reset(new Ogre::HardwareVertexBufferSharedPtr[m_numVertexBuffers]);
  unsigned int numVertices = 0;
  for (unsigned int i = 0; i < m_numVertexBuffers; ++i) {
    const AttributeArray* array = buffer->getAttributeArray(i);
    // The slot of an empty array stays null, which keeps the slot numbers equal to the array
    // numbers; bindVertexBuffers skips it.
    if (array->getNumFloats() == 0) continue;
    // One buffer per array: 24 elements of 3 components give 24 vertices of 12 bytes each.
    m_vertexBuffers[i] = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        array->getNumComponents() * sizeof(float), array->getNumElements(), Ogre::HardwareBuffer::HBU_DYNAMIC, false);
    m_vertexBuffers[i]->writeData(0, array->getNumFloats() * sizeof(float), array->getData(), true);
    if (array->getName() == AttributeArray::ATTRIBUTE_NAME_POSITION) {
      // bindVertexBuffers and updateOgreBounds rely on this index only when the vertex count is
      // above 0. Without a position array the count returned is 0 and the index keeps its former
      // value.
      m_positionArrayIndex = i;
      numVertices = array->getNumElements();
    }
  }
  return numVertices;
}

void OgreGeometry::bindVertexBuffers(unsigned int numVertices) {
  // New vertex data starts with an empty declaration and binding, so no element of an earlier
  // build remains. The first time there may be nothing to delete, which is harmless in C++.
  delete m_subMesh->vertexData;
  m_subMesh->vertexData = new Ogre::VertexData;
  m_subMesh->vertexData->vertexStart = 0;
  m_subMesh->vertexData->vertexCount = numVertices;
  Ogre::VertexDeclaration* declaration = m_subMesh->vertexData->vertexDeclaration;
  Ogre::VertexBufferBinding* binding = m_subMesh->vertexData->vertexBufferBinding;
  VertexBuffer* buffer = getVertexBuffer();
  if (numVertices > 0) {
    // Positions take source 0 wherever their array stands in the vertex buffer.
    binding->setBinding(0, m_vertexBuffers[m_positionArrayIndex]);
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
  }
  // The other arrays follow without gaps. For colour, position, normal, the position has source 0,
  // colour gets 1 and normal gets 2.
  unsigned short source = 1;
  for (unsigned int i = 0; i < m_numVertexBuffers; ++i) {
    const AttributeArray* array = buffer->getAttributeArray(i);
    if (numVertices > 0 && i == m_positionArrayIndex) continue;
    if (!m_vertexBuffers[i]) continue;
    // An array that gives no element keeps the source: the next array's binding replaces it.
    binding->setBinding(source, m_vertexBuffers[i]);
    Ogre::VertexElementType type;
    Ogre::VertexElementSemantic semantic;
    if (!getOgreVertexElement(array->getName(), array->getNumComponents(), type, semantic)) continue;
    declaration->addElement(source, 0, type, semantic, 0);
    ++source;
  }
  // A trailing array without element left a binding no element reads.
  if (binding->isBufferBound(source)) binding->unsetBinding(source);
}

void OgreGeometry::buildIndexData() {
  const unsigned int count = getNumIndices();
  if (count > 0) {
    // 32-bit indices match the unsigned int values that are copied in one piece.
    m_indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_32BIT, count, Ogre::HardwareBuffer::HBU_DYNAMIC, false);
    m_indexBuffer->writeData(0, count * sizeof(unsigned int), getIndexData(), true);
  }
  m_subMesh->indexData->indexBuffer = m_indexBuffer;
  m_subMesh->indexData->indexStart = 0;
  // A count of 0 makes OGRE draw the vertices in their stored order, without an index buffer.
  m_subMesh->indexData->indexCount = count;
}

void OgreGeometry::updateOgreBounds() {
  Ogre::AxisAlignedBox box;
  VertexBuffer* buffer = getVertexBuffer();
  const AttributeArray* positions =
      m_subMesh->vertexData->vertexCount > 0 ? buffer->getAttributeArray(m_positionArrayIndex) : nullptr;
  auto merge = [&](unsigned int vertex) {
    common::Vector3 point;
    positions->get(vertex, point);
    box.merge(Ogre::Vector3(point.x, point.y, point.z));
  };
  // Only vertices that an index names count for the box: with 100 vertices and the indices 0, 1, 2
  // it spans three points. Both callers have run checkData before the indices are read here.
  if (positions && getNumIndices() > 0) {
    for (unsigned int i = 0; i < getNumIndices(); ++i) merge(getIndex(i));
  } else if (positions) {
    for (unsigned int vertex = 0; vertex < positions->getNumElements(); ++vertex) merge(vertex);
  }
  m_mesh->_setBounds(box, true);
  // The radius is measured from the mesh origin to the farthest extent: a box from (-1, 0, 0) to
  // (2, 2, 1) gives the length of (2, 2, 1), which is 3. With no point merged the box is not
  // finite and the radius is 0.
  m_mesh->_setBoundingSphereRadius(box.isFinite() ? Ogre::Math::boundingRadiusFromAABB(box) : 0.0f);
  m_mesh->load();
  m_mesh->touch();
  setBoundsDirty(true);
}

}  // namespace engine
}  // namespace orvane
