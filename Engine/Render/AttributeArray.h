// AttributeArray - one vertex attribute as a block of floats; written by loaders inside the geometry's update bracket.
#pragma once

#include <cstddef>
#include <string>

#include "OVCommon/ReferenceObject.h"
#include "OVCommon/Vector2.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

/// Elements × components floats. Writes and reads that would pass the end are ignored (the
/// output stays untouched); writes raise the changed bits in every case.
class AttributeArray : public common::ReferenceObject {
 public:
  enum AttributeName {
    ATTRIBUTE_NAME_NONE = 0,
    ATTRIBUTE_NAME_POSITION = 1,
    ATTRIBUTE_NAME_BLEND_WEIGHT = 2,
    ATTRIBUTE_NAME_NORMAL = 3,
    ATTRIBUTE_NAME_DIFFUSE_COLOR = 4,
    ATTRIBUTE_NAME_SPECULAR_COLOR = 5,
    ATTRIBUTE_NAME_TEXTURE_COORDINATES = 6,
    ATTRIBUTE_NAME_BINORMAL = 7,
    ATTRIBUTE_NAME_TANGENT = 8,
    NUM_ATTRIBUTE_NAMES
  };
  enum ChangedFlag {
    CHANGED_FLAG_NONE = -1,
    CHANGED_FLAG_NAME = 0,
    CHANGED_FLAG_DATA = 1,
  };

  /// The contents are undefined until written.
  AttributeArray(unsigned int numElements, unsigned int numComponents, AttributeName name);
  AttributeArray(const AttributeArray& other);
  AttributeArray& operator=(const AttributeArray& other);
  ~AttributeArray() override;

  unsigned int getNumElements() const { return m_numElements; }
  unsigned int getNumComponents() const { return m_numComponents; }
  unsigned int getNumFloats() const { return m_numFloats; }
  void setName(AttributeName name);
  AttributeName getName() const { return m_name; }
  void setNameString(const char* nameString);
  const std::string& getNameString() const { return m_nameString; }

  /// Write the first 2, 3 or 4 floats from element index's start (index × components).
  void set(unsigned int index, const common::Vector2& value);
  void set(unsigned int index, const common::Vector3& value);
  void set(unsigned int index, const common::Vector4& value);
  void get(unsigned int index, common::Vector2& value) const;
  void get(unsigned int index, common::Vector3& value) const;
  void get(unsigned int index, common::Vector4& value) const;
  /// count whole elements from element first, only when first + count does not pass the end.
  void set(unsigned int first, unsigned int count, const float* values);
  void get(unsigned int first, unsigned int count, float* values) const;

  const float* getData() const { return m_data; }
  /// All getNumFloats() floats for filling in place, without a staging copy; raises the changed
  /// bits as set does.
  float* getWritableData();
  /// The floats of the vertex element an array of this name and width gives: 0 for none;
  /// texture coordinates take 2, 3 or 4 by the component count.
  static unsigned int getElementWidth(AttributeName name, unsigned int numComponents);
  unsigned int getChangedFlag() const { return m_changedFlags; }
  void clearChangedFlag() { m_changedFlags = 0; }

 private:
  /// Copies count floats to or from the data at offset when they fit.
  void write(unsigned int offset, unsigned int count, const float* values);
  void read(unsigned int offset, unsigned int count, float* values) const;
  bool fits(unsigned int offset, unsigned int count) const;

  /// Floats for count values: a block another array of that size gave back, else a new one.
  static float* allocate(size_t count);
  /// Keeps a large block for the next array of its size, up to a bound, and frees the rest.
  static void release(float* data, size_t count);

  float* m_data;
  unsigned int m_numElements;
  unsigned int m_numComponents;
  unsigned int m_numFloats;
  AttributeName m_name;
  std::string m_nameString;
  unsigned int m_changedFlags = 0;
};

}  // namespace engine
}  // namespace orvane
