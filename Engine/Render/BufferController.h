// BufferController - decides which render buffers a frame draws and in which order; render thread, buffers added from
// any thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class RenderBuffer;
class Renderer;
class WorldManager;

/// The base draws nothing and knows no buffers.
class BufferController : public common::ReferenceObject {
 public:
  BufferController() = default;
  ~BufferController() override;

  virtual void startFrame(Renderer* renderer);
  virtual void endFrame(Renderer* renderer);
  virtual void renderScene(Renderer* renderer);
  virtual void addBuffer(RenderBuffer* buffer);
  virtual void removeBuffer(RenderBuffer* buffer);
  virtual bool hasAnyBuffers() const;
  /// The window buffer the viewer looks at, or null.
  virtual RenderBuffer* getCurrentOnscreenBuffer() const;

  /// Set by the renderer when it is initialised.
  void setWorldManager(WorldManager* worldManager) { m_worldManager = worldManager; }
  WorldManager* getWorldManager() const { return m_worldManager; }

 private:
  WorldManager* m_worldManager = nullptr;
};

}  // namespace engine
}  // namespace orvane
