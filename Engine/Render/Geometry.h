// Geometry - one drawable batch: primitive type, vertex buffer, indices and appearances; set on any thread,
// built into the back end's buffers on the render thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "Common/Memory/List.h"
#include "Engine/Render/Appearance.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/World/ComponentElement.h"
#include "OVCommon/BoundingBox.h"

namespace orvane {
namespace engine {

class GeometrySet;

/// A render element under the default world manager's render manager; its appearances are its
/// child elements. Writers of vertex data bracket their writes with beginVertexBufferUpdate and
/// endVertexBufferUpdate (the element lock), so the render thread never sees half an update.
class Geometry : public ComponentElement {
 public:
  enum PrimitiveType {
    PRIMITIVE_TYPE_UNKNOWN = -1,
    PRIMITIVE_TYPE_POINTS = 0,
    PRIMITIVE_TYPE_LINES = 1,
    PRIMITIVE_TYPE_LINE_STRIP = 2,
    PRIMITIVE_TYPE_TRIANGLES = 3,
    PRIMITIVE_TYPE_TRIANGLE_STRIP = 4,
    PRIMITIVE_TYPE_TRIANGLE_FAN = 5,
    PRIMITIVE_TYPE_NATIVE = 6,
    NUM_PRIMITIVE_TYPES
  };
  enum GeometryUpdateFlag {
    GEOMETRY_UPDATE_FLAG_NONE = -1,
    GEOMETRY_UPDATE_FLAG_CREATED = 0,
    GEOMETRY_UPDATE_FLAG_PRIMITIVE_TYPE = 1,
    GEOMETRY_UPDATE_FLAG_APPEARANCE_ADDED = 2,
    GEOMETRY_UPDATE_FLAG_APPEARANCE_REMOVED = 3,
    GEOMETRY_UPDATE_FLAG_CURRENT_APPEARANCE = 4,
    GEOMETRY_UPDATE_FLAG_VERTEX_BUFFER = 5,
    GEOMETRY_UPDATE_FLAG_VERTEX_DATA = 6,
    GEOMETRY_UPDATE_FLAG_INDICES = 7,
    NUM_GEOMETRY_UPDATE_FLAGS
  };
  static constexpr unsigned int NO_APPEARANCE = 0xFFFFFFFF;

  Geometry(const char* name, PrimitiveType type);
  /// Empty name, primitive type -1.
  Geometry();
  ~Geometry() override;

  virtual void setPrimitiveType(PrimitiveType type);
  virtual PrimitiveType getPrimitiveType() const { return m_primitiveType; }
  /// Stored only, for PRIMITIVE_TYPE_NATIVE content.
  virtual void setNativeData(void* data) { m_nativeData = data; }
  virtual void* getNativeData() const { return m_nativeData; }

  /// Inserts at index (0xFFFFFFFF appends). Bit 2.
  virtual void addAppearance(Appearance* appearance, unsigned int index);
  /// Bit 3 when held; nothing otherwise.
  virtual void removeAppearance(Appearance* appearance);
  /// index must lie in the list. Bit 3.
  virtual void removeAppearanceAtIndex(unsigned int index);
  virtual unsigned int getNumAppearances() const { return m_appearances.getSize(); }
  virtual Appearance* getAppearance(unsigned int index) const { return m_appearances.get(index); }
  /// Not checked; an index outside the list means no appearance. Bit 4.
  virtual void setCurrentAppearanceIndex(unsigned int index);
  virtual unsigned int getCurrentAppearanceIndex() const { return m_currentAppearanceIndex; }
  /// The current appearance, or null when the index is outside the list.
  Appearance* getCurrentAppearance() const;

  /// Keeps a reference on the new buffer and drops the old one's. Bit 5.
  void setVertexBuffer(VertexBuffer* buffer);
  VertexBuffer* getVertexBuffer() const { return m_vertexBuffer; }
  /// Takes the element lock; endVertexBufferUpdate raises bit 6 and releases it.
  void beginVertexBufferUpdate();
  void endVertexBufferUpdate();

  /// Replaces the index array by count undefined indices. Bit 7.
  void createIndexBuffer(unsigned int count);
  /// Stored when position < count; bit 7 in every case.
  void setIndex(unsigned int position, unsigned int value);
  /// 0 when out of range.
  unsigned int getIndex(unsigned int position) const;
  /// Stored when first + count <= the number of indices; bit 7 in every case.
  void setIndices(unsigned int first, unsigned int count, const unsigned int* values);
  void getIndices(unsigned int first, unsigned int count, unsigned int* values) const;
  unsigned int getNumIndices() const { return m_numIndices; }
  const unsigned int* getIndexData() const { return m_indices.get(); }

  /// The number of vertices: the elements of the last position array, 0 without one.
  unsigned int getNumVertices() const;
  /// Why the vertex data cannot be drawn, or "" when it can: every index below the vertex count,
  /// every array at least as long as the vertex count and at least as wide as its element.
  /// Model files feed these values; the back end must not read past its buffers. Caller holds the lock.
  std::string checkVertexData() const;

  // ComponentElement
  /// The geometry's lines, then each appearance.
  void print() override;

  static const char* getPrimitiveTypeName(PrimitiveType type);
  /// How many times any geometry's bounds became dirty; the frame's walk compares it with the
  /// count it saw last. Any thread.
  static unsigned getBoundsChangeCount() { return m_boundsChangeCount.load(); }

 protected:
  friend class GeometrySet;

  /// Widens box to every position of every position array; unchanged without a vertex buffer.
  virtual void combineBounds(common::BoundingBox& box) const;
  bool isBoundsDirty() const { return m_boundsDirty; }
  void setBoundsDirty(bool dirty) {
    m_boundsDirty = dirty;
    if (dirty) m_boundsChangeCount.fetch_add(1);
  }

 private:
  PrimitiveType m_primitiveType;
  void* m_nativeData = nullptr;
  common::List<Appearance*> m_appearances;
  unsigned int m_currentAppearanceIndex = NO_APPEARANCE;
  bool m_boundsDirty = false;
  VertexBuffer* m_vertexBuffer = nullptr;
  std::unique_ptr<unsigned int[]> m_indices;
  unsigned int m_numIndices = 0;

  static std::atomic<unsigned> m_boundsChangeCount;
};

}  // namespace engine
}  // namespace orvane
