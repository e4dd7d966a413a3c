// RenderBuffer - a render target (window or texture) with its camera; set up on any thread, drawn on the render thread.
#pragma once

#include <string>

#include "Engine/Render/GpuInfo.h"
#include "OVCommon/DisplayInfo.h"
#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class BufferListener;
class CameraComponent;
class TextureData;

/// Plain values stored and returned without locking; the drawing back end decides when a change
/// takes effect.
class RenderBuffer : public common::ReferenceObject {
 public:
  enum BufferType { BUFFER_TYPE_NONE = -1, BUFFER_TYPE_WINDOW = 0, BUFFER_TYPE_TEXTURE = 1, NUM_BUFFER_TYPES };

  RenderBuffer(const char* name, BufferType type, unsigned width, unsigned height, int order);
  RenderBuffer(const RenderBuffer&) = delete;
  RenderBuffer& operator=(const RenderBuffer&) = delete;
  /// Drops the listener's reference.
  ~RenderBuffer() override;

  /// The native window of a window buffer (an X Window id, 64 bits); the base has none (0).
  virtual unsigned long getWindowHandle() const;
  /// The texture a texture buffer draws into; the base has none.
  virtual TextureData* getTextureData() const;
  /// The display a window buffer is shown on; the base has none.
  virtual const common::DisplayInfo::Display* getDisplay() const;

  const char* getName() const { return m_name.c_str(); }
  void setName(const char* name) { m_name = name; }
  BufferType getType() const { return m_type; }
  unsigned getWidth() const { return m_width; }
  unsigned getHeight() const { return m_height; }
  void setSize(unsigned width, unsigned height);
  int getOrder() const { return m_order; }
  void setOrder(int order) { m_order = order; }
  bool isEnabled() const { return m_enabled; }
  void setEnabled(bool enabled) { m_enabled = enabled; }
  bool isOverlayEnabled() const { return m_overlayEnabled; }
  void setOverlayEnabled(bool enabled) { m_overlayEnabled = enabled; }
  void setBackgroundColor(float r, float g, float b, float a);
  /// Writes r, g, b, a to out[0..3].
  void getBackgroundColor(float* out) const;

  /// The camera that draws into this buffer; the camera holds the buffer, not the reverse.
  CameraComponent* getCameraComponent() const { return m_camera; }
  void setCameraComponent(CameraComponent* camera) { m_camera = camera; }

  /// What the card drawing a window buffer reported; the initial values elsewhere.
  const GpuInfo& getGpuInfo() const { return m_gpuInfo; }

  BufferListener* getBufferListener() const { return m_listener; }
  /// Takes a reference on the new listener (null allowed) and drops the one on the previous.
  void setBufferListener(BufferListener* listener);

 protected:
  /// Filled by the back end when it makes the window.
  GpuInfo& getWritableGpuInfo() { return m_gpuInfo; }

 private:
  std::string m_name;
  BufferType m_type;
  unsigned m_width;
  unsigned m_height;
  CameraComponent* m_camera = nullptr;
  BufferListener* m_listener = nullptr;
  float m_backgroundColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int m_order;
  bool m_enabled = true;
  bool m_overlayEnabled = true;
  GpuInfo m_gpuInfo;
};

}  // namespace engine
}  // namespace orvane
