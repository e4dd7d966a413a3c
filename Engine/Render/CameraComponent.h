// CameraComponent - the eye point drawing into one render buffer; set on any thread, used on the render thread.
#pragma once

#include <string>

#include "Engine/World/Component.h"
#include "OVCommon/Matrix4.h"

namespace orvane {
namespace engine {

class RenderBuffer;

/// Component type 8. The camera and its buffer point at each other; the camera holds the reference.
class CameraComponent : public Component {
 public:
  enum CameraUpdateFlag {
    CAMERA_UPDATE_FLAG_NONE = -1,
    CAMERA_UPDATE_FLAG_RENDER_BUFFER = 11,
  };

  explicit CameraComponent(const std::string& name);
  /// Detaches and releases the render buffer.
  ~CameraComponent() override;

  /// Takes the update lock, raises bit 11. The new buffer names this camera and gets a reference;
  /// a different previous buffer forgets the camera and loses its reference.
  virtual void setRenderBuffer(RenderBuffer* buffer);
  virtual RenderBuffer* getRenderBuffer() const { return m_renderBuffer; }
  /// The viewer's head pose that the renderer hands the back end each frame; the base camera has
  /// no head input and gives the identity.
  virtual common::Matrix4 getHeadPose() const { return common::Matrix4::IDENTITY; }

 private:
  /// Swaps in buffer; the caller holds the update lock (or is the destructor).
  void replaceRenderBuffer(RenderBuffer* buffer);

  RenderBuffer* m_renderBuffer = nullptr;
};

}  // namespace engine
}  // namespace orvane
