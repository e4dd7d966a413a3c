// Geometry - the engine side of a drawable batch: its lists, indices, vertex-data checks and bounds.
#include "Engine/Render/Geometry.h"

#include <algorithm>
#include <mutex>

#include "Engine/Render/DefaultRenderManager.h"
#include "Engine/Render/ElementDump.h"

namespace orvane {
namespace engine {

using common::StringUtil;

namespace {
// Keeps what a drawable batch consists of (primitive type, appearances, vertex buffer and indices)
// and records each change as an update bit. Setters run under the element's update lock and raise
// their bit before releasing it, so a value and its bit change together. Vertex contents are
// written by the caller between the begin and end calls, which hold that same lock across several
// calls. The vertex count, the data check and the bounds are not stored but worked out from the
// attribute arrays on each call.
const char* const PRIMITIVE_TYPE_NAMES[] = {
    "PRIMITIVE_TYPE_POINTS",    "PRIMITIVE_TYPE_LINES",          "PRIMITIVE_TYPE_LINE_STRIP",
    "PRIMITIVE_TYPE_TRIANGLES", "PRIMITIVE_TYPE_TRIANGLE_STRIP", "PRIMITIVE_TYPE_TRIANGLE_FAN",
    "PRIMITIVE_TYPE_NATIVE",
};
}  // namespace

// The render manager is fetched while the base is being built, so without a default world manager
// the std::logic_error leaves no half-made geometry. A null name becomes the empty string.
Geometry::Geometry(const char* name, PrimitiveType type)
    : ComponentElement(name ? name : "", DefaultRenderManager::get()), m_primitiveType(type) {
  setUpdateFlag(GEOMETRY_UPDATE_FLAG_CREATED);
}

// One counter shared by all geometries: setting bounds dirty adds one, clearing them adds nothing.
// It therefore tells that something changed, not which geometry did.
std::atomic<unsigned> Geometry::m_boundsChangeCount{0};

Geometry::Geometry() : Geometry("", PRIMITIVE_TYPE_UNKNOWN) {}

// Gives back the reference taken in setVertexBuffer.
Geometry::~Geometry() {
  if (m_vertexBuffer) m_vertexBuffer->removeReference();
}

// The unknown type is -1, which the table lookup would turn into "", so it is answered first. The
// table is indexed by the enum value and must keep its order; 7 and above give "".
const char* Geometry::getPrimitiveTypeName(PrimitiveType type) {
  return type == PRIMITIVE_TYPE_UNKNOWN ? "PRIMITIVE_TYPE_UNKNOWN" : ElementDump::name(PRIMITIVE_TYPE_NAMES, type);
}

void Geometry::setPrimitiveType(PrimitiveType type) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  m_primitiveType = type;
  setUpdateFlag(GEOMETRY_UPDATE_FLAG_PRIMITIVE_TYPE);
}

void Geometry::addAppearance(Appearance* appearance, unsigned int index) {
  // Lock: update lock, then the list's lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  {
    std::lock_guard<common::Mutex> listLock(m_appearances);
    m_appearances.insert(appearance, index);
  }
  // The appearance goes into two structures, the ordered list and the element's children; removal
  // has to undo both.
  addChildElement(*appearance);
  setUpdateFlag(GEOMETRY_UPDATE_FLAG_APPEARANCE_ADDED);
}

void Geometry::removeAppearance(Appearance* appearance) {
  // Lock: update lock (recursive: the removal by index takes it again).
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  unsigned int index = m_appearances.indexOf(appearance);
  // indexOf reports a missing entry as 0xFFFFFFFF. The qualified call bypasses virtual dispatch,
  // so a subclass's override of the removal by index does not run from here.
  if (index != static_cast<unsigned>(-1)) Geometry::removeAppearanceAtIndex(index);
}

void Geometry::removeAppearanceAtIndex(unsigned int index) {
  // Lock: update lock, then the list's lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  // Must come before removeAt, because the pointer is read from the list by index; afterwards that
  // slot would hold the next appearance or lie outside the list.
  removeChildElement(*m_appearances.get(index));
  {
    std::lock_guard<common::Mutex> listLock(m_appearances);
    m_appearances.removeAt(index);
  }
  setUpdateFlag(GEOMETRY_UPDATE_FLAG_APPEARANCE_REMOVED);
}

void Geometry::setCurrentAppearanceIndex(unsigned int index) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  m_currentAppearanceIndex = index;
  setUpdateFlag(GEOMETRY_UPDATE_FLAG_CURRENT_APPEARANCE);
}

// The default index 0xFFFFFFFF is below no list size, so it yields null. Removals do not adjust
// the index: with three appearances and index 2, removing one leaves size 2 and the result becomes
// null.
Appearance* Geometry::getCurrentAppearance() const {
  return m_currentAppearanceIndex < m_appearances.getSize() ? m_appearances.get(m_currentAppearanceIndex) : nullptr;
}

void Geometry::setVertexBuffer(VertexBuffer* buffer) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  // The new reference is taken before the old one is dropped, so setting the buffer already held
  // cannot release its last reference in between.
  if (buffer) buffer->addReference();
  if (m_vertexBuffer) m_vertexBuffer->removeReference();
  m_vertexBuffer = buffer;
  setUpdateFlag(GEOMETRY_UPDATE_FLAG_VERTEX_BUFFER);
}

