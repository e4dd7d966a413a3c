// OrvaneDemoTest - runs the demo program once and checks the screenshot it saves; test thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Engine/Utility/tests/PngReader.h"

namespace orvane {
namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(OrvaneDemoTest, TheScreenshotIsTheFullWindowShowingTheGridAndBulletsLines) {
  const std::string folder = ::testing::TempDir() + "OrvaneDemoTest-" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(ORVANE_MEDIA_DIR, folder + "/Media");
  // As scripts/run starts it: beside Media/, the mouse driving the tracker; no sound card here. Under
  // AddressSanitizer, Debian's Codec_STBI frees stb's PNG with delete[] (OGRE's mismatch, not ours), and
  // the leak check is left to the application's own test binaries, which keep Mesa loaded to the end
  // (GLLibraryPin): in a program that unloads it, Mesa's allocations are reported without their owner.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = std::string(asan ? asan : "") + ":alloc_dealloc_mismatch=0:detect_leaks=0";
  const std::string command = "cd '" + folder + "' && env XDG_STATE_HOME='" + folder + "/state' ASAN_OPTIONS='" +
                              asanOptions + "' ALSOFT_DRIVERS=null ORVANE_TRACKER_SOURCE=mouse timeout 60 '" +
                              ORVANE_DEMO_PROGRAM + "' --debug-draw --screenshot shot.png > demo.out 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command << "\n" << readText(folder + "/demo.out");

  const testing::PngImage image = testing::readPng(folder + "/shot.png");
  ASSERT_TRUE(image.error.empty()) << image.error;
  EXPECT_EQ(image.width, 1920);
  EXPECT_EQ(image.height, 1080);
  int red = 0, blue = 0, white = 0, pureRed = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* p = image.at(x, y);
      red += p[0] > 180 && p[1] < 80 && p[2] < 80;
      blue += p[2] > 180 && p[0] < 80 && p[1] < 80;
      white += p[0] > 200 && p[1] > 200 && p[2] > 200;
      pureRed += p[0] > 240 && p[1] < 30 && p[2] < 30;
    }
  }
  // The grid's centre lines cross the window; its major lines are white.
  EXPECT_GT(red, 500);
  EXPECT_GT(blue, 300);
  EXPECT_GT(white, 2000);
  // Bullet's bounding boxes of the floor, the box and the beam, drawn with --debug-draw, are unlit red
  // lines: several times the pixels of the grid's one centre line (about a thousand here).
  EXPECT_GT(pureRed, 4000);
  std::filesystem::remove_all(folder);
}

TEST(OrvaneDemoTest, AnUnknownOptionIsRefused) {
  const std::string command = std::string("'") + ORVANE_DEMO_PROGRAM + "' --fast > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace orvane
