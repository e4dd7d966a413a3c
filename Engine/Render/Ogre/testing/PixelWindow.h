// PixelWindow - test helpers: a small OGRE window with a camera of its own, drawn on request and read back as
// pixels; the window is made and read on the render thread, drawWindow is called from the test thread.
#pragma once

#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/testing/RenderTesting.h"

namespace orvane {
namespace testing {

struct Rgb {
  int r, g, b;
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& p) {
  return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

/// A read-back frame, top row first.
class Pixels {
 public:
  Pixels(int width, int height, std::vector<Rgb> rgb) : m_width(width), m_height(height), m_rgb(std::move(rgb)) {}

  int width() const { return m_width; }
  int height() const { return m_height; }
  const Rgb& at(int x, int y) const { return m_rgb[static_cast<size_t>(y) * m_width + x]; }
  /// Whether a pixel within one of (x, y) passes test: lines are one pixel wide.
  bool near(int x, int y, bool (*test)(const Rgb&)) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px >= 0 && py >= 0 && px < m_width && py < m_height && test(at(px, py))) return true;
      }
    return false;
  }
  const std::vector<Rgb>& all() const { return m_rgb; }

 private:
  int m_width;
  int m_height;
  std::vector<Rgb> m_rgb;
};

/// Render thread: the target's contents (a window's back buffer unless told otherwise).
inline Pixels readPixels(Ogre::RenderTarget* target,
                         Ogre::RenderTarget::FrameBuffer buffer = Ogre::RenderTarget::FB_AUTO) {
  const int width = static_cast<int>(target->getWidth());
  const int height = static_cast<int>(target->getHeight());
  std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 4);
  Ogre::PixelBox box(width, height, 1, Ogre::PF_BYTE_RGBA, bytes.data());
  target->copyContentsToMemory(box, box, buffer);
  std::vector<Rgb> rgb;
  rgb.reserve(bytes.size() / 4);
  for (size_t i = 0; i < bytes.size(); i += 4) rgb.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  return Pixels(width, height, std::move(rgb));
}

/// Render thread: a window that is drawn only on request, with a camera "<name>Camera" at the origin looking
/// down -Z (near clip 0.1; vertical field of view fovYDegrees, OGRE's default when 0) onto black.
inline Ogre::RenderWindow* createPixelWindow(engine::OgreRenderer* ogre, const std::string& name, int width, int height,
                                             float fovYDegrees = 0) {
  Ogre::SceneManager* scene = ogre->getSceneManager();
  Ogre::RenderWindow* window = ogre->getRoot()->createRenderWindow(name, width, height, false);
  Ogre::Camera* camera = scene->createCamera(name + "Camera");
  camera->setNearClipDistance(0.1f);
  if (fovYDegrees > 0) camera->setFOVy(Ogre::Degree(fovYDegrees));
  camera->setAspectRatio(static_cast<float>(width) / height);
  scene->getRootSceneNode()->createChildSceneNode(name + "CameraNode")->attachObject(camera);
  window->addViewport(camera)->setBackgroundColour(Ogre::ColourValue::Black);
  window->setAutoUpdated(false);
  return window;
}

/// Test thread: lets the world finish two frames (so every change made before is drawn), then draws the
/// window once and reads it.
inline Pixels drawWindow(engine::Renderer* renderer, Ogre::RenderWindow* window) {
  runOnRenderThread(renderer, [] {});
  runOnRenderThread(renderer, [] {});
  Pixels pixels(0, 0, {});
  runOnRenderThread(renderer, [&] {
    window->update(false);
    pixels = readPixels(window, Ogre::RenderTarget::FB_BACK);
  });
  return pixels;
}

}  // namespace testing
}  // namespace orvane