void Geometry::beginVertexBufferUpdate() {
  // Lock: update lock, released by endVertexBufferUpdate.
  getUpdateLock().lock();
}

void Geometry::endVertexBufferUpdate() {
  // Raised while the lock from beginVertexBufferUpdate is still held, so the bit is set before
  // another thread can take the lock. Each begin needs one end, on the same thread.
  setUpdateFlag(GEOMETRY_UPDATE_FLAG_VERTEX_DATA);
  getUpdateLock().unlock();
}

void Geometry::createIndexBuffer(unsigned int count) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  // The new array is allocated before reset frees the old one; if the allocation throws, the old
  // indices and their count stay valid together.
  m_indices.reset(new unsigned int[count]);
  m_numIndices = count;
  setUpdateFlag(GEOMETRY_UPDATE_FLAG_INDICES);
}

void Geometry::setIndex(unsigned int position, unsigned int value) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  if (position < m_numIndices) m_indices[position] = value;
  setUpdateFlag(GEOMETRY_UPDATE_FLAG_INDICES);
}

unsigned int Geometry::getIndex(unsigned int position) const {
  return position < m_numIndices ? m_indices[position] : 0;
}

void Geometry::setIndices(unsigned int first, unsigned int count, const unsigned int* values) {
  // Lock: update lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  // The sum is made in 64 bits: first 4294967295 with count 2 would wrap to 1 in 32 bits and pass
  // the test. A range that does not fit is dropped whole, never copied in part.
  if (static_cast<unsigned long long>(first) + count <= m_numIndices)
    std::copy(values, values + count, m_indices.get() + first);
  setUpdateFlag(GEOMETRY_UPDATE_FLAG_INDICES);
}

// When the range does not fit, values is left untouched, so the caller cannot tell this from a
// successful copy.
void Geometry::getIndices(unsigned int first, unsigned int count, unsigned int* values) const {
  if (static_cast<unsigned long long>(first) + count <= m_numIndices)
    std::copy(m_indices.get() + first, m_indices.get() + first + count, values);
}

unsigned int Geometry::getNumVertices() const {
  unsigned int vertices = 0;
  if (!m_vertexBuffer) return 0;
  for (unsigned int i = 0; i < m_vertexBuffer->getNumAttributeArrays(); ++i) {
    const AttributeArray* array = m_vertexBuffer->getAttributeArray(i);
    // There is no break, so with several position arrays the last one decides the count.
    if (array->getName() == AttributeArray::ATTRIBUTE_NAME_POSITION) vertices = array->getNumElements();
  }
  return vertices;
}

// Stops at the first problem and names it, arrays before indices. With 4 positions, an index of 4
// at place 5 gives "index 5 is 4 for 4 vertices". Without a position array the count is 0, so the
// first index is already reported.
std::string Geometry::checkVertexData() const {
  const unsigned int vertices = getNumVertices();
  for (unsigned int i = 0; m_vertexBuffer && i < m_vertexBuffer->getNumAttributeArrays(); ++i) {
    const AttributeArray* array = m_vertexBuffer->getAttributeArray(i);
    if (array->getNumElements() < vertices)
      return "attribute array " + StringUtil::toString(i) + " has " + StringUtil::toString(array->getNumElements()) +
             " elements for " + StringUtil::toString(vertices) + " vertices";
    unsigned int width = AttributeArray::getElementWidth(array->getName(), array->getNumComponents());
    if (array->getNumComponents() < width)
      return "attribute array " + StringUtil::toString(i) + " has " + StringUtil::toString(array->getNumComponents()) +
             " components for an element of " + StringUtil::toString(width);
  }
  for (unsigned int i = 0; i < m_numIndices; ++i)
    if (m_indices[i] >= vertices)
      return "index " + StringUtil::toString(i) + " is " + StringUtil::toString(m_indices[i]) + " for " +
             StringUtil::toString(vertices) + " vertices";
  return "";
}

// Only widens the box; GeometrySet::calculateBounds empties it first and clears the dirty flag
// afterwards. Indices play no part, so positions that no index uses count as well.
void Geometry::combineBounds(common::BoundingBox& box) const {
  if (!m_vertexBuffer) return;
  for (unsigned int i = 0; i < m_vertexBuffer->getNumAttributeArrays(); ++i) {
    const AttributeArray* array = m_vertexBuffer->getAttributeArray(i);
    if (array->getName() != AttributeArray::ATTRIBUTE_NAME_POSITION) continue;
    for (unsigned int element = 0; element < array->getNumElements(); ++element) {
      common::Vector3 point;
      array->get(element, point);
      box.merge(point);
    }
  }
}

void Geometry::print() {
  ElementDump dump(8, "Geometry");
  dump.line("primitiveType", getPrimitiveTypeName(m_primitiveType));
  dump.value("boundsDirty", m_boundsDirty);
  dump.value("numIndices", m_numIndices);
  dump.value("currentAppearanceIndex", m_currentAppearanceIndex);
  // Written before the appearances print themselves, so the geometry's entry precedes theirs in
  // the log.
  dump.write();
  for (Appearance* appearance : m_appearances) appearance->print();
}

}  // namespace engine
}  // namespace orvane
