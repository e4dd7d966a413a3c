// ManagerTrace - optional process-wide record of the lifecycle and frame calls the world makes on its managers; any
// thread.
#pragma once

#include <functional>

namespace orvane {
namespace engine {

/// The managers report "Class::operation" for each lifecycle or frame call they receive, so that
/// the order the world manager imposes can be watched from outside. Without a recorder nothing
/// happens.
class ManagerTrace {
 public:
  using Recorder = std::function<void(const char* call)>;

  /// Installs recorder, or stops recording for an empty one.
  static void setRecorder(Recorder recorder);
  /// Hands call to the recorder, when one is installed.
  static void record(const char* call);
};

}  // namespace engine
}  // namespace orvane
