// VertexBuffer - the attribute arrays of a geometry's vertices; written inside the geometry's update bracket.
#pragma once

#include "Common/Memory/List.h"
#include "Engine/Render/AttributeArray.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// Holds one reference on each array. No lock of its own beyond its list's: writers go through
/// Geometry::beginVertexBufferUpdate / endVertexBufferUpdate.
class VertexBuffer : public common::ReferenceObject {
 public:
  using AttributeArray = engine::AttributeArray;
  enum ChangedFlag {
    CHANGED_FLAG_NONE = -1,
    CHANGED_FLAG_ARRAY_ADDED = 0,
    CHANGED_FLAG_ARRAY_REMOVED = 1,
  };

  VertexBuffer() = default;
  VertexBuffer(const VertexBuffer& other) = default;
  VertexBuffer& operator=(const VertexBuffer& other) = default;
  ~VertexBuffer() override = default;

  /// 0xFFFFFFFF appends.
  void addAttributeArray(AttributeArray* array, unsigned int index);
  /// index must lie in the list.
  void removeAttributeArrayAtIndex(unsigned int index);
  void removeAllAttributeArrays();
  unsigned int getNumAttributeArrays() const { return m_attributeArrays.getSize(); }
  AttributeArray* getAttributeArray(unsigned int index) const { return m_attributeArrays.get(index); }

  unsigned int getChangedFlag() const { return m_changedFlags; }
  void clearChangedFlag() { m_changedFlags = 0; }

 private:
  common::List<AttributeArray*> m_attributeArrays;
  unsigned int m_changedFlags = 0;
};

}  // namespace engine
}  // namespace orvane
