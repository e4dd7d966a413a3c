// RenderPass - the fixed-function state of one drawing pass with its texture states and program; set on any thread,
// applied on the render thread.
#pragma once

#include <mutex>

#include "Common/Memory/List.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/TextureState.h"
#include "Engine/World/ComponentElement.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

/// A render element under the default world manager's render manager. Holds one reference on each
/// texture state and on its program, which are its child elements. Every setter raises its bit,
/// equal value or not. Not copyable.
class RenderPass : public ComponentElement {
 public:
  // No value here is negative: COLOR_MATERIAL_NONE is 0 and is counted, so NUM_COLOR_MATERIALS is
  // 5 and the whole range 0 to 4 can index a table of that size.
  enum ColorMaterial {
    COLOR_MATERIAL_NONE = 0,
    COLOR_MATERIAL_AMBIENT = 1,
    COLOR_MATERIAL_DIFFUSE = 2,
    COLOR_MATERIAL_SPECULAR = 3,
    COLOR_MATERIAL_EMMISIVE = 4,
    NUM_COLOR_MATERIALS
  };
  // BLEND_FACTOR_NONE is -1 and lies outside the count of 10, so it must be ruled out before a
  // value is used as an index. ONE comes before ZERO: a zero-filled variable means ONE.
  enum BlendFactor {
    BLEND_FACTOR_NONE = -1,
    BLEND_FACTOR_ONE = 0,
    BLEND_FACTOR_ZERO = 1,
    BLEND_FACTOR_DEST_COLOR = 2,
    BLEND_FACTOR_SOURCE_COLOR = 3,
    BLEND_FACTOR_ONE_MINUS_DEST_COLOR = 4,
    BLEND_FACTOR_ONE_MINUS_SOURCE_COLOR = 5,
    BLEND_FACTOR_DEST_ALPHA = 6,
    BLEND_FACTOR_SOURCE_ALPHA = 7,
    BLEND_FACTOR_ONE_MINUS_DEST_ALPHA = 8,
    BLEND_FACTOR_ONE_MINUS_SOURCE_ALPHA = 9,
    NUM_BLEND_FACTORS
  };
  enum BlendOperation {
    BLEND_OPERATION_NONE = -1,
    BLEND_OPERATION_ADD = 0,
    BLEND_OPERATION_SUBTRACT = 1,
    BLEND_OPERATION_REVERSE_SUBTRACT = 2,
    BLEND_OPERATION_MIN = 3,
    BLEND_OPERATION_MAX = 4,
    NUM_BLEND_OPERATIONS
  };
  // A zero-filled variable means ALWAYS_FAIL, which rejects everything, so a value of this type
  // needs an explicit start. COMPARE_FUNCTION_NONE is -1 and is not among the 8 counted functions.
  enum CompareFunction {
    COMPARE_FUNCTION_NONE = -1,
    COMPARE_FUNCTION_ALWAYS_FAIL = 0,
    COMPARE_FUNCTION_ALWAYS_PASS = 1,
    COMPARE_FUNCTION_LESS = 2,
    COMPARE_FUNCTION_LESS_EQUAL = 3,
    COMPARE_FUNCTION_EQUAL = 4,
    COMPARE_FUNCTION_NOT_EQUAL = 5,
    COMPARE_FUNCTION_GREATER_EQUAL = 6,
    COMPARE_FUNCTION_GREATER = 7,
    NUM_COMPARE_FUNCTIONS
  };
  enum CullMode {
    CULL_MODE_NONE = 0,  ///< no culling (a value of its own, not "no value")
    CULL_MODE_CLOCKWISE = 1,
    CULL_MODE_COUNTER_CLOCKWISE = 2,
    NUM_CULL_MODES
  };
  enum ShadeModel {
    SHADE_MODEL_NONE = -1,
    SHADE_MODEL_FLAT = 0,
    SHADE_MODEL_GOURAUD = 1,
    SHADE_MODEL_PHONG = 2,
    NUM_SHADE_MODELS
  };
  enum PolygonMode {
    POLYGON_MODE_NONE = -1,
    POLYGON_MODE_POINTS = 0,
    POLYGON_MODE_LINES = 1,
    POLYGON_MODE_SOLID = 2,
    NUM_POLYGON_MODES
  };
  // In the usual fixed-function fog equations EXP and EXP2 read only the density, while LINEAR
  // reads only the start and end distances.
  enum FogMode {
    FOG_MODE_NONE = 0,  ///< no fog (a value of its own, not "no value")
    FOG_MODE_EXP = 1,
    FOG_MODE_EXP2 = 2,
    FOG_MODE_LINEAR = 3,
    NUM_FOG_MODES
  };
  // These are bit positions, not masks, and they run without a gap from 0 to 36, so the count is
  // 37. That is more than a 32-bit word can hold: a set of them needs a wider type, and a mask
  // must be shifted in that wider type too.
  enum RenderPassUpdateFlag {
    RENDER_PASS_UPDATE_FLAG_NONE = -1,
    RENDER_PASS_UPDATE_FLAG_EMISSIVE_COLOR = 0,
    RENDER_PASS_UPDATE_FLAG_REFLECTIVE_COLOR = 1,
    RENDER_PASS_UPDATE_FLAG_AMBIENT_COLOR = 2,
    RENDER_PASS_UPDATE_FLAG_DIFFUSE_COLOR = 3,
    RENDER_PASS_UPDATE_FLAG_SPECULAR_COLOR = 4,
    RENDER_PASS_UPDATE_FLAG_SHININESS = 5,
    RENDER_PASS_UPDATE_FLAG_COLOR_MATERIAL = 6,
    RENDER_PASS_UPDATE_FLAG_POINT_SIZE = 7,
    RENDER_PASS_UPDATE_FLAG_POINT_ATTENUATION_ENABLED = 8,
    RENDER_PASS_UPDATE_FLAG_CONSTANT_POINT_ATTENUATION = 9,
    RENDER_PASS_UPDATE_FLAG_LINEAR_POINT_ATTENUATION = 10,
    RENDER_PASS_UPDATE_FLAG_QUADRATIC_POINT_ATTENUATION = 11,
    // This bit and the next speak for the whole list. They carry no index and no pointer, so two
    // additions look the same as one, and the list itself has to be read to learn what changed.
    RENDER_PASS_UPDATE_FLAG_TEXTURE_STATE_ADDED = 12,
    RENDER_PASS_UPDATE_FLAG_TEXTURE_STATE_REMOVED = 13,
    RENDER_PASS_UPDATE_FLAG_SOURCE_BLEND_FACTOR = 14,
    RENDER_PASS_UPDATE_FLAG_DEST_BLEND_FACTOR = 15,
    RENDER_PASS_UPDATE_FLAG_BLEND_OPERATION = 16,
    RENDER_PASS_UPDATE_FLAG_DEPTH_CHECK = 17,
    RENDER_PASS_UPDATE_FLAG_DEPTH_WRITE = 18,
    RENDER_PASS_UPDATE_FLAG_DEPTH_FUNCTION = 19,
    RENDER_PASS_UPDATE_FLAG_COLOR_WRITE = 20,
    RENDER_PASS_UPDATE_FLAG_CULL_MODE = 21,
    RENDER_PASS_UPDATE_FLAG_LIGHTING = 22,
    RENDER_PASS_UPDATE_FLAG_SHADE_MODEL = 23,
    RENDER_PASS_UPDATE_FLAG_POLYGON_MODE = 24,
    RENDER_PASS_UPDATE_FLAG_FOG_MODE = 25,
    RENDER_PASS_UPDATE_FLAG_FOG_COLOR = 26,
    RENDER_PASS_UPDATE_FLAG_FOG_START = 27,
    RENDER_PASS_UPDATE_FLAG_FOG_END = 28,
    RENDER_PASS_UPDATE_FLAG_FOG_DENSITY = 29,
    RENDER_PASS_UPDATE_FLAG_CONSTANT_DEPTH_BIAS = 30,
    RENDER_PASS_UPDATE_FLAG_SLOPE_SCALE_DEPTH_BIAS = 31,
    // The first position past a 32-bit word: shifting a 32-bit 1 by 32 is undefined in C++, so
    // this flag and the four after it are the ones a narrow mask would lose.
    RENDER_PASS_UPDATE_FLAG_ALPHA_FUNCTION = 32,
    RENDER_PASS_UPDATE_FLAG_ALPHA_VALUE = 33,
    RENDER_PASS_UPDATE_FLAG_ALPHA_TO_COVERAGE = 34,
    RENDER_PASS_UPDATE_FLAG_NORMALIZE = 35,
    RENDER_PASS_UPDATE_FLAG_PROGRAM = 36,
    NUM_RENDER_PASS_UPDATE_FLAGS
  };

