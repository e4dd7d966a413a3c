// LightComponent - the stored light values, their update bits and the dump.
#include "Engine/Render/LightComponent.h"

#include <mutex>

#include "Engine/Render/ElementDump.h"
#include "Engine/Render/RenderComponent.h"
#include "OVCommon/Log.h"
#include "OVCommon/StringUtil.h"

namespace orvane {
namespace engine {

using common::StringUtil;

namespace {
// Stores the values of one light and raises an update bit for each one set. The value setters all
// end in one helper that writes the member and raises the bit under the update lock; the
// visualisation switch alone goes round it. Nothing here touches the back end: the bits tell which
// values have been set. The type comes from the constructor and has no setter, so its own bit is
// not raised here.
const char* const LIGHT_TYPE_NAMES[] = {"LIGHT_TYPE_AMBIENT", "LIGHT_TYPE_DIRECTIONAL", "LIGHT_TYPE_POINT",
                                        "LIGHT_TYPE_SPOTLIGHT"};
}  // namespace

// Only the created bit is raised. The defaults from the header, such as white diffuse colour and
// direction (0, 0, -1), get no bits of their own, so whatever handles creation has to read every
// value.
LightComponent::LightComponent(const std::string& name, LightType type)
    : Component(name, TYPE_LIGHT), m_lightType(type) {
  setUpdateFlag(LIGHT_UPDATE_FLAG_CREATED);
  setupRenderComponent();
}

LightComponent::~LightComponent() = default;

// The enum value is the index into the table, so the names must keep the order of LightType.
// LIGHT_TYPE_NONE is -1 and gives "", unlike the unknown primitive type of Geometry, which has a
// name.
const char* LightComponent::getLightTypeName(LightType type) { return ElementDump::name(LIGHT_TYPE_NAMES, type); }

// T is deduced from both the member and the value, so the two must have exactly the same type. The
// definition can stay in this source file because the private helper is used only here.
template <class T>
void LightComponent::store(T& member, const T& value, LightUpdateFlag bit) {
  // Lock: update lock.
  std::lock_guard<std::mutex> updateLock(getUpdateLock());
  // Value first, then bit, both under the lock: a thread that takes the same lock finds either
  // both or neither.
  member = value;
  setUpdateFlag(bit);
}

// Goes through the virtual vector overload, so a subclass that overrides only that one also
// catches calls with four floats. The specular, ambient and direction pairs work the same way.
void LightComponent::setDiffuseColor(float r, float g, float b, float a) {
  setDiffuseColor(common::Vector4(r, g, b, a));
}
void LightComponent::setDiffuseColor(const common::Vector4& color) {
  store(m_diffuseColor, color, LIGHT_UPDATE_FLAG_DIFFUSE_COLOR);
}
void LightComponent::setSpecularColor(float r, float g, float b, float a) {
  setSpecularColor(common::Vector4(r, g, b, a));
}
void LightComponent::setSpecularColor(const common::Vector4& color) {
  store(m_specularColor, color, LIGHT_UPDATE_FLAG_SPECULAR_COLOR);
}
void LightComponent::setAmbientColor(float r, float g, float b, float a) {
  setAmbientColor(common::Vector4(r, g, b, a));
}
void LightComponent::setAmbientColor(const common::Vector4& color) {
  store(m_ambientColor, color, LIGHT_UPDATE_FLAG_AMBIENT_COLOR);
}
void LightComponent::setDirection(float x, float y, float z) { setDirection(common::Vector3(x, y, z)); }
void LightComponent::setDirection(const common::Vector3& direction) {
  store(m_direction, direction, LIGHT_UPDATE_FLAG_DIRECTION);
}
void LightComponent::setAttenuationRange(float range) {
  store(m_attenuationRange, range, LIGHT_UPDATE_FLAG_ATTENUATION_RANGE);
}
void LightComponent::setConstantAttenuation(float value) {
  store(m_constantAttenuation, value, LIGHT_UPDATE_FLAG_CONSTANT_ATTENUATION);
}
void LightComponent::setLinearAttenuation(float value) {
  store(m_linearAttenuation, value, LIGHT_UPDATE_FLAG_LINEAR_ATTENUATION);
}
void LightComponent::setQuadraticAttenuation(float value) {
  store(m_quadraticAttenuation, value, LIGHT_UPDATE_FLAG_QUADRATIC_ATTENUATION);
}
// Kept in degrees as given and not compared with the outer angle: an inner angle of 50 is stored
// beside the default outer angle of 40.
void LightComponent::setSpotlightInnerAngle(float degrees) {
  store(m_spotlightInnerAngle, degrees, LIGHT_UPDATE_FLAG_SPOTLIGHT_INNER_ANGLE);
}
void LightComponent::setSpotlightOuterAngle(float degrees) {
  store(m_spotlightOuterAngle, degrees, LIGHT_UPDATE_FLAG_SPOTLIGHT_OUTER_ANGLE);
}
void LightComponent::setSpotlightFalloff(float falloff) {
  store(m_spotlightFalloff, falloff, LIGHT_UPDATE_FLAG_SPOTLIGHT_FALLOFF);
}
void LightComponent::setSpotlightPower(float power) {
  store(m_spotlightPower, power, LIGHT_UPDATE_FLAG_SPOTLIGHT_POWER);
}
void LightComponent::setVisible(bool visible) { store(m_visible, visible, LIGHT_UPDATE_FLAG_VISIBLE); }

void LightComponent::setVisualizationEnabled(bool enabled) {
  // The comparison needs the old state, so the member is assigned afterwards. The light's own
  // visibility is not affected.
  if (m_visualization && enabled != m_visualizationEnabled) m_visualization->setVisible(enabled);
  m_visualizationEnabled = enabled;
}

void LightComponent::print() {
  common::Log* log = common::Log::get();
  // Leaves before any text is built when there is no log.
  if (!log) return;
  const std::string indent(10, ' ');
  std::string text = "  LightComponent:\n";
  // Same layout as an ElementDump with indent 2: the header after 2 blanks, the lines at 2 + 8 =
  // 10. The lambda appends to text by reference.
  auto line = [&](const char* label, const std::string& value) { text += indent + label + ": " + value + "\n"; };
  line("lightType", getLightTypeName(m_lightType));
  line("diffuseColor", StringUtil::toString(m_diffuseColor));
  line("specularColor", StringUtil::toString(m_specularColor));
  line("ambientColor", StringUtil::toString(m_ambientColor));
  line("direction", StringUtil::toString(m_direction));
  line("attenuationRange", StringUtil::toString(m_attenuationRange));
  line("constantAttenuation", StringUtil::toString(m_constantAttenuation));
  line("linearAttenuation", StringUtil::toString(m_linearAttenuation));
  line("quadraticAttenuation", StringUtil::toString(m_quadraticAttenuation));
  line("spotlightInnerAngle", StringUtil::toString(m_spotlightInnerAngle));
  line("spotlightOuterAngle", StringUtil::toString(m_spotlightOuterAngle));
  line("spotlightFalloff", StringUtil::toString(m_spotlightFalloff));
  line("spotlightPower", StringUtil::toString(m_spotlightPower));
  line("isVisible", StringUtil::toString(m_visible));
  line("isVisualizationEnabled", StringUtil::toString(m_visualizationEnabled));
  // The whole dump goes out in one call and so forms a single log entry.
  log->logText(common::Log::ENTRY_TYPE_INFORMATION, text);
}

}  // namespace engine
}  // namespace orvane
