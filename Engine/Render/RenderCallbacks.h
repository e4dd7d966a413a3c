// RenderCallbacks - per-frame application hooks; called on the render thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

/// Applications derive from it; every hook does nothing in the base. preRender and postSwap run
/// only while the world manager runs, under its running lock; times are microseconds of the
/// renderer's timer (the frame's start and the time since the previous frame's start).
class RenderCallbacks : public common::ReferenceObject {
 public:
  RenderCallbacks() = default;
  ~RenderCallbacks() override;

  /// Once, at the frame whose queue drain adds the callbacks, before their first preRender.
  virtual void initialize();
  /// After the frame's one-shot jobs, before the world objects are updated and drawn.
  virtual void preRender(double time, double delta);
  /// After drawing, collision and audio.
  virtual void postSwap(double time, double delta);
};

}  // namespace engine
}  // namespace orvane