  /// The defaults of a plain lit, opaque, depth-tested pass; raises no bit.
  explicit RenderPass(const char* name);
  /// Drops the program and texture-state references.
  ~RenderPass() override;

  // The colour setters come in pairs of virtual overloads. A subclass that overrides just one of a
  // pair hides the other for calls made through the subclass type, unless it adds a using
  // declaration.
  virtual void setAmbientColor(float r, float g, float b, float a);
  virtual void setAmbientColor(const common::Vector4& color);
  // The colour getters return a reference to the member, not a snapshot: it shows later changes
  // and ends with the pass. Copy the vector to keep a value.
  virtual const common::Vector4& getAmbientColor() const { return m_ambientColor; }
  virtual void setDiffuseColor(float r, float g, float b, float a);
  virtual void setDiffuseColor(const common::Vector4& color);
  virtual const common::Vector4& getDiffuseColor() const { return m_diffuseColor; }
  virtual void setSpecularColor(float r, float g, float b, float a);
  virtual void setSpecularColor(const common::Vector4& color);
  virtual const common::Vector4& getSpecularColor() const { return m_specularColor; }
  /// Stored only.
  virtual void setReflectiveColor(float r, float g, float b, float a);
  virtual void setReflectiveColor(const common::Vector4& color);
  virtual const common::Vector4& getReflectiveColor() const { return m_reflectiveColor; }
  virtual void setEmissiveColor(float r, float g, float b, float a);
  virtual void setEmissiveColor(const common::Vector4& color);
  virtual const common::Vector4& getEmissiveColor() const { return m_emissiveColor; }
  virtual void setShininess(float shininess);
  virtual float getShininess() const { return m_shininess; }
  virtual void setColorMaterial(ColorMaterial colorMaterial);
  virtual ColorMaterial getColorMaterial() const { return m_colorMaterial; }
  virtual void setPointSize(float size);
  virtual float getPointSize() const { return m_pointSize; }
  virtual void setPointAttenuationEnabled(bool enabled);
  virtual bool isPointAttenuationEnabled() const { return m_pointAttenuationEnabled; }
  virtual void setConstantPointAttenuation(float attenuation);
  virtual float getConstantPointAttenuation() const { return m_constantPointAttenuation; }
  virtual void setLinearPointAttenuation(float attenuation);
  virtual float getLinearPointAttenuation() const { return m_linearPointAttenuation; }
  virtual void setQuadraticPointAttenuation(float attenuation);
  virtual float getQuadraticPointAttenuation() const { return m_quadraticPointAttenuation; }
  /// Inserts at index (0xFFFFFFFF appends). Bit 12.
  virtual void addTextureState(TextureState* state, unsigned int index);
  /// Nothing when state is not held; else bit 13.
  virtual void removeTextureState(TextureState* state);
  /// index must lie in the list. Bit 13.
  virtual void removeTextureStateAtIndex(unsigned int index);
  virtual unsigned int getNumTextureStates() const { return m_textureStates.getSize(); }
  // The pointer is backed by the pass's own reference, which removal of the state drops. A caller
  // that keeps the pointer beyond that needs a reference of its own.
  virtual TextureState* getTextureState(unsigned int index) const { return m_textureStates.get(index); }
  virtual void setSourceBlendFactor(BlendFactor factor);
  virtual BlendFactor getSourceBlendFactor() const { return m_sourceBlendFactor; }
  virtual void setDestBlendFactor(BlendFactor factor);
  virtual BlendFactor getDestBlendFactor() const { return m_destBlendFactor; }
  virtual void setBlendOperation(BlendOperation operation);
  virtual BlendOperation getBlendOperation() const { return m_blendOperation; }
  virtual void setDepthCheckEnabled(bool enabled);
  virtual bool isDepthCheckEnabled() const { return m_depthCheckEnabled; }
  virtual void setDepthWriteEnabled(bool enabled);
  virtual bool isDepthWriteEnabled() const { return m_depthWriteEnabled; }
  virtual void setDepthFunction(CompareFunction function);
  virtual CompareFunction getDepthFunction() const { return m_depthFunction; }
  virtual void setColorWriteEnabled(bool enabled);
  virtual bool isColorWriteEnabled() const { return m_colorWriteEnabled; }
  virtual void setCullMode(CullMode mode);
  virtual CullMode getCullMode() const { return m_cullMode; }
  virtual void setLightingEnabled(bool enabled);
  virtual bool isLightingEnabled() const { return m_lightingEnabled; }
  virtual void setShadeModel(ShadeModel model);
  virtual ShadeModel getShadeModel() const { return m_shadeModel; }
  virtual void setPolygonMode(PolygonMode mode);
  virtual PolygonMode getPolygonMode() const { return m_polygonMode; }
  virtual void setFogMode(FogMode mode);
  virtual FogMode getFogMode() const { return m_fogMode; }
  virtual void setFogColor(float r, float g, float b, float a);
  virtual void setFogColor(const common::Vector4& color);
  virtual const common::Vector4& getFogColor() const { return m_fogColor; }
  virtual void setFogStart(float start);
  virtual float getFogStart() const { return m_fogStart; }
  virtual void setFogEnd(float end);
  virtual float getFogEnd() const { return m_fogEnd; }
  virtual void setFogDensity(float density);
  virtual float getFogDensity() const { return m_fogDensity; }
  virtual void setConstantDepthBias(float bias);
  virtual float getConstantDepthBias() const { return m_constantDepthBias; }
  virtual void setSlopeScaleDepthBias(float bias);
  virtual float getSlopeScaleDepthBias() const { return m_slopeScaleDepthBias; }
  virtual void setAlphaFunction(CompareFunction function);
  virtual CompareFunction getAlphaFunction() const { return m_alphaFunction; }
  // The range is 0 to 255. A larger integer argument is reduced modulo 256 on conversion, so 256
  // arrives as 0.
  virtual void setAlphaValue(unsigned char value);
  virtual unsigned char getAlphaValue() const { return m_alphaValue; }
  virtual void setAlphaToCoverageEnabled(bool enabled);
  virtual bool isAlphaToCoverageEnabled() const { return m_alphaToCoverageEnabled; }
  /// Stored only.
  virtual void setNormalizeEnabled(bool enabled);
  virtual bool isNormalizeEnabled() const { return m_normalizeEnabled; }

