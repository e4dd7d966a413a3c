// OsmTestWorld - test fixture: one threaded OGRE world with a window for the binary, a private media folder in
// OGRE's "General" group, and writers of meshes, skeletons and oFusion files; test thread and render thread.
#pragma once

#include <Ogre.h>
#include <OgreScriptCompiler.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/Ogre/OgreRenderBuffer.h"
#include "Engine/Render/Ogre/OgreRenderer.h"
#include "Engine/Render/Ogre/testing/OgreTestWorld.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/testing/RenderTesting.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/FakeDisplayProvider.h"
#include "OVCommon/testing/LogCapture.h"
#include "OVTracker/ManualTrackerSource.h"
#include "OVTracker/TrackerConfiguration.h"

namespace orvane {
namespace testing {

/// Every message OGRE's log receives, in order.
class OgreLogRecorder : public Ogre::LogListener {
 public:
  // Ogre::LogListener
  void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_messages.push_back(message);
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> messages;
    messages.swap(m_messages);
    return messages;
  }

 private:
  std::mutex m_lock;
  std::vector<std::string> m_messages;
};

/// The world: one display of 1920 x 1080 pixels, 0.5 m wide; a window of 160 x 120 pixels with a blue
/// background, drawn by a camera whose viewer sits 0.6 m in front of the screen's centre.
class OsmTestWorld : public ::testing::Environment {
 public:
  static constexpr int WINDOW_WIDTH = 160;
  static constexpr int WINDOW_HEIGHT = 120;

  static OsmTestWorld& get() { return *s_instance; }
  static bool available() { return s_instance && s_instance->m_fixture; }

  OsmTestWorld() { s_instance = this; }

  // ::testing::Environment
  void SetUp() override {
    if (!std::getenv("DISPLAY")) return;
    auto display = FakeDisplayProvider::makeDisplay(1, 0, 0, 1920, 1080);
    display.widthInMetres = 0.5f;
    display.heightInMetres = 0.5f * 1080.0f / 1920.0f;
    display.refreshRate = 60;
    display.name = "Fake-1";
    m_displays = std::make_unique<FakeDisplayProvider>(std::vector<common::DisplayInfo::Display>{display});
    m_log = std::make_unique<LogCapture>();
    m_tracker = std::make_shared<tracker::ManualTrackerSource>();
    tracker::TrackerConfiguration configuration;
    configuration.source = m_tracker;
    tracker::TrackerConfiguration::setDefault(configuration);
    m_fixture = std::make_unique<OgreTestWorld>("OSMTests");
    m_folder = ::testing::TempDir() + "orvane-osm-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(m_folder);
    createWindow();
    onRenderThread([this] {
      Ogre::ResourceGroupManager::getSingleton().addResourceLocation(m_folder, "FileSystem", Ogre::RGN_DEFAULT);
      Ogre::LogManager::getSingleton().getDefaultLog()->addListener(&m_ogreLog);
    });
  }

  void TearDown() override {
    if (!m_fixture) return;
    onRenderThread([this] { Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(&m_ogreLog); });
    m_fixture.reset();
    tracker::TrackerConfiguration::clearDefault();
    m_tracker.reset();
    m_log.reset();
    m_displays.reset();
    std::filesystem::remove_all(m_folder);
  }

  engine::WorldManager* world() const { return m_fixture->world(); }
  engine::RenderManager* manager() const { return world()->getRenderManager(); }
  Ogre::SceneManager* scene() const { return m_fixture->ogre()->getSceneManager(); }
  Ogre::RenderWindow* renderWindow() const { return m_window->getRenderWindow(); }
  LogCapture& log() const { return *m_log; }
  OgreLogRecorder& ogreLog() { return m_ogreLog; }
  /// The media folder, ending in "/"; a location of OGRE's "General" group.
  const std::string& folder() const { return m_folder; }

  void onRenderThread(const std::function<void()>& function) const {
    runOnRenderThread(manager()->getRenderer(), function);
  }
  /// The frame under way and two whole ones after it.
  void waitForFrames() const {
    for (int frame = 0; frame < 3; ++frame) onRenderThread([] {});
  }

  std::string write(const std::string& file, const std::string& text) const {
    std::ofstream(m_folder + file, std::ios::binary) << text;
    reindex();
    return m_folder + file;
  }

  /// OGRE finds only the files that were in a folder when it was added: the folder is added again.
  void reindex() const {
    onRenderThread([this] {
      Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
      groups.removeResourceLocation(m_folder, Ogre::RGN_DEFAULT);
      groups.addResourceLocation(m_folder, "FileSystem", Ogre::RGN_DEFAULT);
    });
  }

  /// The window's pixels, red, green, blue, alpha, top row first. Render thread.
  std::vector<unsigned char> readWindow() const {
    std::vector<unsigned char> pixels(WINDOW_WIDTH * WINDOW_HEIGHT * 4);
    Ogre::PixelBox box(WINDOW_WIDTH, WINDOW_HEIGHT, 1, Ogre::PF_BYTE_RGBA, pixels.data());
    renderWindow()->copyContentsToMemory(box, box, Ogre::RenderTarget::FB_BACK);
    return pixels;
  }

