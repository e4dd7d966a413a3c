// Stylus - per-frame event generation; render thread.
#include "Engine/Input/Stylus.h"

#include <mutex>

namespace orvane {
namespace engine {

Stylus::Stylus(WorldManager* worldManager) : m_worldManager(worldManager) {}

Stylus::~Stylus() = default;

void Stylus::generateEvents() {
  // Lock: this stylus (after the input manager's lock).
  std::lock_guard<const common::Mutex> lock(*this);
}

}  // namespace engine
}  // namespace orvane
