// ColladaLightComponentGenerator - one COLLADA light as a light component; the thread of one load.
#pragma once

#include <COLLADAFWLight.h>

#include "Engine/Render/LightComponent.h"

namespace orvane {
namespace engine {

class ColladaWriter;

/// The light's colour goes to its ambient, diffuse and specular colours; attenuation and the spot
/// cone as the document gives them (angles in degrees).
class ColladaLightComponentGenerator {
 public:
  ColladaLightComponentGenerator(ColladaWriter* writer, const COLLADAFW::Light* light);

  /// A component named load name + ":" + light name + ":LightComponent" with one reference for the
  /// caller; null, with a warning, for a light type the engine has not.
  LightComponent* generate();

  static LightComponent::LightType convertLightType(COLLADAFW::Light::LightType type);
  /// A new component of light's name, type and settings, one reference for the caller: a component
  /// belongs to one world object, and every node that instances a light gets one.
  static LightComponent* duplicate(ColladaWriter& writer, const LightComponent& light);

 private:
  ColladaWriter* m_writer;
  const COLLADAFW::Light* m_light;
};

}  // namespace engine
}  // namespace orvane