  /// Render thread: file holds a skeleton of bones bones ("bone0", ...) with the animations named
  /// (one key frame each), written by OGRE's serializer in version.
  void writeSkeleton(const std::string& file, int bones, const std::vector<std::string>& animations,
                     Ogre::SkeletonVersion version = Ogre::SKELETON_VERSION_LATEST) const {
    static int counter = 0;
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(
        "osm-written-" + std::to_string(counter++), Ogre::RGN_DEFAULT, true);
    // Loaded (there is nothing to read), so that unloading it frees its bones.
    skeleton->load();
    for (int i = 0; i < bones; ++i) {
      Ogre::Bone* bone = skeleton->createBone("bone" + std::to_string(i), static_cast<unsigned short>(i));
      if (i > 0) skeleton->getBone(0)->addChild(bone);
    }
    skeleton->setBindingPose();
    for (const std::string& name : animations) {
      Ogre::Animation* animation = skeleton->createAnimation(name, 1.0f);
      Ogre::NodeAnimationTrack* track = animation->createNodeTrack(0, skeleton->getBone(0));
      track->createNodeKeyFrame(0.0f)->setTranslate(Ogre::Vector3::ZERO);
      track->createNodeKeyFrame(1.0f)->setTranslate(Ogre::Vector3::UNIT_Y);
    }
    Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), m_folder + file, version);
    Ogre::SkeletonManager::getSingleton().remove(skeleton);
    reindex();
  }

  /// The stream of a written skeleton without its bone chunks (unless keepBones): the header, the
  /// blend mode and everything from the first animation on.
  std::string skeletonStream(const std::string& file, bool keepBones = false) const {
    std::ifstream in(m_folder + file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (keepBones) return data;
    const size_t headerEnd = data.find('\n') + 1;
    // OGRE's writer leaves the chunk header out of a bone chunk's length.
    std::string stream = data.substr(0, headerEnd);
    for (size_t at = headerEnd; at + 6 <= data.size();) {
      uint16_t id;
      uint32_t length;
      std::memcpy(&id, &data[at], 2);
      std::memcpy(&length, &data[at + 2], 4);
      if (id == 0x2000) length += 6;
      if (id != 0x2000 && id != 0x3000 && id != 0x1010) return stream + data.substr(at);
      if (id == 0x1010) stream += data.substr(at, length);
      at += length;
    }
    return stream;
  }

  /// An oFusion animation file: OGRE's stream header with header, the bone count and the stream.
  std::string writeOFusion(const std::string& file, const std::string& header, uint16_t bones,
                           const std::string& stream) const {
    std::string data(2, '\0');
    const uint16_t id = 0x1000;
    std::memcpy(&data[0], &id, 2);
    data += header + "\n";
    data.append(reinterpret_cast<const char*>(&bones), 2);
    return write(file, data + stream);
  }

  /// Render thread: a square of side metres facing +z with material, written as mesh file; with a
  /// skeleton file name, its four corners follow bone 0 of it.
  void writeSquareMesh(const std::string& file, float side, const std::string& material,
                       const std::string& skeleton = "") const {
    static int counter = 0;
    Ogre::MeshPtr mesh =
        Ogre::MeshManager::getSingleton().createPlane("osm-square-" + std::to_string(counter++), Ogre::RGN_DEFAULT,
                                                      Ogre::Plane(Ogre::Vector3::UNIT_Z, 0), side, side);
    mesh->getSubMesh(0)->setMaterialName(material);
    if (!skeleton.empty()) {
      mesh->setSkeletonName(skeleton);
      for (unsigned int vertex = 0; vertex < 4; ++vertex) {
        Ogre::VertexBoneAssignment assignment;
        assignment.vertexIndex = vertex;
        assignment.boneIndex = 0;
        assignment.weight = 1.0f;
        mesh->addBoneAssignment(assignment);
      }
      mesh->_compileBoneAssignments();
    }
    Ogre::MeshSerializer().exportMesh(mesh.get(), m_folder + file);
    Ogre::MeshManager::getSingleton().remove(mesh);
    reindex();
  }

  /// Render thread: parses a material script written into the media folder.
  void loadMaterialScript(const std::string& file, const std::string& text) const {
    write(file, text);
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(file, Ogre::RGN_DEFAULT);
    Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
  }

 private:
  void createWindow() {
    onRenderThread([this] { m_fixture->ogre()->getRoot()->getRenderSystem()->setConfigOption("Full Screen", "No"); });
    m_window = dynamic_cast<engine::OgreRenderBuffer*>(
        manager()->createRenderBuffer("Window", engine::RenderBuffer::BUFFER_TYPE_WINDOW, WINDOW_WIDTH, WINDOW_HEIGHT));
    ASSERT_NE(m_window, nullptr);
    m_window->setBackgroundColor(0.0f, 0.0f, 1.0f, 1.0f);
    engine::CameraComponent* camera = manager()->createCameraComponent("OsmCamera", 1.0f, 0.01f, 100.0f);
    camera->setRenderBuffer(m_window);
    common::Matrix4 head;
    head[2][3] = 0.6f;
    camera->setHeadPose(head);
    auto* object = new engine::WorldObject("OsmCameraObject");
    object->addComponent(camera);
    camera->removeReference();
    world()->addWorldObject(object);
    object->removeReference();
    m_window->removeReference();
    waitForFrames();
  }

  static inline OsmTestWorld* s_instance = nullptr;
  std::unique_ptr<FakeDisplayProvider> m_displays;
  std::unique_ptr<LogCapture> m_log;
  std::shared_ptr<tracker::ManualTrackerSource> m_tracker;
  std::unique_ptr<OgreTestWorld> m_fixture;
  engine::OgreRenderBuffer* m_window = nullptr;
  std::string m_folder;
  OgreLogRecorder m_ogreLog;
};

}  // namespace testing
}  // namespace orvane
