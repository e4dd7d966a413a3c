// BufferListener - hooks around the drawing of one render buffer; called on the render thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class RenderBuffer;

/// Applications derive from it; every hook does nothing in the base.
class BufferListener : public common::ReferenceObject {
 public:
  BufferListener() = default;
  ~BufferListener() override;

  /// Once, when the render manager creates a buffer that already has this listener.
  virtual void initialize(RenderBuffer* buffer);
  /// Immediately before the drawing library updates the buffer's target.
  virtual void preRender(RenderBuffer* buffer);
  /// Immediately after the drawing library updated the buffer's target.
  virtual void postRender(RenderBuffer* buffer);
};

}  // namespace engine
}  // namespace orvane
