// DefaultApplicationFrameRateListener - the measured frame rate as text on a blended rectangle in the scene; built,
// configured and told the rate on the render thread.
#include "Engine/Utility/DefaultApplicationFrameRateListener.h"

#include <cstdio>

#include "Engine/Render/RenderComponent.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/RenderPass.h"
#include "Engine/Render/TextureData.h"
#include "Engine/Utility/RenderRectangle.h"
#include "Engine/Utility/TextImage.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"
#include "OVCommon/Vector2.h"

namespace orvane {
namespace engine {

namespace {
const int IMAGE_WIDTH = 1215;
const int IMAGE_HEIGHT = 108;
const int CHARACTER_SIZE = 36;
const char* const FONT = "Media/Fonts/DejaVuSans.ttf";
const char* const TEXTURE_NAME = "TextTextureData";
}  // namespace

std::atomic<unsigned int> DefaultApplicationFrameRateListener::m_textureCounter{0};

// The rectangle is declared before the world object in the class, so it exists when its root is
// asked for here. In the body, the texture gets its size and format before currentFrameRate fills
// it with pixels.
DefaultApplicationFrameRateListener::DefaultApplicationFrameRateListener(DefaultApplication* application,
                                                                         const common::Vector4& color)
    : m_application(application),
      m_textImage(new TextImage(IMAGE_WIDTH, IMAGE_HEIGHT, FONT, color, CHARACTER_SIZE, CHARACTER_SIZE)),
      m_rectangle(new RenderRectangle("FrameRate", common::Vector2(1.0f, 0.0625f), common::Vector4(1, 1, 1, 1), false)),
      m_worldObject(m_rectangle->getWorldObject()) {
  setUpRenderPass();
  createTextureData();
  currentFrameRate(0.0f);
  // Without a texture this step is skipped. Giving up the creation reference leaves m_textureData
  // a borrowed pointer, which is why the destructor does not release it.
  if (m_textureData) {
    m_rectangle->addTextureData(*m_textureData);
    // The rectangle's render pass holds the texture from here on.
    m_textureData->removeReference();
  }
  setTextScale(common::Vector3(0.5f, 0.5f, 0.5f));
  if (WorldManager* world = WorldManager::getDefaultWorldManager()) world->addWorldObject(m_worldObject);
}

DefaultApplicationFrameRateListener::~DefaultApplicationFrameRateListener() {
  m_textImage->removeReference();
  m_rectangle->removeReference();
}

void DefaultApplicationFrameRateListener::setUpRenderPass() {
  RenderPass* pass = m_rectangle->getRenderPass();
  if (!pass) return;
  pass->setAlphaFunction(RenderPass::COMPARE_FUNCTION_GREATER);
  // A text pixel of alpha 0.25 contributes a quarter of its own colour and leaves three quarters
  // of the scene.
  pass->setSourceBlendFactor(RenderPass::BLEND_FACTOR_SOURCE_ALPHA);
  pass->setDestBlendFactor(RenderPass::BLEND_FACTOR_ONE_MINUS_SOURCE_ALPHA);
  // The depth buffer stays untouched, so the see-through parts do not hide what is drawn later
  // behind them.
  pass->setDepthWriteEnabled(false);
}

void DefaultApplicationFrameRateListener::createTextureData() {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  RenderManager* renderManager = world ? world->getRenderManager() : nullptr;
  // The atomic increment gives each call its own name, TextTextureData0 first; a number is used up
  // even when the creation below fails.
  const std::string name = TEXTURE_NAME + std::to_string(m_textureCounter++);
  m_textureData =
      renderManager ? renderManager->createTextureData(name.c_str(), TextureData::TEXTURE_USAGE_DYNAMIC) : nullptr;
  if (!m_textureData) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR,
                       "DefaultApplicationFrameRateListener: no texture '%s'; the frame rate is not shown.\n",
                       name.c_str());
    return;
  }
  // Size and format are fixed before any upload, because setImageData is later handed the pixels
  // without their dimensions.
  m_textureData->setImageWidth(static_cast<unsigned int>(m_textImage->getWidth()));
  m_textureData->setImageHeight(static_cast<unsigned int>(m_textImage->getHeight()));
  m_textureData->setImageFormat(TextureData::TEXTURE_FORMAT_BYTE_BGRA);
}

std::string DefaultApplicationFrameRateListener::formatText(Mode mode, float frameRate) {
  const bool milliseconds = mode == MODE_MILLISECONDS_PER_FRAME;
  const char* format = milliseconds ? "Frame Rate: %.2f ms" : "Frame Rate: %.2f fps";
  // At 60 frames per second the millisecond mode gives 16.67; a rate of 0 divides to infinity,
  // which prints as inf.
  const float value = milliseconds ? 1000.0f / frameRate : frameRate;
  // The largest float prints 39 digits before the point: size the text to what it needs.
  const int length = std::snprintf(nullptr, 0, format, static_cast<double>(value));
  // A negative length reports a formatting error and becomes empty text.
  std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
  // The extra byte is for the terminator, which lands on the string's own: 60 fps gives 21
  // characters and a limit of 22.
  std::snprintf(&text[0], text.size() + 1, format, static_cast<double>(value));
  return text;
}

void DefaultApplicationFrameRateListener::currentFrameRate(float frameRate) {
  const std::string text = formatText(m_mode, frameRate);
  // Equal margins left and right: a text 415 pixels wide in the 1215-pixel image starts at x =
  // 400. A wider text than the image gives a negative x.
  const int x = (m_textImage->getWidth() - m_textImage->getTextWidth(text.c_str())) / 2;
  m_textImage->setText(text.c_str(), x, 0);
  if (m_textureData && m_textImage->getData()) m_textureData->setImageData(m_textImage->getData(), 0);
}

// Works on a copy and writes it back whole, so the parts that change leaves alone keep their
// values. The setters' lambdas may capture by reference because change runs before this returns.
template <class Change>
void DefaultApplicationFrameRateListener::changeTransform(Change change) {
  common::Transform transform = m_worldObject->getTransform();
  change(transform);
  m_worldObject->setTransform(transform);
}

void DefaultApplicationFrameRateListener::setTextScale(const common::Vector3& scale) {
  changeTransform([&scale](common::Transform& transform) { transform.setScale(scale); });
}

void DefaultApplicationFrameRateListener::setTextPosition(const common::Vector3& position) {
  changeTransform([&position](common::Transform& transform) { transform.setPosition(position); });
}

void DefaultApplicationFrameRateListener::setTextOrientation(const common::Quaternion& orientation) {
  changeTransform([&orientation](common::Transform& transform) { transform.setOrientation(orientation); });
}

void DefaultApplicationFrameRateListener::setVisible(bool visible) {
  if (RenderComponent* component = m_rectangle->getRenderComponent()) component->setVisible(visible);
}

}  // namespace engine
}  // namespace orvane
