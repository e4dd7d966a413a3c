// AudioListener - a listener component.
#include "Engine/Audio/AudioListener.h"

namespace orvane {
namespace engine {

AudioListener::AudioListener(const char* name) : AudioComponent(name, TYPE_AUDIO_LISTENER) {}

}  // namespace engine
}  // namespace orvane
