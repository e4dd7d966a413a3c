// TextureState - setters, texture-data list and dump of a texture unit; setters on any thread.
#include "Engine/Render/TextureState.h"

#include "Engine/Render/DefaultRenderManager.h"
#include "Engine/Render/ElementDump.h"

namespace orvane {
namespace engine {

namespace {

// Each name table is indexed by the enum's value, so its entries must stay in the enum's order,
// starting at value 0.
const char* const TEXTURE_TYPE_NAMES[] = {"TEXTURE_TYPE_1D", "TEXTURE_TYPE_2D", "TEXTURE_TYPE_3D",
                                          "TEXTURE_TYPE_CUBE_MAP", "TEXTURE_TYPE_UNKNOWN"};
const char* const SHADER_BINDING_NAMES[] = {"SHADER_BINDING_GEOMETRY", "SHADER_BINDING_VERTEX", "SHADER_BINDING_PIXEL"};
const char* const ADDRESS_MODE_NAMES[] = {"ADDRESS_MODE_WRAP", "ADDRESS_MODE_MIRROR", "ADDRESS_MODE_CLAMP",
                                          "ADDRESS_MODE_BORDER"};
// FILTER_MODE_NONE is 0 and so has an entry here, whereas the NONE values of the other enums are
// -1 and print as an empty name.
const char* const FILTER_MODE_NAMES[] = {"FILTER_MODE_NONE", "FILTER_MODE_POINT", "FILTER_MODE_LINEAR",
                                         "FILTER_MODE_ANISOTROPIC"};
const char* const BLEND_MODE_NAMES[] = {"BLEND_MODE_REPLACE", "BLEND_MODE_ADD", "BLEND_MODE_MODULATE",
                                        "BLEND_MODE_ALPHA_BLEND"};

}  // namespace

// The type has no setter and stays as constructed; the other properties start from the defaults in
// the class.
TextureState::TextureState(const char* name, TextureType type)
    : ComponentElement(name, DefaultRenderManager::get()), m_type(type) {}

TextureState::~TextureState() = default;

// Like the setters below, this goes through setProperty, which stores the value and raises its bit
// under one hold of the update lock, even if the value is the same as before.
void TextureState::setShaderBinding(ShaderBinding binding) {
  setProperty(m_shaderBinding, binding, TEXTURE_STATE_UPDATE_FLAG_SHADER_BINDING);
}
void TextureState::setCoordinateIndex(unsigned int index) {
  setProperty(m_coordinateIndex, index, TEXTURE_STATE_UPDATE_FLAG_COORDINATE_INDEX);
}
void TextureState::setTransform(const common::Matrix4& transform) {
  setProperty(m_transform, transform, TEXTURE_STATE_UPDATE_FLAG_TRANSFORM);
}
void TextureState::setAddressMode(AddressMode mode) {
  setProperty(m_addressMode, mode, TEXTURE_STATE_UPDATE_FLAG_ADDRESS_MODE);
}
// Forwards to the vector overload, so the lock is taken once and one bit is raised for all four
// components. The call is virtual, so an override of the vector form also receives these values.
void TextureState::setBorderColor(float r, float g, float b, float a) { setBorderColor(common::Vector4(r, g, b, a)); }
void TextureState::setBorderColor(const common::Vector4& color) {
  setProperty(m_borderColor, color, TEXTURE_STATE_UPDATE_FLAG_BORDER_COLOR);
}
void TextureState::setMagFilter(FilterMode mode) {
  setProperty(m_magFilter, mode, TEXTURE_STATE_UPDATE_FLAG_MAG_FILTER);
}
void TextureState::setMinFilter(FilterMode mode) {
  setProperty(m_minFilter, mode, TEXTURE_STATE_UPDATE_FLAG_MIN_FILTER);
}
void TextureState::setMipFilter(FilterMode mode) {
  setProperty(m_mipFilter, mode, TEXTURE_STATE_UPDATE_FLAG_MIP_FILTER);
}
void TextureState::setAnisotropy(unsigned int anisotropy) {
  setProperty(m_anisotropy, anisotropy, TEXTURE_STATE_UPDATE_FLAG_ANISOTROPY);
}
void TextureState::setMipmapBias(float bias) { setProperty(m_mipmapBias, bias, TEXTURE_STATE_UPDATE_FLAG_MIPMAP_BIAS); }
void TextureState::setBlendMode(BlendMode mode) {
  setProperty(m_blendMode, mode, TEXTURE_STATE_UPDATE_FLAG_BLEND_MODE);
}

// The data must not be null, since it is dereferenced to make it a child. Inserting B at index 0
// of a list holding A gives B, A.
void TextureState::addTextureData(TextureData* data, unsigned int index) {
  // Lock: update lock, then the list's lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  {
    // The inner scope limits the list's lock to the insertion, so it is released before the child
    // is attached. removeTextureData takes the two locks in the same order; reversing it in one of
    // them could deadlock.
    std::lock_guard<common::Mutex> listLock(m_textureDatas);
    m_textureDatas.insert(data, index);
  }
  // Comes after the insertion, so the list already holds its reference when the data becomes a
  // child.
  addChildElement(*data);
  setUpdateFlag(TEXTURE_STATE_UPDATE_FLAG_TEXTURE_DATA_ADDED);
}

void TextureState::removeTextureData(unsigned int index) {
  // Lock: update lock, then the list's lock.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  // The pointer is fetched first because detaching the child needs the element, not its position.
  // It is dereferenced unchecked, so the index must be below getNumTextureDatas().
  TextureData* data = m_textureDatas.get(index);
  // The list's reference keeps the data alive until it leaves the list.
  removeChildElement(*data);
  {
    std::lock_guard<common::Mutex> listLock(m_textureDatas);
    // Drops the list's reference, which may be the last one, so data must not be used after this.
    m_textureDatas.removeAt(index);
  }
  setUpdateFlag(TEXTURE_STATE_UPDATE_FLAG_TEXTURE_DATA_REMOVED);
}

// The name lookups turn a value into its table entry: TEXTURE_TYPE_CUBE_MAP is 3 and gives the
// fourth name.
const char* TextureState::getTextureTypeName(TextureType type) { return ElementDump::name(TEXTURE_TYPE_NAMES, type); }
const char* TextureState::getShaderBindingName(ShaderBinding binding) {
  return ElementDump::name(SHADER_BINDING_NAMES, binding);
}
const char* TextureState::getAddressModeName(AddressMode mode) { return ElementDump::name(ADDRESS_MODE_NAMES, mode); }
const char* TextureState::getFilterModeName(FilterMode mode) { return ElementDump::name(FILTER_MODE_NAMES, mode); }
const char* TextureState::getBlendModeName(BlendMode mode) { return ElementDump::name(BLEND_MODE_NAMES, mode); }

void TextureState::print() {
  ElementDump dump(14, "TextureState");
  dump.line("type", getTextureTypeName(m_type));
  dump.line("shaderBinding", getShaderBindingName(m_shaderBinding));
  dump.value("coordinateIndex", m_coordinateIndex);
  dump.line("addressMode", getAddressModeName(m_addressMode));
  dump.value("borderColor", m_borderColor);
  // A state with default filters prints FILTER_MODE_LINEAR for min and mag and FILTER_MODE_POINT
  // for mip.
  dump.line("minFilter", getFilterModeName(m_minFilter));
  dump.line("magFilter", getFilterModeName(m_magFilter));
  dump.line("mipFilter", getFilterModeName(m_mipFilter));
  dump.value("anisotropy", m_anisotropy);
  dump.value("mipmapBias", m_mipmapBias);
  dump.line("blendMode", getBlendModeName(m_blendMode));
  // Written before the loop so that the state's own block comes out ahead of those of its texture
  // data, which each make their own dump. An empty list adds nothing.
  dump.write();
  for (TextureData* data : m_textureDatas) data->print();
}

}  // namespace engine
}  // namespace orvane