  /// Takes a reference on a non-null program and makes it a child; the previous one is released.
  /// Bit 36.
  void setProgram(Program* program);
  // Null while no program is set. Unlike the other accessors of the pass, this one and setProgram
  // are not virtual, so a subclass cannot change how the program is kept.
  Program* getProgram() const { return m_program; }

  // Printed names of the enumerations; "" outside them.
  static const char* getColorMaterialName(ColorMaterial value);
  static const char* getBlendFactorName(BlendFactor value);
  static const char* getBlendOperationName(BlendOperation value);
  static const char* getCompareFunctionName(CompareFunction value);
  static const char* getCullModeName(CullMode value);
  static const char* getShadeModelName(ShadeModel value);
  static const char* getPolygonModeName(PolygonMode value);
  static const char* getFogModeName(FogMode value);

  // ComponentElement
  /// The pass, then each texture state, then the program.
  void print() override;

 protected:
  // Gives subclasses the list itself. A change made through it bypasses addTextureState and
  // removeTextureState, so the reference, the child link and bit 12 or 13 are then the subclass's
  // own task.
  common::List<TextureState*>& getTextureStateList() { return m_textureStates; }

 private:
  /// Under the update lock: stores value into member and raises flag.
  template <class T>
  void setProperty(T& member, const T& value, RenderPassUpdateFlag flag) {
    // Lock: update lock.
    std::lock_guard<common::Mutex> updateLock(getUpdateLock());
    // Member and value both deduce T, so they must have the same type: an int passed for a float
    // member does not compile.
    member = value;
    // Raised before the lock is released, so a thread that takes the lock next finds the new value
    // and its bit together, never one without the other.
    setUpdateFlag(flag);
  }

