// AudioOcclusion - a world object's sound-blocking shape; set on any thread, read by no back end here.
#pragma once

#include "Engine/Audio/AudioComponent.h"

namespace orvane {
namespace engine {

class AudioShape;

class AudioOcclusion : public AudioComponent {
 public:
  enum UpdateBit { UPDATE_SHAPE = 2, UPDATE_VERTEXES = 3, UPDATE_ATTRIBUTES = 4 };

  explicit AudioOcclusion(const char* name);
  /// Drops the shape's reference.
  ~AudioOcclusion() override;

  /// Nothing for the shape held; otherwise swaps the references (null allowed) and raises bit 2.
  /// Takes the update lock.
  void setAudioShape(AudioShape* shape);
  /// Takes the update lock.
  AudioShape* getAudioShape() const;

  // The shape's owner calls these after changing it in place; each takes the update lock.
  void updateAudioShape();
  void updateVertexes();
  void updateAttributes();

 private:
  void raise(unsigned bit);

  AudioShape* m_shape = nullptr;
};

}  // namespace engine
}  // namespace orvane
