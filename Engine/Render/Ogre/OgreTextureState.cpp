// OgreTextureState - the properties of a texture state applied to its OGRE texture units; render thread.
#include "Engine/Render/Ogre/OgreTextureState.h"

#include <Ogre.h>

#include <algorithm>

#include "Engine/Render/Ogre/OgreTextureData.h"
#include "Engine/Render/Ogre/OgreUpdateGuard.h"

namespace orvane {
namespace engine {

// Mirrors a texture state onto the OGRE texture units that were registered with it, and passes
// those units on to its texture data, which put the actual texture on them. A newly registered
// unit gets every property at once; later changes arrive through updateImpl as flags and are
// applied to each held unit. Each attached texture data is held with one reference until it leaves
// the list or this state is destroyed. Where both locks are taken, the update lock comes before
// the unit mutex. That mutex is not recursive, so code running under it must not call the public
// unit methods.
OgreTextureState::OgreTextureState(const char* name, TextureType type) : TextureState(name, type) {}

OgreTextureState::~OgreTextureState() {
  for (OgreTextureData* data : m_attachedData) detach(data);
}

// The units are withdrawn before the reference is given back, because the data may not outlive
// that release. The caller takes data out of m_attachedData, or is discarding the whole list.
void OgreTextureState::detach(OgreTextureData* data) {
  for (Ogre::TextureUnitState* unit : m_units) data->removeOgreTextureUnitState(unit);
  data->removeReference();
}

// Rebuilds the attached list by comparing pointers with the current texture-data list. A data that
// was removed and added again before this update is still listed, so it keeps its units and its
// one reference.
void OgreTextureState::detachRemovedTextureData() {
  std::vector<OgreTextureData*> kept;
  for (OgreTextureData* data : m_attachedData) {
    bool listed = false;
    for (unsigned int i = 0; i < getNumTextureDatas() && !listed; ++i) listed = getTextureData(i) == data;
    if (listed)
      kept.push_back(data);
    else
      detach(data);
  }
  m_attachedData.swap(kept);
}

void OgreTextureState::addOgreTextureUnitState(Ogre::TextureUnitState* unit) {
  // Lock: update lock (the texture-data list), then unit mutex.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  std::lock_guard<std::mutex> unitLock(m_unitMutex);
  // A unit already held is left as it is, so adding it twice neither reapplies properties nor
  // makes later updates visit it twice.
  if (std::find(m_units.begin(), m_units.end(), unit) != m_units.end()) return;
  updateOgreTextureUnitState(unit, UpdateFlags().set());
  m_units.push_back(unit);
}

void OgreTextureState::removeOgreTextureUnitState(Ogre::TextureUnitState* unit) {
  // Lock: update lock (the texture-data list), then unit mutex.
  std::lock_guard<common::Mutex> updateLock(getUpdateLock());
  std::lock_guard<std::mutex> unitLock(m_unitMutex);
  m_units.erase(std::remove(m_units.begin(), m_units.end(), unit), m_units.end());
  // The texture data keep their own unit lists. Without this, a later update of one of them would
  // still write to a unit whose pass may be gone.
  for (OgreTextureData* data : m_attachedData) data->removeOgreTextureUnitState(unit);
}

Ogre::TextureUnitState* OgreTextureState::findTextureUnitState(const Ogre::Pass* pass) {
  // Lock: unit mutex.
  std::lock_guard<std::mutex> unitLock(m_unitMutex);
  for (Ogre::TextureUnitState* unit : m_units)
    if (unit->getParent() == pass) return unit;
  return nullptr;
}

unsigned int OgreTextureState::getNumTextureUnitStates() {
  // Lock: unit mutex.
  std::lock_guard<std::mutex> unitLock(m_unitMutex);
  return static_cast<unsigned>(m_units.size());
}

// index is not checked and must be below the count. The count can change between the two calls,
// since the mutex is released in between.
Ogre::TextureUnitState* OgreTextureState::getTextureUnitState(unsigned int index) {
  // Lock: unit mutex.
  std::lock_guard<std::mutex> unitLock(m_unitMutex);
  return m_units[index];
}

void OgreTextureState::updateImpl(const UpdateFlags& flags) {
  // Lock: unit mutex.
  std::lock_guard<std::mutex> unitLock(m_unitMutex);
  OgreUpdateGuard::run(getName(), [&] {
    for (Ogre::TextureUnitState* unit : m_units) updateOgreTextureUnitState(unit, flags);
    // Runs once, after the loop over the units, since detaching a data withdraws all the units
    // from it together.
    if (flags[TEXTURE_STATE_UPDATE_FLAG_TEXTURE_DATA_REMOVED]) detachRemovedTextureData();
  });
}

// Each flag guards one property, so a full set, as given for a new unit, writes them all.
void OgreTextureState::updateOgreTextureUnitState(Ogre::TextureUnitState* unit, const UpdateFlags& flags) {
  if (flags[TEXTURE_STATE_UPDATE_FLAG_SHADER_BINDING]) unit->setBindingType(getBindingType(getShaderBinding()));
  if (flags[TEXTURE_STATE_UPDATE_FLAG_COORDINATE_INDEX]) unit->setTextureCoordSet(getCoordinateIndex());
  if (flags[TEXTURE_STATE_UPDATE_FLAG_TRANSFORM]) unit->setTextureTransform(Ogre::Matrix4(getTransform().ptr()));
  if (flags[TEXTURE_STATE_UPDATE_FLAG_ADDRESS_MODE])
    unit->setTextureAddressingMode(getTextureAddressingMode(getAddressMode()));
  if (flags[TEXTURE_STATE_UPDATE_FLAG_BORDER_COLOR]) {
    const common::Vector4& color = getBorderColor();
    unit->setTextureBorderColour(Ogre::ColourValue(color.x, color.y, color.z, color.w));
  }
  if (flags[TEXTURE_STATE_UPDATE_FLAG_MAG_FILTER])
    unit->setTextureFiltering(Ogre::FT_MAG, getFilterOptions(getMagFilter()));
  if (flags[TEXTURE_STATE_UPDATE_FLAG_MIN_FILTER])
    unit->setTextureFiltering(Ogre::FT_MIN, getFilterOptions(getMinFilter()));
  if (flags[TEXTURE_STATE_UPDATE_FLAG_MIP_FILTER])
    unit->setTextureFiltering(Ogre::FT_MIP, getFilterOptions(getMipFilter()));
  if (flags[TEXTURE_STATE_UPDATE_FLAG_ANISOTROPY]) unit->setTextureAnisotropy(getAnisotropy());
  if (flags[TEXTURE_STATE_UPDATE_FLAG_MIPMAP_BIAS]) unit->setTextureMipmapBias(getMipmapBias());
  if (flags[TEXTURE_STATE_UPDATE_FLAG_BLEND_MODE]) unit->setColourOperation(getLayerBlendOperation(getBlendMode()));
  // Last to first, so that the first texture data names the unit's texture.
  if (flags[TEXTURE_STATE_UPDATE_FLAG_TEXTURE_DATA_ADDED])
    for (unsigned int i = getNumTextureDatas(); i-- > 0;)
      if (auto* data = dynamic_cast<OgreTextureData*>(getTextureData(i))) {
        // One reference per data, however many units there are: with two units and one data, the
        // first unit attaches it and the second finds it already there.
        if (std::find(m_attachedData.begin(), m_attachedData.end(), data) == m_attachedData.end()) {
          data->addReference();
          m_attachedData.push_back(data);
        }
        // Called even for a data attached earlier, because this unit may be new to it. With three
        // texture data the order is 2, 1, 0, and the texture set by 0 is the one that stays.
        data->addOgreTextureUnitState(*unit);
      }
}

Ogre::TextureUnitState::BindingType OgreTextureState::getBindingType(ShaderBinding binding) {
  return binding == SHADER_BINDING_VERTEX ? Ogre::TextureUnitState::BT_VERTEX : Ogre::TextureUnitState::BT_FRAGMENT;
}

Ogre::TextureAddressingMode OgreTextureState::getTextureAddressingMode(AddressMode mode) {
  switch (mode) {
    case ADDRESS_MODE_WRAP:
      return Ogre::TextureUnitState::TAM_WRAP;
    case ADDRESS_MODE_MIRROR:
      return Ogre::TextureUnitState::TAM_MIRROR;
    case ADDRESS_MODE_CLAMP:
      return Ogre::TextureUnitState::TAM_CLAMP;
    // Takes the border mode and also any value outside the enumeration.
    default:
      return Ogre::TextureUnitState::TAM_BORDER;
  }
}

// The table is indexed by the enum value, so its order must follow FilterMode; a value out of
// range gives FO_NONE.
Ogre::FilterOptions OgreTextureState::getFilterOptions(FilterMode mode) {
  static const Ogre::FilterOptions OPTIONS[] = {Ogre::FO_NONE, Ogre::FO_POINT, Ogre::FO_LINEAR, Ogre::FO_ANISOTROPIC};
  return mode >= 0 && mode < NUM_FILTER_MODES ? OPTIONS[mode] : OPTIONS[0];
}

// Indexed like the filter table, in the order of BlendMode; a value out of range falls back to
// LBO_REPLACE.
Ogre::LayerBlendOperation OgreTextureState::getLayerBlendOperation(BlendMode mode) {
  static const Ogre::LayerBlendOperation OPERATIONS[] = {Ogre::LBO_REPLACE, Ogre::LBO_ADD, Ogre::LBO_MODULATE,
                                                         Ogre::LBO_ALPHA_BLEND};
  return mode >= 0 && mode < NUM_BLEND_MODES ? OPERATIONS[mode] : OPERATIONS[0];
}

}  // namespace engine
}  // namespace orvane
