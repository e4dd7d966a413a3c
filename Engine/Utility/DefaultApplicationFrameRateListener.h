// DefaultApplicationFrameRateListener - the measured frame rate as text on a blended rectangle in the scene; built,
// configured and told the rate on the render thread.
#pragma once

#include <atomic>
#include <string>

#include "Engine/Render/FrameRateListener.h"
#include "OVCommon/Quaternion.h"
#include "OVCommon/Vector3.h"
#include "OVCommon/Vector4.h"

namespace orvane {
namespace engine {

class DefaultApplication;
class RenderRectangle;
class TextImage;
class TextureData;
class WorldObject;

/// Prints each report into a 1215 × 108 text image, copies it into a dynamic texture and shows it
/// on the rectangle "FrameRate" (1 × 0.0625 at half scale), whose root it makes a root object of
/// the default world. Transparent texels are dropped and the rest blended over the scene.
class DefaultApplicationFrameRateListener : public FrameRateListener {
 public:
  enum Mode {
    MODE_NONE = -1,
    MODE_FRAMES_PER_SECOND = 0,       ///< "Frame Rate: %.2f fps"
    MODE_MILLISECONDS_PER_FRAME = 1,  ///< "Frame Rate: %.2f ms", 1000 ÷ rate
    NUM_MODES
  };

  /// application is stored only and may be null. Draws "Frame Rate: 0.00 fps" at once.
  DefaultApplicationFrameRateListener(DefaultApplication* application, const common::Vector4& color);
  DefaultApplicationFrameRateListener(const DefaultApplicationFrameRateListener&) = delete;
  DefaultApplicationFrameRateListener& operator=(const DefaultApplicationFrameRateListener&) = delete;
  /// Drops the text image and the rectangle; the rectangle's root stays in the world as long as the
  /// world holds it.
  ~DefaultApplicationFrameRateListener() override;

  // FrameRateListener
  /// Redraws the text, centred, and hands the pixels to the texture.
  void currentFrameRate(float frameRate) override;

  /// Taken up at the next report. A value other than the two modes shows frames per second.
  void setMode(Mode mode) { m_mode = mode; }
  Mode getMode() const { return m_mode; }

  // Each changes one part of the rectangle root's transform.
  void setTextScale(const common::Vector3& scale);
  void setTextPosition(const common::Vector3& position);
  void setTextOrientation(const common::Quaternion& orientation);
  /// Shows or hides the rectangle's render component; the rectangle stays in the world.
  void setVisible(bool visible);

  /// The text shown for rate in mode, complete for any float.
  static std::string formatText(Mode mode, float frameRate);

  DefaultApplication* getApplication() const { return m_application; }
  RenderRectangle* getRectangle() const { return m_rectangle; }
  TextImage* getTextImage() const { return m_textImage; }
  /// Null when the render manager made none.
  TextureData* getTextureData() const { return m_textureData; }
  WorldObject* getWorldObject() const { return m_worldObject; }

 private:
  /// Sets up the rectangle's render pass for the text: alpha test, blending, no depth writes.
  void setUpRenderPass();
  void createTextureData();
  /// Replaces the root's transform by what change makes of it.
  template <class Change>
  void changeTransform(Change change);

  DefaultApplication* m_application;
  TextImage* m_textImage = nullptr;
  RenderRectangle* m_rectangle = nullptr;
  TextureData* m_textureData = nullptr;
  WorldObject* m_worldObject = nullptr;
  std::atomic<Mode> m_mode{MODE_FRAMES_PER_SECOND};

  /// Numbers the listeners' textures across the process.
  static std::atomic<unsigned int> m_textureCounter;
};

}  // namespace engine
}  // namespace orvane
