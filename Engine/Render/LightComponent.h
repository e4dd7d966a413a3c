// LightComponent - an ambient, directional, point or spot light at its world object; set on any thread, applied on
// the render thread.
#pragma once

#include <string>

#include "Engine/World/Component.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

class RenderComponent;

/// Component type 10. The light type is fixed at construction: an ambient light only sets the
/// scene's ambient colour, the others are one back-end light each. Setters raise their bit even
/// for equal values; no value is validated.
class LightComponent : public Component {
 public:
  enum LightType {
    LIGHT_TYPE_NONE = -1,
    LIGHT_TYPE_AMBIENT = 0,
    LIGHT_TYPE_DIRECTIONAL = 1,
    LIGHT_TYPE_POINT = 2,
    LIGHT_TYPE_SPOTLIGHT = 3,
    NUM_LIGHT_TYPES
  };
  enum LightUpdateFlag {
    LIGHT_UPDATE_FLAG_NONE = -1,
    LIGHT_UPDATE_FLAG_CREATED = 0,
    LIGHT_UPDATE_FLAG_LIGHT_TYPE = 1,
    LIGHT_UPDATE_FLAG_DIFFUSE_COLOR = 2,
    LIGHT_UPDATE_FLAG_SPECULAR_COLOR = 3,
    LIGHT_UPDATE_FLAG_AMBIENT_COLOR = 4,
    LIGHT_UPDATE_FLAG_DIRECTION = 5,
    LIGHT_UPDATE_FLAG_ATTENUATION_RANGE = 6,
    LIGHT_UPDATE_FLAG_CONSTANT_ATTENUATION = 7,
    LIGHT_UPDATE_FLAG_LINEAR_ATTENUATION = 8,
    LIGHT_UPDATE_FLAG_QUADRATIC_ATTENUATION = 9,
    LIGHT_UPDATE_FLAG_SPOTLIGHT_INNER_ANGLE = 10,
    LIGHT_UPDATE_FLAG_SPOTLIGHT_OUTER_ANGLE = 11,
    LIGHT_UPDATE_FLAG_SPOTLIGHT_FALLOFF = 12,
    LIGHT_UPDATE_FLAG_SPOTLIGHT_POWER = 13,
    LIGHT_UPDATE_FLAG_VISIBLE = 14,
    NUM_LIGHT_UPDATE_FLAGS
  };

  /// Raises bit 0.
  LightComponent(const std::string& name, LightType type);
  ~LightComponent() override;

  virtual LightType getLightType() const { return m_lightType; }
  virtual void setDiffuseColor(float r, float g, float b, float a);
  virtual void setDiffuseColor(const common::Vector4& color);
  virtual common::Vector4 getDiffuseColor() const { return m_diffuseColor; }
  virtual void setSpecularColor(float r, float g, float b, float a);
  virtual void setSpecularColor(const common::Vector4& color);
  virtual common::Vector4 getSpecularColor() const { return m_specularColor; }
  virtual void setAmbientColor(float r, float g, float b, float a);
  virtual void setAmbientColor(const common::Vector4& color);
  virtual common::Vector4 getAmbientColor() const { return m_ambientColor; }
  virtual void setDirection(float x, float y, float z);
  virtual void setDirection(const common::Vector3& direction);
  virtual common::Vector3 getDirection() const { return m_direction; }
  /// Metres.
  virtual void setAttenuationRange(float range);
  virtual float getAttenuationRange() const { return m_attenuationRange; }
  virtual void setConstantAttenuation(float value);
  virtual float getConstantAttenuation() const { return m_constantAttenuation; }
  virtual void setLinearAttenuation(float value);
  virtual float getLinearAttenuation() const { return m_linearAttenuation; }
  virtual void setQuadraticAttenuation(float value);
  virtual float getQuadraticAttenuation() const { return m_quadraticAttenuation; }
  /// Degrees.
  virtual void setSpotlightInnerAngle(float degrees);
  virtual float getSpotlightInnerAngle() const { return m_spotlightInnerAngle; }
  virtual void setSpotlightOuterAngle(float degrees);
  virtual float getSpotlightOuterAngle() const { return m_spotlightOuterAngle; }
  virtual void setSpotlightFalloff(float falloff);
  virtual float getSpotlightFalloff() const { return m_spotlightFalloff; }
  /// Stored, printed and returned only.
  virtual void setSpotlightPower(float power);
  virtual float getSpotlightPower() const { return m_spotlightPower; }
  virtual void setVisible(bool visible);
  virtual bool isVisible() const { return m_visible; }
  /// No lock, no bit: shows or hides the visualisation component, when there is one, on a change.
  virtual void setVisualizationEnabled(bool enabled);
  virtual bool isVisualizationEnabled() const { return m_visualizationEnabled; }

  // Component
  void print() override;

  static const char* getLightTypeName(LightType type);

 private:
  /// Under the update lock: stores value into member, raises bit.
  template <class T>
  void store(T& member, const T& value, LightUpdateFlag bit);
  /// Creates no visualisation: the slot stays null.
  void setupRenderComponent() {}

  LightType m_lightType;
  common::Vector4 m_diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
  common::Vector4 m_specularColor{0.0f, 0.0f, 0.0f, 1.0f};
  common::Vector4 m_ambientColor{0.0f, 0.0f, 0.0f, 0.0f};
  common::Vector3 m_direction{0.0f, 0.0f, -1.0f};
  float m_attenuationRange = 100000.0f;
  float m_constantAttenuation = 1.0f;
  float m_linearAttenuation = 0.0f;
  float m_quadraticAttenuation = 0.0f;
  float m_spotlightInnerAngle = 30.0f;
  float m_spotlightOuterAngle = 40.0f;
  float m_spotlightFalloff = 1.0f;
  float m_spotlightPower = 1.0f;
  bool m_visible = true;
  bool m_visualizationEnabled = false;
  RenderComponent* m_visualization = nullptr;
};

}  // namespace engine
}  // namespace orvane
