// OgreLightComponent - creating and configuring the OGRE light of a light component; render thread.
#include "Engine/Render/Ogre/OgreLightComponent.h"

#include <Ogre.h>

#include <string>

#include "Engine/Render/Ogre/DefaultOgreRenderer.h"
#include "Engine/Render/Ogre/OgreNodeTransform.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

// The scene manager is fetched here, but the light and its node wait for the first update that
// carries the created flag.
OgreLightComponent::OgreLightComponent(const char* name, LightType type)
    : LightComponent(name, type), m_sceneManager(DefaultOgreRenderer::getSceneManager()) {
  m_backEndLink.attach(DefaultOgreRenderer::get(), [this] { releaseOgreObjects(); });
}

// The light is handed over rather than destroyed here. After releaseOgreObjects the pointer is
// null and nothing is handed over.
OgreLightComponent::~OgreLightComponent() {
  m_backEndLink.detach([this](OgreRenderer& backEnd) {
    if (m_light && getLightType() != LIGHT_TYPE_AMBIENT) backEnd.addZombieLight(m_light);
  });
}

// Forgets the pointers without destroying anything. The null scene manager turns later updates
// into no-ops.
void OgreLightComponent::releaseOgreObjects() {
  m_light = nullptr;
  m_sceneNode = nullptr;
  m_sceneManager = nullptr;
}

void OgreLightComponent::updateImpl(const UpdateFlags& flags) { updateOgreLight(flags); }

void OgreLightComponent::updateOgreLight(const UpdateFlags& flags) {
  if (!m_sceneManager) return;
  // An ambient component gets neither light nor node: it writes the scene manager's single ambient
  // colour, so with several of them the last one updated wins.
  if (getLightType() == LIGHT_TYPE_AMBIENT) {
    const common::Vector4 color = getAmbientColor();
    if (flags[LIGHT_UPDATE_FLAG_AMBIENT_COLOR])
      m_sceneManager->setAmbientLight(Ogre::ColourValue(color.x, color.y, color.z, color.w));
    return;
  }
  // A new light holds OGRE's defaults, so the created flag counts as a change of every property
  // below.
  const bool all = flags[LIGHT_UPDATE_FLAG_CREATED];
  auto changed = [&](LightUpdateFlag bit) { return all || flags[bit]; };
  if (all && !m_light) createLight();
  if (!m_light) return;
  // Position and direction share one node orientation, so a change to either one rebuilds both.
  if (changed(static_cast<LightUpdateFlag>(UPDATE_FLAG_WORLD_TRANSFORM_CHANGED)) ||
      changed(LIGHT_UPDATE_FLAG_DIRECTION))
    placeNode();
  if (changed(LIGHT_UPDATE_FLAG_LIGHT_TYPE)) applyType();
  const common::Vector4 diffuse = getDiffuseColor();
  if (changed(LIGHT_UPDATE_FLAG_DIFFUSE_COLOR)) m_light->setDiffuseColour(diffuse.x, diffuse.y, diffuse.z);
  const common::Vector4 specular = getSpecularColor();
  if (changed(LIGHT_UPDATE_FLAG_SPECULAR_COLOR)) m_light->setSpecularColour(specular.x, specular.y, specular.z);
  // OGRE takes the four values in one call, so a change to one rewrites them all.
  if (changed(LIGHT_UPDATE_FLAG_ATTENUATION_RANGE) || changed(LIGHT_UPDATE_FLAG_CONSTANT_ATTENUATION) ||
      changed(LIGHT_UPDATE_FLAG_LINEAR_ATTENUATION) || changed(LIGHT_UPDATE_FLAG_QUADRATIC_ATTENUATION))
    m_light->setAttenuation(getAttenuationRange(), getConstantAttenuation(), getLinearAttenuation(),
                            getQuadraticAttenuation());
  // The component keeps its angles in degrees: 45 becomes about 0.785 radians.
  if (changed(LIGHT_UPDATE_FLAG_SPOTLIGHT_INNER_ANGLE))
    m_light->setSpotlightInnerAngle(Ogre::Radian(getSpotlightInnerAngle() * Ogre::Math::fDeg2Rad));
  if (changed(LIGHT_UPDATE_FLAG_SPOTLIGHT_OUTER_ANGLE))
    m_light->setSpotlightOuterAngle(Ogre::Radian(getSpotlightOuterAngle() * Ogre::Math::fDeg2Rad));
  if (changed(LIGHT_UPDATE_FLAG_SPOTLIGHT_FALLOFF)) m_light->setSpotlightFalloff(getSpotlightFalloff());
  if (changed(LIGHT_UPDATE_FLAG_VISIBLE)) m_light->setVisible(isVisible());
}

void OgreLightComponent::placeNode() {
  // Sets the orientation absolutely, which also clears the turn of the previous update. It must
  // come before the rotate below, or turns would be overwritten.
  OgreNodeTransform::apply(m_sceneNode, getCachedWorldTransform());
  // An OGRE light shines along its node's -Z: the direction, given in the object's frame, turns the node.
  const common::Vector3 direction = getDirection();
  const Ogre::Vector3 along(direction.x, direction.y, direction.z);
  // The turn is local, so it acts in the object's frame before the object's own orientation.
  // Direction (0, 0, -5) normalises to -Z and turns nothing; (1, 0, 0) turns by 90 degrees. A zero
  // direction cannot be normalised: the turn is skipped and the light follows the object's own -Z.
  if (along.squaredLength() > 0)
    m_sceneNode->rotate(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(along.normalisedCopy()), Ogre::Node::TS_LOCAL);
}

// One name serves both the light and the node, and OGRE throws on a duplicate of either, so both
// are checked. Each try starts from the plain name: with "Lamp" and "Lamp#1" taken the result is
// "Lamp#2", not "Lamp#1#1".
std::string OgreLightComponent::getUniqueOgreName() const {
  std::string name = getName();
  for (unsigned int n = 1; m_sceneManager->hasLight(name) || m_sceneManager->hasSceneNode(name); ++n)
    name = getName() + "#" + std::to_string(n);
  return name;
}

void OgreLightComponent::createLight() {
  const std::string name = getUniqueOgreName();
  if (name != getName())
    Log::write(Log::ENTRY_TYPE_WARNING, "Light '%s' exists already; the light component uses the OGRE name '%s'.\n",
               getName().c_str(), name.c_str());
  // The node gets no parent here, so the world transform that placeNode writes as its local one is
  // also its final one.
  m_sceneNode = m_sceneManager->createSceneNode(name);
  m_light = m_sceneManager->createLight(name);
  m_sceneNode->attachObject(m_light);
}

// The ambient type has returned from updateOgreLight before this point; an unlisted type leaves
// the OGRE light's type as it was.
void OgreLightComponent::applyType() {
  switch (getLightType()) {
    case LIGHT_TYPE_DIRECTIONAL:
      m_light->setType(Ogre::Light::LT_DIRECTIONAL);
      break;
    case LIGHT_TYPE_POINT:
      m_light->setType(Ogre::Light::LT_POINT);
      break;
    case LIGHT_TYPE_SPOTLIGHT:
      m_light->setType(Ogre::Light::LT_SPOTLIGHT);
      break;
    default:
      break;
  }
}

}  // namespace engine
}  // namespace orvane