  // The starting values are set in place and not through setProperty, which is why they raise no
  // bit.
  common::Vector4 m_emissiveColor{0.0f, 0.0f, 0.0f, 1.0f};
  common::Vector4 m_reflectiveColor{0.0f, 0.0f, 0.0f, 1.0f};
  common::Vector4 m_ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
  common::Vector4 m_diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
  // Black keeps highlights off. With the shininess of 0 below, the usual specular power is x^0 = 1
  // at every angle, so a brighter colour set alone gives a broad wash and not a spot; set both.
  common::Vector4 m_specularColor{0.0f, 0.0f, 0.0f, 1.0f};
  float m_shininess = 0.0f;
  ColorMaterial m_colorMaterial = COLOR_MATERIAL_NONE;
  float m_pointSize = 1.0f;
  bool m_pointAttenuationEnabled = false;
  // With 1, 0 and 0 the usual divisor 1 + 0*d + 0*d*d stays 1 at any distance d, so enabling
  // attenuation alone leaves point sizes unchanged.
  float m_constantPointAttenuation = 1.0f;
  float m_linearPointAttenuation = 0.0f;
  float m_quadraticPointAttenuation = 0.0f;
  // The order matters to callers, since states are addressed by position: inserting at 0 moves the
  // former state 0 to index 1.
  common::List<TextureState*> m_textureStates;
  // Together with ZERO and ADD below this makes the pass opaque: source 0.3 over destination 0.8
  // gives 0.3*1 + 0.8*0 = 0.3. Usual transparency takes SOURCE_ALPHA and ONE_MINUS_SOURCE_ALPHA:
  // at alpha 0.5 the same colours give 0.15 + 0.4 = 0.55.
  BlendFactor m_sourceBlendFactor = BLEND_FACTOR_ONE;
  BlendFactor m_destBlendFactor = BLEND_FACTOR_ZERO;
  BlendOperation m_blendOperation = BLEND_OPERATION_ADD;
  bool m_depthCheckEnabled = true;
  bool m_depthWriteEnabled = true;
  // Equality passes, so a second pass over the same geometry still draws: depth 0.5 against a
  // stored 0.5 is accepted, where LESS would reject it.
  CompareFunction m_depthFunction = COMPARE_FUNCTION_LESS_EQUAL;
  bool m_colorWriteEnabled = true;
  // Culling is on from the start, so geometry that must be visible from both sides needs
  // CULL_MODE_NONE.
  CullMode m_cullMode = CULL_MODE_CLOCKWISE;
  bool m_lightingEnabled = true;
  ShadeModel m_shadeModel = SHADE_MODEL_GOURAUD;
  PolygonMode m_polygonMode = POLYGON_MODE_SOLID;
  FogMode m_fogMode = FOG_MODE_NONE;
  common::Vector4 m_fogColor{1.0f, 1.0f, 1.0f, 1.0f};
  // Linear fog usually keeps (end - z) / (end - start) of the object's colour: with 0 and 1, a
  // distance of 0.25 keeps 0.75 and anything from 1 on is all fog. Scenes of larger scale need
  // their own distances, and the two must differ or the divisor is 0.
  float m_fogStart = 0.0f;
  float m_fogEnd = 1.0f;
  // For EXP the usual share of the object's colour at distance 100 is exp(-0.001 * 100), about
  // 0.90; for EXP2 it is exp(-0.1 * 0.1), about 0.99.
  float m_fogDensity = 0.001f;
  float m_constantDepthBias = 0.0f;
  float m_slopeScaleDepthBias = 0.0f;
  // While every alpha passes, the reference value below has no effect. With GREATER and the
  // default 0, exactly the fully transparent fragments drop out, as 0 > 0 is false.
  CompareFunction m_alphaFunction = COMPARE_FUNCTION_ALWAYS_PASS;
  unsigned char m_alphaValue = 0;
  bool m_alphaToCoverageEnabled = false;
  bool m_normalizeEnabled = false;
  // A plain pointer that releases nothing by itself. Assigning it directly would skip the
  // reference count, the child link and bit 36, so changes go through setProgram.
  Program* m_program = nullptr;
};

}  // namespace engine
}  // namespace orvane
