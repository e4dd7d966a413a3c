// Stylus - turns the tracked stylus into events of its world; generation on the render thread.
#pragma once

#include "OVCommon/ReferenceObject.h"

namespace orvane {
namespace engine {

class InputManager;
class WorldManager;

/// The input manager creates one per world and lets it generate its events once per frame, with
/// the manager's lock held; the stylus's own (recursive) lock comes after it. Without an input
/// component a stylus generates nothing, and none can be given to it yet.
class Stylus : public common::ReferenceObject {
 public:
  static constexpr int NUM_BUTTONS = 3;

  explicit Stylus(WorldManager* worldManager);
  ~Stylus() override;

 private:
  friend class InputManager;

  /// Posts this frame's move, pick and button events to the world's event dispatcher.
  void generateEvents();

  WorldManager* m_worldManager;
};

}  // namespace engine
}  // namespace orvane
