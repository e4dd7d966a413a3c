// AudioTesting - worlds, wave files and test doubles shared by the audio tests; test thread.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Audio/AudioRenderer.h"
#include "Engine/Render/CameraComponent.h"
#include "Engine/Render/RenderBuffer.h"
#include "Engine/Render/RenderManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/DisplayInfo.h"

namespace orvane {
namespace testing {

/// OpenAL Soft's silent driver (it does not fall back to it by itself); before the first OpenAL call.
inline void useNullAudioDriver() { setenv("ALSOFT_DRIVERS", "null", 1); }

/// A folder of this process's own under /tmp, made on first use and removed when the process ends.
inline std::string audioTestFolder() {
  static const std::string folder = [] {
    std::string path = "/tmp/orvane-audio-" + std::to_string(::getpid());
    if (std::system(("mkdir -p " + path).c_str()) != 0) ADD_FAILURE() << "cannot make " << path;
    std::atexit([] { std::system(("rm -rf /tmp/orvane-audio-" + std::to_string(::getpid())).c_str()); });
    return path;
  }();
  return folder;
}

/// PCM values of a sine tone: frames frames of channels interleaved channels, full scale times amplitude.
inline std::vector<std::uint8_t> tone(unsigned bits, unsigned channels, unsigned rate, unsigned frames,
                                      float frequency = 440.0f, float amplitude = 0.5f) {
  std::vector<std::uint8_t> data;
  data.reserve(frames * channels * (bits / 8));
  for (unsigned i = 0; i < frames; ++i) {
    const float value = amplitude * std::sin(2.0f * 3.14159265f * frequency * static_cast<float>(i) / rate);
    for (unsigned c = 0; c < channels; ++c) {
      if (bits == 8) {
        data.push_back(static_cast<std::uint8_t>(128 + static_cast<int>(value * 127.0f)));
      } else {
        const auto sample = static_cast<std::int16_t>(value * 32767.0f);
        data.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        data.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
      }
    }
  }
  return data;
}

/// Writes a canonical RIFF WAVE file of PCM data.
inline void writeWave(const std::string& path, unsigned bits, unsigned channels, unsigned rate,
                      const std::vector<std::uint8_t>& data) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  auto u32 = [file](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), file);
  };
  auto u16 = [file](std::uint16_t v) {
    std::fputc(v & 0xFF, file);
    std::fputc((v >> 8) & 0xFF, file);
  };
  const auto size = static_cast<std::uint32_t>(data.size());
  std::fwrite("RIFF", 1, 4, file);
  u32(36 + size);
  std::fwrite("WAVEfmt ", 1, 8, file);
  u32(16);
  u16(1);  // PCM
  u16(static_cast<std::uint16_t>(channels));
  u32(rate);
  u32(rate * channels * bits / 8);
  u16(static_cast<std::uint16_t>(channels * bits / 8));
  u16(static_cast<std::uint16_t>(bits));
  std::fwrite("data", 1, 4, file);
  u32(size);
  std::fwrite(data.data(), 1, data.size(), file);
  std::fclose(file);
}

/// A window buffer shown on a display of the test's choosing.
class DisplayBuffer : public engine::RenderBuffer {
 public:
  explicit DisplayBuffer(const common::DisplayInfo::Display& display)
      : RenderBuffer("AudioTestWindow", BUFFER_TYPE_WINDOW, 64, 64, 0), m_display(display) {}
  // RenderBuffer
  const common::DisplayInfo::Display* getDisplay() const override { return &m_display; }

 private:
  common::DisplayInfo::Display m_display;
};

/// An explicit-mode world with the given audio back end.
inline std::unique_ptr<engine::WorldManager> makeAudioWorld(engine::AudioManager::Implementation implementation,
                                                            const char* name = "AudioTest") {
  return std::make_unique<engine::WorldManager>(name, engine::Renderer::RENDER_IMPL_NULL, false, implementation);
}

/// A live root object of world carrying component; one reference for the caller.
inline engine::WorldObject* attach(engine::WorldManager* world, engine::Component* component,
                                   const char* name = "AudioObject") {
  auto* object = new engine::WorldObject(name);
  if (component) object->addComponent(component);
  world->addWorldObject(object);
  return object;
}

/// Makes buffer the world's on-screen buffer through a camera on a live object; one frame runs.
/// Returns the camera's object (one reference for the caller).
inline engine::WorldObject* showOnScreen(engine::WorldManager* world, engine::RenderBuffer* buffer) {
  engine::CameraComponent* camera =
      world->getRenderManager()->createCameraComponent("AudioTestCamera", 1.0f, 0.1f, 100.0f);
  camera->setRenderBuffer(buffer);
  engine::WorldObject* object = attach(world, camera, "AudioTestCameraObject");
  camera->removeReference();
  world->executeFrame();
  return object;
}

}  // namespace testing
}  // namespace orvane
