// ScreenshotCallbacks - saves the demo's drawn window; the render thread.
#include "Engine/Utility/demo/ScreenshotCallbacks.h"

#include <Ogre.h>

#include <utility>

#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Utility/DefaultApplication.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

using common::Log;

ScreenshotCallbacks::ScreenshotCallbacks(DefaultApplication* application, std::string fileName)
    : m_application(application), m_fileName(std::move(fileName)) {}

void ScreenshotCallbacks::preRender(double time, double delta) {
  if (m_done || ++m_frames < FRAMES_BEFORE_SHOT) return;
  m_done = true;
  RenderBuffer* buffer = m_application->getRenderBuffer();
  if (buffer && save(*buffer)) {
    Log::write(Log::ENTRY_TYPE_INFORMATION, "ScreenshotCallbacks::preRender() Saved '%s'.\n", m_fileName.c_str());
  }
  m_application->quit();
}

bool ScreenshotCallbacks::save(RenderBuffer& buffer) const {
  auto* ogreBuffer = dynamic_cast<OgreRenderBuffer*>(&buffer);
  Ogre::RenderWindow* window = ogreBuffer ? ogreBuffer->getRenderWindow() : nullptr;
  if (!window) {
    Log::write(Log::ENTRY_TYPE_ERROR, "ScreenshotCallbacks::save() '%s' has no window to save.\n", buffer.getName());
    return false;
  }
  try {
    // Read before this frame draws: Mesa keeps the frame swapped last in the back buffer, as the engine's
    // read-back tests rely on; the front buffer of an X window may not be readable at all.
    Ogre::Image image(Ogre::PF_BYTE_RGB, window->getWidth(), window->getHeight());
    window->copyContentsToMemory(image.getPixelBox(), image.getPixelBox(), Ogre::RenderTarget::FB_BACK);
    image.save(m_fileName);
  } catch (const Ogre::Exception& exception) {
    Log::write(Log::ENTRY_TYPE_ERROR, "ScreenshotCallbacks::save() '%s' could not be written: %s\n", m_fileName.c_str(),
               exception.getFullDescription().c_str());
    return false;
  }
  return true;
}

}  // namespace engine
}  // namespace orvane
