// StylusVisualizationObject - dimensions and hot spot of the stylus's world object; any thread.
#include "Engine/Input/StylusVisualizationObject.h"

namespace orvane {
namespace engine {

// A null name becomes an empty one. The visual dimensions start equal to the physical ones.
StylusVisualizationObject::StylusVisualizationObject(const char* name, bool physical, float length, float tipSize)
    : WorldObject(name ? name : ""),
      m_length(length),
      m_tipSize(tipSize),
      m_visualLength(length),
      m_visualTipSize(tipSize),
      m_physical(physical) {}

StylusVisualizationObject::~StylusVisualizationObject() = default;

// Stores the physical values first, then calls the virtual setVisualDimensions, so a subclass
// override already reads the new physical size.
void StylusVisualizationObject::setDimensions(float length, float tipSize) {
  m_length = length;
  m_tipSize = tipSize;
  setVisualDimensions(length, tipSize);
}

void StylusVisualizationObject::setLength(float length) { setDimensions(length, getTipSize()); }

float StylusVisualizationObject::getLength() const { return m_length; }

void StylusVisualizationObject::setTipSize(float tipSize) { setDimensions(getLength(), tipSize); }

float StylusVisualizationObject::getTipSize() const { return m_tipSize; }

void StylusVisualizationObject::handleIntersection(PickDetails*) {}

void StylusVisualizationObject::setVisualDimensions(float length, float tipSize) {
  m_visualLength = length;
  m_visualTipSize = tipSize;
}

// Goes through the virtual two-value setter, so a subclass that overrides setVisualDimensions also
// sees single changes. The physical dimensions stay as they are.
void StylusVisualizationObject::setVisualLength(float length) { setVisualDimensions(length, getVisualTipSize()); }

float StylusVisualizationObject::getVisualLength() const { return m_visualLength; }

void StylusVisualizationObject::setVisualTipSize(float tipSize) { setVisualDimensions(getVisualLength(), tipSize); }

float StylusVisualizationObject::getVisualTipSize() const { return m_visualTipSize; }

}  // namespace engine
}  // namespace orvane
