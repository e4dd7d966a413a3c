// VertexBuffer - the list operations of a vertex buffer; any thread, under the list's lock.
#include "Engine/Render/VertexBuffer.h"

#include <mutex>

namespace orvane {
namespace engine {

void VertexBuffer::addAttributeArray(AttributeArray* array, unsigned int index) {
  // Lock: the list's.
  std::lock_guard<common::Mutex> listLock(m_attributeArrays);
  m_attributeArrays.insert(array, index);
  m_changedFlags |= 1u << CHANGED_FLAG_ARRAY_ADDED;
}

void VertexBuffer::removeAttributeArrayAtIndex(unsigned int index) {
  // Lock: the list's.
  std::lock_guard<common::Mutex> listLock(m_attributeArrays);
  m_attributeArrays.removeAt(index);
  m_changedFlags |= 1u << CHANGED_FLAG_ARRAY_REMOVED;
}

void VertexBuffer::removeAllAttributeArrays() {
  // Lock: the list's.
  std::lock_guard<common::Mutex> listLock(m_attributeArrays);
  m_attributeArrays.clear();
  m_changedFlags |= 1u << CHANGED_FLAG_ARRAY_REMOVED;
}

}  // namespace engine
}  // namespace orvane
