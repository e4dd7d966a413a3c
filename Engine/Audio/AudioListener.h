// AudioListener - the ears of the world, placed at the tracked head; set on any thread, moved on the render thread.
#pragma once

#include "Engine/Audio/AudioComponent.h"

namespace orvane {
namespace engine {

/// Only the back end's active listener sounds. Its place is the head's (getCurrentTransform).
class AudioListener : public AudioComponent {
 public:
  explicit AudioListener(const char* name);

 private:
  // The audio manager raises the head-pose bit under the update lock.
  friend class AudioManager;
};

}  // namespace engine
}  // namespace orvane
