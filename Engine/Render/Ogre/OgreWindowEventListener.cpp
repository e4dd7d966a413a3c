// OgreWindowEventListener - one render window's events to the stereo render system; render thread.
#include "Engine/Render/Ogre/OgreWindowEventListener.h"

#include <Ogre.h>

#include <algorithm>
#include <vector>

#include "OVCommon/Log.h"
#include "RenderSystemGL/StereoRenderSystem.h"

// X11 last: its macros clash with OGRE's names.
#include <X11/Xlib.h>

namespace orvane {
namespace engine {

using common::Log;

namespace {

Ogre::StereoRenderSystem* getStereoRenderSystem() {
  Ogre::Root* root = Ogre::Root::getSingletonPtr();
  return root ? dynamic_cast<Ogre::StereoRenderSystem*>(root->getRenderSystem()) : nullptr;
}

/// The listeners alive; render thread only.
std::vector<OgreWindowEventListener*>& getListeners() {
  static std::vector<OgreWindowEventListener*> listeners;
  return listeners;
}

}  // namespace

OgreWindowEventListener::OgreWindowEventListener(Ogre::RenderWindow* window) : m_window(window) {
  OgreBites::WindowEventUtilities::_addRenderWindow(window);
  OgreBites::WindowEventUtilities::addWindowEventListener(window, this);
  window->getCustomAttribute("WINDOW", &m_xWindow);
  ::Display* display = m_xWindow ? XOpenDisplay(nullptr) : nullptr;
  if (display) {
    XSelectInput(display, m_xWindow, StructureNotifyMask);
    // Selected before anyone moves the window; the rectangle it starts with is the stereo window's.
    XSync(display, False);
    m_display = display;
    readRectangle(m_left, m_top, m_width, m_height);
  }
  getListeners().push_back(this);
}

OgreWindowEventListener::~OgreWindowEventListener() {
  std::vector<OgreWindowEventListener*>& listeners = getListeners();
  listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
  if (m_display) XCloseDisplay(static_cast<::Display*>(m_display));
  OgreBites::WindowEventUtilities::removeWindowEventListener(m_window, this);
  OgreBites::WindowEventUtilities::_removeRenderWindow(m_window);
}

void OgreWindowEventListener::pumpWindowEvents() {
  OgreBites::WindowEventUtilities::messagePump();
  for (OgreWindowEventListener* listener : std::vector<OgreWindowEventListener*>(getListeners())) {
    // OGRE's pump stops drawing a window that other windows cover; the engine draws every buffer
    // each frame (its listeners and read-backs count on it), so only a closed window stops.
    if (!listener->m_closed && !listener->m_window->isClosed()) {
      listener->m_window->setActive(true);
      listener->m_window->setVisible(true);
    }
    listener->checkRectangle();
  }
}

bool OgreWindowEventListener::readRectangle(int& left, int& top, unsigned& width, unsigned& height) const {
  auto* display = static_cast<::Display*>(m_display);
  XWindowAttributes attributes;
  if (!display || !XGetWindowAttributes(display, m_xWindow, &attributes)) return false;
  ::Window child = 0;
  if (!XTranslateCoordinates(display, m_xWindow, attributes.root, 0, 0, &left, &top, &child)) return false;
  width = static_cast<unsigned>(attributes.width);
  height = static_cast<unsigned>(attributes.height);
  return true;
}

void OgreWindowEventListener::checkRectangle() {
  auto* display = static_cast<::Display*>(m_display);
  if (!display || m_closed) return;
  bool changed = false;
  XEvent event;
  while (XCheckWindowEvent(display, m_xWindow, StructureNotifyMask, &event)) {
    // A window gone from the X server has no rectangle to read, and OGRE must not draw into it.
    if (event.type == DestroyNotify) {
      m_closed = true;
      m_window->setActive(false);
      Log::write(Log::ENTRY_TYPE_WARNING, "Render window '%s' was closed.\n", m_window->getName().c_str());
      return;
    }
    changed = changed || event.type == ConfigureNotify;
  }
  int left = 0, top = 0;
  unsigned width = 0, height = 0;
  if (!changed || !readRectangle(left, top, width, height)) return;
  const bool moved = left != m_left || top != m_top;
  const bool resized = width != m_width || height != m_height;
  m_left = left;
  m_top = top;
  m_width = width;
  m_height = height;
  // OGRE takes the new size first: the stereo render system reads it from the window.
  if (resized) m_window->windowMovedOrResized();
  Ogre::StereoRenderSystem* stereo = getStereoRenderSystem();
  if (!stereo) return;
  if (resized) stereo->onWindowResizeOV(m_window);
  if (moved) stereo->onWindowMoveOV(m_window);
}

void OgreWindowEventListener::windowClosed(Ogre::RenderWindow* window) {
  m_closed = true;
  Log::write(Log::ENTRY_TYPE_WARNING, "Render window '%s' was closed.\n", window->getName().c_str());
}

}  // namespace engine
}  // namespace orvane
