// VideoClips - test fixture: clips made with ffmpeg's generated sources in a private folder; test thread.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvane {
namespace testing {

/// Every clip is 10.7 s at 25 frames per second unless said otherwise. Picture n is flat grey of
/// level (7 n) mod 256, so neighbouring frames differ; the left audio channel is a sine, the right
/// a constant 0.25.
class VideoClips {
 public:
  VideoClips() : m_folder(makeFolderName()) { std::filesystem::create_directories(m_folder); }
  ~VideoClips() { std::filesystem::remove_all(m_folder); }
  VideoClips(const VideoClips&) = delete;
  VideoClips& operator=(const VideoClips&) = delete;

  /// Makes file with ffmpeg from the grey ramp (or another picture filter) and the two-channel tone
  /// with the given output options; returns its path.
  std::string make(const std::string& file, const std::string& outputOptions, bool withAudio = true,
                   const std::string& picture = "geq=lum='mod(N*7,256)':cb=128:cr=128") const {
    std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i \"nullsrc=s=64x48:r=25:d=10.7," + picture + "\"";
    if (withAudio) command += " -f lavfi -i \"aevalsrc=exprs=0.5*sin(2*PI*440*t)|0.25:s=22050:d=10.7\"";
    return run(command, file, outputOptions);
  }
  /// A clip at 25 frames per second, second k flat in colours[k] (ffmpeg colour names), all-intra
  /// MJPEG in AVI.
  std::string makeColours(const std::string& file, const std::vector<std::string>& colours) const {
    std::string command = "ffmpeg -nostdin -v error -y";
    std::string filter;
    for (size_t i = 0; i < colours.size(); ++i) {
      command += " -f lavfi -i \"color=c=" + colours[i] + ":s=64x64:r=25:d=1\"";
      filter += "[" + std::to_string(i) + ":v]";
    }
    filter += "concat=n=" + std::to_string(colours.size()) + ":v=1:a=0";
    return run(command + " -filter_complex \"" + filter + "\"", file, "-c:v mjpeg -q:v 2");
  }
  /// Audio only.
  std::string makeTone(const std::string& file) const {
    return run("ffmpeg -nostdin -v error -y -f lavfi -i \"sine=f=440:r=22050:d=1\"", file, "-c:a pcm_s16le");
  }
  /// The first bytes of source.
  std::string truncate(const std::string& source, const std::string& file, size_t bytes) const {
    std::ifstream in(source, std::ios::binary);
    std::string data(bytes, '\0');
    in.read(&data[0], static_cast<std::streamsize>(bytes));
    data.resize(static_cast<size_t>(in.gcount()));
    return write(file, data);
  }
  /// source with count bytes overwritten from offset on.
  std::string corrupt(const std::string& source, const std::string& file, size_t offset, size_t count) const {
    std::ifstream in(source, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = offset; i < offset + count && i < data.size(); ++i) data[i] = static_cast<char>(0x5a ^ (i * 131));
    return write(file, data);
  }
  std::string write(const std::string& file, const std::string& data) const {
    const std::string path = m_folder + file;
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }
  const std::string& folder() const { return m_folder; }

 private:
  static std::string makeFolderName() {
    static int counter = 0;
    return ::testing::TempDir() + "orvane-clips-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "/";
  }
  std::string run(const std::string& command, const std::string& file, const std::string& outputOptions) const {
    const std::string path = m_folder + file;
    const std::string line = command + " " + outputOptions + " \"" + path + "\"";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return path;
  }

  std::string m_folder;
};

}  // namespace testing
}  // namespace orvane
