// ColladaLightComponentGenerator - COLLADA lights into light components; the thread of one load.
#include "Engine/Resource/Collada/ColladaLightComponentGenerator.h"

#include "Engine/Render/RenderManager.h"
#include "Engine/Resource/Collada/ColladaWriter.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

// Keeps both pointers without releasing them. The light is read only in generate, which maps its
// type, has the writer's render manager create the component and then copies the settings over.
// duplicate needs no generator: it works from a finished component, so the COLLADA light is not
// read again.
ColladaLightComponentGenerator::ColladaLightComponentGenerator(ColladaWriter* writer, const COLLADAFW::Light* light)
    : m_writer(writer), m_light(light) {}

LightComponent::LightType ColladaLightComponentGenerator::convertLightType(COLLADAFW::Light::LightType type) {
  switch (type) {
    case COLLADAFW::Light::AMBIENT_LIGHT:
      return LightComponent::LIGHT_TYPE_AMBIENT;
    case COLLADAFW::Light::DIRECTIONAL_LIGHT:
      return LightComponent::LIGHT_TYPE_DIRECTIONAL;
    case COLLADAFW::Light::POINT_LIGHT:
      return LightComponent::LIGHT_TYPE_POINT;
    case COLLADAFW::Light::SPOT_LIGHT:
      return LightComponent::LIGHT_TYPE_SPOTLIGHT;
    // LIGHT_TYPE_NONE is the mark for a type without a counterpart; generate turns it into a
    // warning and a null result.
    default:
      return LightComponent::LIGHT_TYPE_NONE;
  }
}

LightComponent* ColladaLightComponentGenerator::generate() {
  // The type is settled before the render manager is asked for, so an unsupported light is logged
  // and creates nothing.
  const LightComponent::LightType type = convertLightType(m_light->getLightType());
  if (type == LightComponent::LIGHT_TYPE_NONE) {
    common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Unsupported light type in COLLADA file.");
    return nullptr;
  }
  RenderManager* renderManager = m_writer->getRenderManager();
  if (!renderManager) return nullptr;
  // The light's original id stands in for an empty name, so that the component name still tells
  // which light it came from. Load "room" and light "lamp" give "room:lamp:LightComponent".
  const std::string name = m_light->getName().empty() ? m_light->getOriginalId() : m_light->getName();
  LightComponent* component =
      renderManager->createLightComponent((m_writer->getName() + ":" + name + ":LightComponent").c_str(), type);
  if (!component) return nullptr;
  const COLLADAFW::Color& color = m_light->getColor();
  // COLLADA colours are in double precision and are narrowed to the engine's floats once, for all
  // three uses below.
  const common::Vector4 colour(static_cast<float>(color.getRed()), static_cast<float>(color.getGreen()),
                               static_cast<float>(color.getBlue()), static_cast<float>(color.getAlpha()));
  component->setAmbientColor(colour);
  component->setDiffuseColor(colour);
  component->setSpecularColor(colour);
  component->setConstantAttenuation(static_cast<float>(m_light->getConstantAttenuation().getValue()));
  component->setLinearAttenuation(static_cast<float>(m_light->getLinearAttenuation().getValue()));
  component->setQuadraticAttenuation(static_cast<float>(m_light->getQuadraticAttenuation().getValue()));
  // The one falloff angle of the COLLADA light sets both the inner and the outer angle, so the two
  // are equal in every component made here.
  const auto angle = static_cast<float>(m_light->getFallOffAngle().getValue());
  component->setSpotlightInnerAngle(angle);
  component->setSpotlightOuterAngle(angle);
  component->setSpotlightFalloff(static_cast<float>(m_light->getFallOffExponent().getValue()));
  return component;
}

// Only the name and type are given at creation; the rest is copied setting by setting. A setting
// added to generate has to be added here too, or further instances of a light would lose it.
LightComponent* ColladaLightComponentGenerator::duplicate(ColladaWriter& writer, const LightComponent& light) {
  RenderManager* renderManager = writer.getRenderManager();
  if (!renderManager) return nullptr;
  LightComponent* copy = renderManager->createLightComponent(light.getName().c_str(), light.getLightType());
  if (!copy) return nullptr;
  copy->setAmbientColor(light.getAmbientColor());
  copy->setDiffuseColor(light.getDiffuseColor());
  copy->setSpecularColor(light.getSpecularColor());
  copy->setConstantAttenuation(light.getConstantAttenuation());
  copy->setLinearAttenuation(light.getLinearAttenuation());
  copy->setQuadraticAttenuation(light.getQuadraticAttenuation());
  copy->setSpotlightInnerAngle(light.getSpotlightInnerAngle());
  copy->setSpotlightOuterAngle(light.getSpotlightOuterAngle());
  copy->setSpotlightFalloff(light.getSpotlightFalloff());
  return copy;
}

}  // namespace engine
}  // namespace orvane
