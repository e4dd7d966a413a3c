// AttributeArray - bounds-checked element access to a vertex attribute's floats.
#include "Engine/Render/AttributeArray.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace orvane {
namespace engine {

namespace {

/// Blocks below this go straight back to the allocator, which serves them without fresh pages.
const size_t SMALLEST_KEPT = 16 * 1024;
/// Floats kept in all: a document's arrays, so that loading after an unload reuses warm pages
/// rather than faulting in megabytes of fresh ones.
const size_t MOST_KEPT = 16 * 1024 * 1024;

// Pairs each spare block with its length in floats. The floats member is the sum of those lengths
// and stays at or below MOST_KEPT; lock guards both it and the list.
struct KeptBlocks {
  std::mutex lock;
  std::vector<std::pair<size_t, float*>> blocks;
  size_t floats = 0;
};

/// Never destroyed: arrays may go after static destruction has begun.
KeptBlocks& keptBlocks() {
  static KeptBlocks* const kept = new KeptBlocks;
  return *kept;
}

}  // namespace

// Reuses a kept block only when its length matches exactly: one of 20000 floats serves a request
// for 20000 and no other. The contents are unset or left over from the previous owner, so callers
// must fill them.
float* AttributeArray::allocate(size_t count) {
  // Lock: kept blocks' lock.
  if (count >= SMALLEST_KEPT) {
    KeptBlocks& kept = keptBlocks();
    std::lock_guard<std::mutex> guard(kept.lock);
    for (auto block = kept.blocks.begin(); block != kept.blocks.end(); ++block)
      if (block->first == count) {
        float* data = block->second;
        kept.floats -= count;
        kept.blocks.erase(block);
        return data;
      }
  }
  return new float[count];
}

// The count must be the one given to allocate, since it becomes the length under which the block
// is found again. Small blocks, null and blocks that would exceed the limit go to delete[], which
// ignores null.
void AttributeArray::release(float* data, size_t count) {
  // Lock: kept blocks' lock.
  if (data && count >= SMALLEST_KEPT) {
    KeptBlocks& kept = keptBlocks();
    std::lock_guard<std::mutex> guard(kept.lock);
    // MOST_KEPT is 16777216 floats, so with 16000000 kept, a block of 1000000 is freed and one of
    // 500000 is kept.
    if (kept.floats + count <= MOST_KEPT) {
      kept.blocks.emplace_back(count, data);
      kept.floats += count;
      return;
    }
  }
  delete[] data;
}

AttributeArray::AttributeArray(unsigned int numElements, unsigned int numComponents, AttributeName name)
    : m_data(allocate(static_cast<size_t>(numElements) * numComponents)),
      m_numElements(numElements),
      m_numComponents(numComponents),
      m_numFloats(numElements * numComponents),
      m_name(name) {}

// Makes a deep copy with its own block. The base is default-constructed, so the copy does not take
// over the source's reference count; the pending change flags do come along.
AttributeArray::AttributeArray(const AttributeArray& other)
    : common::ReferenceObject(),
      m_data(allocate(other.m_numFloats)),
      m_numElements(other.m_numElements),
      m_numComponents(other.m_numComponents),
      m_numFloats(other.m_numFloats),
      m_name(other.m_name),
      m_nameString(other.m_nameString),
      m_changedFlags(other.m_changedFlags) {
  std::copy(other.m_data, other.m_data + m_numFloats, m_data);
}

AttributeArray& AttributeArray::operator=(const AttributeArray& other) {
  if (this == &other) return *this;
  // The new block is allocated and filled before the old one is given up, so an allocation that
  // throws leaves this array as it was. The release must also precede the update of m_numFloats,
  // because it needs the old length.
  float* data = allocate(other.m_numFloats);
  std::copy(other.m_data, other.m_data + other.m_numFloats, data);
  release(m_data, m_numFloats);
  m_data = data;
  m_numElements = other.m_numElements;
  m_numComponents = other.m_numComponents;
  m_numFloats = other.m_numFloats;
  m_name = other.m_name;
  m_nameString = other.m_nameString;
  m_changedFlags = other.m_changedFlags;
  return *this;
}

AttributeArray::~AttributeArray() { release(m_data, m_numFloats); }

unsigned int AttributeArray::getElementWidth(AttributeName name, unsigned int numComponents) {
  static const unsigned int WIDTHS[NUM_ATTRIBUTE_NAMES] = {0, 3, 1, 3, 4, 4, 0, 3, 3};
  // Texture coordinates are the one name whose width depends on the argument, clamped to 2 through
  // 4: 1 gives 2, 3 gives 3 and 7 gives 4. Other names use the table, and a name outside its range
  // gives 0.
  if (name == ATTRIBUTE_NAME_TEXTURE_COORDINATES) return std::min(4u, std::max(2u, numComponents));
  return name > ATTRIBUTE_NAME_NONE && name < NUM_ATTRIBUTE_NAMES ? WIDTHS[name] : 0;
}

void AttributeArray::setName(AttributeName name) {
  m_name = name;
  m_changedFlags |= 1u << CHANGED_FLAG_NAME;
}

void AttributeArray::setNameString(const char* nameString) {
  // Null is stored as an empty string.
  m_nameString = nameString ? nameString : "";
  m_changedFlags |= 1u << CHANGED_FLAG_DATA;
}

bool AttributeArray::fits(unsigned int offset, unsigned int count) const {
  // Widened before adding so the sum cannot wrap: in 32 bits, 4294967295 plus 2 would be 1 and
  // would seem to fit.
  return static_cast<unsigned long long>(offset) + count <= m_numFloats;
}

void AttributeArray::write(unsigned int offset, unsigned int count, const float* values) {
  // A range that does not fit is dropped whole, not clipped.
  if (fits(offset, count)) std::copy(values, values + count, m_data + offset);
  m_changedFlags |= (1u << CHANGED_FLAG_NAME) | (1u << CHANGED_FLAG_DATA);
}

float* AttributeArray::getWritableData() {
  // Writes through the pointer cannot be observed, so both flags are raised in advance. A caller
  // that keeps the pointer and writes later raises nothing, and assignment to this array replaces
  // the block it points to.
  m_changedFlags |= (1u << CHANGED_FLAG_NAME) | (1u << CHANGED_FLAG_DATA);
  return m_data;
}

void AttributeArray::read(unsigned int offset, unsigned int count, float* values) const {
  if (fits(offset, count)) std::copy(m_data + offset, m_data + offset + count, values);
}

void AttributeArray::set(unsigned int index, const common::Vector2& value) {
  const float values[] = {value.x, value.y};
  // The index counts elements, and the vector's type decides how many floats are written. With
  // three components per element, index 2 starts at float 6; floats 6 and 7 change and float 8
  // keeps its value.
  write(index * m_numComponents, 2, values);
}

void AttributeArray::set(unsigned int index, const common::Vector3& value) {
  const float values[] = {value.x, value.y, value.z};
  write(index * m_numComponents, 3, values);
}

void AttributeArray::set(unsigned int index, const common::Vector4& value) {
  const float values[] = {value.x, value.y, value.z, value.w};
  write(index * m_numComponents, 4, values);
}

void AttributeArray::get(unsigned int index, common::Vector2& value) const {
  // Seeded with the caller's values, so a read that does not fit hands them back unchanged.
  float values[] = {value.x, value.y};
  read(index * m_numComponents, 2, values);
  value = common::Vector2(values[0], values[1]);
}

void AttributeArray::get(unsigned int index, common::Vector3& value) const {
  float values[] = {value.x, value.y, value.z};
  read(index * m_numComponents, 3, values);
  value = common::Vector3(values[0], values[1], values[2]);
}

void AttributeArray::get(unsigned int index, common::Vector4& value) const {
  float values[] = {value.x, value.y, value.z, value.w};
  read(index * m_numComponents, 4, values);
  value = common::Vector4(values[0], values[1], values[2], values[3]);
}

void AttributeArray::set(unsigned int first, unsigned int count, const float* values) {
  // Checked in elements before the multiplications, and ahead of write, so a refused range raises
  // no flag. With 10 elements, first 8 and count 3 make 11 and nothing happens.
  if (static_cast<unsigned long long>(first) + count > m_numElements) return;
  write(first * m_numComponents, count * m_numComponents, values);
}

void AttributeArray::get(unsigned int first, unsigned int count, float* values) const {
  // On a refused range the caller's buffer is left untouched. Otherwise it must have room for
  // count times m_numComponents floats.
  if (static_cast<unsigned long long>(first) + count > m_numElements) return;
  read(first * m_numComponents, count * m_numComponents, values);
}

}  // namespace engine
}  // namespace orvane
