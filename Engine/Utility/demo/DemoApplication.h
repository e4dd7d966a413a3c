// DemoApplication - the application skeleton's demo scene: shapes, a box falling on a floor and a stylus beam;
// main thread and render thread.
#pragma once

#include <string>

#include "Engine/Utility/DefaultApplication.h"

namespace orvane {
namespace engine {

class InputComponent6Dof;
class StylusVisualizationObject;

/// The default scene with a few lit shapes on the grid, a box that falls onto a floor on the
/// physics thread and the stylus's beam (driven by the tracker, e.g. its mouse source). With a
/// screenshot file the drawn window is saved there after a few frames and the demo quits.
class DemoApplication : public DefaultApplication {
 public:
  struct Options {
    bool debugDraw = false;
    /// Empty: no screenshot.
    std::string screenshotFile;
  };

  explicit DemoApplication(const Options& options);
  /// Takes the stylus's beam and input back while the world still runs.
  ~DemoApplication() override;

  /// Reads "--debug-draw" and "--screenshot FILE"; false (with a message in error) for anything else.
  static bool parseOptions(int argc, char** argv, Options& options, std::string& error);

 protected:
  // DefaultApplication
  void setupRenderComponents() override;
  void setupInputComponents() override;
  void setupTools() override;

 private:
  void addShapes();
  void addFallingBox();

  Options m_options;
  InputComponent6Dof* m_stylusInput = nullptr;
  StylusVisualizationObject* m_beam = nullptr;
};

}  // namespace engine
}  // namespace orvane
