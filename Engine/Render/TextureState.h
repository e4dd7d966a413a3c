// TextureState - one texture unit of a render pass: binding, addressing, filters, blending and its texture data; set
// on any thread, applied on the render thread.
#pragma once

#include <mutex>

#include "Common/Memory/List.h"
#include "Engine/Render/TextureData.h"
#include "Engine/World/ComponentElement.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

/// A render element under the default world manager's render manager. Holds one reference on each
/// texture data of its list, which are its child elements.
class TextureState : public ComponentElement {
 public:
  enum TextureType {
    TEXTURE_TYPE_NONE = -1,
    TEXTURE_TYPE_1D = 0,
    TEXTURE_TYPE_2D = 1,
    TEXTURE_TYPE_3D = 2,
    TEXTURE_TYPE_CUBE_MAP = 3,
    TEXTURE_TYPE_UNKNOWN = 4,
    NUM_TEXTURE_TYPES
  };
  enum ShaderBinding {
    SHADER_BINDING_NONE = -1,
    SHADER_BINDING_GEOMETRY = 0,
    SHADER_BINDING_VERTEX = 1,
    SHADER_BINDING_PIXEL = 2,
    NUM_SHADER_BINDINGS
  };
  enum AddressMode {
    ADDRESS_MODE_NONE = -1,
    ADDRESS_MODE_WRAP = 0,
    ADDRESS_MODE_MIRROR = 1,
    ADDRESS_MODE_CLAMP = 2,
    ADDRESS_MODE_BORDER = 3,
    NUM_ADDRESS_MODES
  };
  enum FilterMode {
    FILTER_MODE_NONE = 0,  ///< no filtering (a value of its own, not "no value")
    FILTER_MODE_POINT = 1,
    FILTER_MODE_LINEAR = 2,
    FILTER_MODE_ANISOTROPIC = 3,
    NUM_FILTER_MODES
  };
  enum BlendMode {
    BLEND_MODE_NONE = -1,
    BLEND_MODE_REPLACE = 0,
    BLEND_MODE_ADD = 1,
    BLEND_MODE_MODULATE = 2,
    BLEND_MODE_ALPHA_BLEND = 3,
    NUM_BLEND_MODES
  };
  enum TextureStateUpdateFlag {
    TEXTURE_STATE_UPDATE_FLAG_NONE = -1,
    TEXTURE_STATE_UPDATE_FLAG_SHADER_BINDING = 0,
    TEXTURE_STATE_UPDATE_FLAG_COORDINATE_INDEX = 1,
    TEXTURE_STATE_UPDATE_FLAG_TRANSFORM = 2,
    TEXTURE_STATE_UPDATE_FLAG_ADDRESS_MODE = 3,
    TEXTURE_STATE_UPDATE_FLAG_BORDER_COLOR = 4,
    TEXTURE_STATE_UPDATE_FLAG_MAG_FILTER = 5,
    TEXTURE_STATE_UPDATE_FLAG_MIN_FILTER = 6,
    TEXTURE_STATE_UPDATE_FLAG_MIP_FILTER = 7,
    TEXTURE_STATE_UPDATE_FLAG_ANISOTROPY = 8,
    TEXTURE_STATE_UPDATE_FLAG_MIPMAP_BIAS = 9,
    TEXTURE_STATE_UPDATE_FLAG_BLEND_MODE = 10,
    TEXTURE_STATE_UPDATE_FLAG_TEXTURE_DATA_ADDED = 11,
    TEXTURE_STATE_UPDATE_FLAG_TEXTURE_DATA_REMOVED = 12,
    NUM_TEXTURE_STATE_UPDATE_FLAGS
  };

  /// Pixel binding, coordinate set 0, identity transform, wrap with a black border, linear
  /// magnification and minification, point mipmaps, anisotropy 1, bias 0, modulate.
  TextureState(const char* name, TextureType type);
  ~TextureState() override;

  virtual TextureType getTextureType() const { return m_type; }
  virtual void setShaderBinding(ShaderBinding binding);
  virtual ShaderBinding getShaderBinding() const { return m_shaderBinding; }
  virtual void setCoordinateIndex(unsigned int index);
  virtual unsigned int getCoordinateIndex() const { return m_coordinateIndex; }
  virtual void setTransform(const common::Matrix4& transform);
  virtual const common::Matrix4& getTransform() const { return m_transform; }
  virtual void setAddressMode(AddressMode mode);
  virtual AddressMode getAddressMode() const { return m_addressMode; }
  virtual void setBorderColor(float r, float g, float b, float a);
  virtual void setBorderColor(const common::Vector4& color);
  virtual const common::Vector4& getBorderColor() const { return m_borderColor; }
  virtual void setMagFilter(FilterMode mode);
  virtual FilterMode getMagFilter() const { return m_magFilter; }
  virtual void setMinFilter(FilterMode mode);
  virtual FilterMode getMinFilter() const { return m_minFilter; }
  virtual void setMipFilter(FilterMode mode);
  virtual FilterMode getMipFilter() const { return m_mipFilter; }
  virtual void setAnisotropy(unsigned int anisotropy);
  virtual unsigned int getAnisotropy() const { return m_anisotropy; }
  virtual void setMipmapBias(float bias);
  virtual float getMipmapBias() const { return m_mipmapBias; }
  virtual void setBlendMode(BlendMode mode);
  virtual BlendMode getBlendMode() const { return m_blendMode; }
  /// Inserts at index (0xFFFFFFFF appends) and makes it a child. Bit 11.
  virtual void addTextureData(TextureData* data, unsigned int index);
  /// By position, which must lie in the list. Bit 12.
  virtual void removeTextureData(unsigned int index);
  virtual TextureData* getTextureData(unsigned int index) const { return m_textureDatas.get(index); }
  virtual unsigned int getNumTextureDatas() const { return m_textureDatas.getSize(); }

  // Printed names of the enumerations; "" outside them.
  static const char* getTextureTypeName(TextureType type);
  static const char* getShaderBindingName(ShaderBinding binding);
  static const char* getAddressModeName(AddressMode mode);
  static const char* getFilterModeName(FilterMode mode);
  static const char* getBlendModeName(BlendMode mode);

  // ComponentElement
  /// The state, then each texture data.
  void print() override;

 private:
  /// Under the update lock: stores value into member and raises flag.
  template <class T>
  void setProperty(T& member, const T& value, TextureStateUpdateFlag flag) {
    // Lock: update lock.
    std::lock_guard<common::Mutex> updateLock(getUpdateLock());
    member = value;
    setUpdateFlag(flag);
  }

  TextureType m_type;
  ShaderBinding m_shaderBinding = SHADER_BINDING_PIXEL;
  unsigned int m_coordinateIndex = 0;
  common::Matrix4 m_transform;
  AddressMode m_addressMode = ADDRESS_MODE_WRAP;
  common::Vector4 m_borderColor{0.0f, 0.0f, 0.0f, 1.0f};
  FilterMode m_magFilter = FILTER_MODE_LINEAR;
  FilterMode m_minFilter = FILTER_MODE_LINEAR;
  FilterMode m_mipFilter = FILTER_MODE_POINT;
  unsigned int m_anisotropy = 1;
  float m_mipmapBias = 0.0f;
  BlendMode m_blendMode = BLEND_MODE_MODULATE;
  common::List<TextureData*> m_textureDatas;
};

}  // namespace engine
}  // namespace orvane
