// FfmpegVideo: timing, frames, seeks, audio and failures on clips made by ffmpeg at test time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "Engine/Resource/Ffmpeg/FfmpegVideo.h"
#include "Engine/Resource/Ffmpeg/tests/VideoClips.h"
#include "OVCommon/testing/LogCapture.h"

using namespace orvane::engine;
using orvane::testing::LogCapture;
using orvane::testing::VideoClips;

namespace {

// Checks FfmpegVideo on small clips encoded once per suite into a temporary folder that the tests
// share and only read. Most checks compare pixels byte for byte with those of a second video
// stepped from the start without a seek, so stepping in order is the reference for seeks, draining
// and audio decoding. Elapsed time counts the current frame: frame n shows (n + 1) * 0.04 s. Tests
// that need damaged or unusual files make them in a folder of their own. The ffmpeg program must
// be on the path.
struct Clip {
  const char* label;
  const char* file;
  const char* options;
  bool audio;
};

// Here every picture is a key frame. The MP4 clip below has key frames at most 12 pictures apart
// and B-frames, so its decoding order differs from its presentation order and a seek usually has
// to decode forward.
const Clip AVI_PCM{"AVI, all-intra MJPEG with PCM", "intra.avi", "-c:v mjpeg -q:v 2 -c:a pcm_s16le", true};
const Clip AVI_SILENT{"AVI without audio", "silent.avi", "-c:v mjpeg -q:v 2", false};
const Clip MP4_AAC{"MP4, GOP 12 with B-frames and AAC", "gop.mp4", "-c:v mpeg4 -g 12 -bf 2 -q:v 2 -c:a aac", true};
const Clip* const CLIPS[] = {&AVI_PCM, &AVI_SILENT, &MP4_AAC};

// A name FFmpeg does not know gives AV_PIX_FMT_NONE, which is no entry of the table.
int pixelFormatByName(const char* name) { return av_get_pix_fmt(name); }

class FfmpegVideoTest : public ::testing::Test {
 protected:
  // Each clip costs a run of ffmpeg, so they are made once here; a failed run is reported by make
  // with its command line.
  static void SetUpTestSuite() {
    s_clips = new VideoClips();
    for (const Clip* clip : CLIPS) s_clips->make(clip->file, clip->options, clip->audio);
  }
  // Deleting the fixture also removes the folder with the clips.
  static void TearDownTestSuite() {
    delete s_clips;
    s_clips = nullptr;
  }
  static std::string path(const Clip& clip) { return s_clips->folder() + clip.file; }

  /// The frame's pixels, copied.
  static std::vector<unsigned char> pixels(FfmpegVideo& video) {
    // Four bytes a pixel, 64 * 48 * 4 = 12288 for these clips. The video must hold a frame, as the
    // copy reads from getData().
    const size_t size = static_cast<size_t>(video.getWidth()) * video.getHeight() * 4;
    return std::vector<unsigned char>(video.getData(), video.getData() + size);
  }
  /// Frame n as sequential decoding from the start gives it.
  static std::vector<unsigned char> decodedInOrder(const Clip& clip, unsigned int n) {
    // A fresh video for each call, so no earlier seek can influence the reference. Loading already
    // shows frame 0, hence n steps reach frame n and none are needed for n = 0.
    FfmpegVideo video("in order");
    EXPECT_TRUE(video.load(path(clip).c_str()));
    if (n) {
      EXPECT_TRUE(video.incrementFrame(n));
    }
    return pixels(video);
  }

  static VideoClips* s_clips;
};

VideoClips* FfmpegVideoTest::s_clips = nullptr;

TEST_F(FfmpegVideoTest, LoadGivesTheTimingAndTheFirstFrameInFormat24) {
  for (const Clip* clip : CLIPS) {
    SCOPED_TRACE(clip->label);
    LogCapture log(orvane::common::Log::ENTRY_TYPE_WARNING);
    FfmpegVideo video("clip");
    ASSERT_TRUE(video.load(path(*clip).c_str()));
    // 25 frames per second give 1 / 25 = 0.04 s. The length is cut to whole seconds, 10.7 to 10,
    // and the elapsed time already counts the first frame.
    EXPECT_FLOAT_EQ(video.getFrameLength(), 0.04f);
    EXPECT_FLOAT_EQ(video.getLength(), 10.0f);
    EXPECT_FLOAT_EQ(video.getElapsedTime(), 0.04f);
    EXPECT_EQ(video.getWidth(), 64u);
    EXPECT_EQ(video.getHeight(), 48u);
    EXPECT_EQ(video.getFormat(), TextureData::TEXTURE_FORMAT_BYTE_BGRA);
    ASSERT_NE(video.getData(), nullptr);
    EXPECT_TRUE(log.contains("Converting unknown format to default format for video file: " + path(*clip) + "."));
    // Frame 0 is black: blue, green and red near 0, alpha opaque.
    EXPECT_LT(video.getData()[0], 8);
    EXPECT_EQ(video.getData()[3], 255);
  }
}

TEST_F(FfmpegVideoTest, AStreamOfUnknownDurationHasLengthZeroAndStillSeeks) {
  VideoClips clips;
  // A raw MJPEG stream knows its nominal rate but neither its duration nor an average rate.
  const std::string raw = clips.make("raw.mjpeg", "-c:v mjpeg -q:v 2 -f mjpeg", false);
  FfmpegVideo video("raw");
  ASSERT_TRUE(video.load(raw.c_str()));
  EXPECT_FLOAT_EQ(video.getLength(), 0.0f);
  EXPECT_FLOAT_EQ(video.getFrameLength(), 0.04f);
  // Frames 0 to 4 have been shown after four steps, so the elapsed time is 5 * 0.04 = 0.2 s.
  ASSERT_TRUE(video.incrementFrame(4));
  const std::vector<unsigned char> frame4 = pixels(video);
  EXPECT_NEAR(video.getElapsedTime(), 0.2f, 1e-5f);
  ASSERT_TRUE(video.incrementFrame(1));
  EXPECT_NE(pixels(video), frame4);
}

TEST_F(FfmpegVideoTest, FramesAdvanceAndSeeksShowTheFrameAskedFor) {
  for (const Clip* clip : {&AVI_PCM, &MP4_AAC}) {
    SCOPED_TRACE(clip->label);
    const std::vector<unsigned char> frame49 = decodedInOrder(*clip, 49);
    const std::vector<unsigned char> frame50 = decodedInOrder(*clip, 50);
    const std::vector<unsigned char> frame51 = decodedInOrder(*clip, 51);
    // Grey levels of frames 49, 50 and 51 are 87, 94 and 101. If neighbours looked alike, a seek
    // that lands one frame off would pass unnoticed.
    ASSERT_NE(frame49, frame50);
    ASSERT_NE(frame51, frame50);

    FfmpegVideo video("clip");
    ASSERT_TRUE(video.load(path(*clip).c_str()));
    ASSERT_TRUE(video.incrementFrame(3));
    EXPECT_NEAR(video.getElapsedTime(), 0.16f, 1e-5f);
    EXPECT_EQ(pixels(video), decodedInOrder(*clip, 3));

    // 2.0 / 0.04 is frame 50, the 51st shown, so the elapsed time becomes 51 * 0.04 = 2.04 s.
    ASSERT_TRUE(video.seekToTime(2.0f));
    EXPECT_NEAR(video.getElapsedTime(), 2.04f, 1e-5f);
    EXPECT_EQ(pixels(video), frame50);
    // Forward from a seek, then back to a frame between key frames, then to the same time again.
    ASSERT_TRUE(video.incrementFrame(1));
    EXPECT_EQ(pixels(video), frame51);
    ASSERT_TRUE(video.seekToFrame(49));
    EXPECT_EQ(pixels(video), frame49);
    // 1.99 / 0.04 = 49.75 is nearest to frame 50; cutting the fraction off would give 49.
    ASSERT_TRUE(video.seekToTime(1.99f));
    EXPECT_EQ(pixels(video), frame50);
  }
}

TEST_F(FfmpegVideoTest, TheLastFrameStaysAtTheEndOfTheFile) {
  FfmpegVideo video("clip");
  ASSERT_TRUE(video.load(path(MP4_AAC).c_str()));
  // The clip has 268 frames, numbered 0 to 267, so 267 steps after the load reach the last one.
  ASSERT_TRUE(video.incrementFrame(267));
  const std::vector<unsigned char> last = pixels(video);
  EXPECT_NEAR(video.getElapsedTime(), 268 * 0.04f, 1e-3f);
  // Stepping past the end succeeds, but neither the picture nor the elapsed time may move.
  EXPECT_TRUE(video.incrementFrame(5));
  EXPECT_EQ(pixels(video), last);
  EXPECT_NEAR(video.getElapsedTime(), 268 * 0.04f, 1e-3f);
  // And a seek back from the drained decoder still works.
  ASSERT_TRUE(video.seekToFrame(50));
  // A drained FFmpeg decoder takes no packets until it is flushed, so this picture also shows that
  // the seek empties it.
  EXPECT_EQ(pixels(video), decodedInOrder(MP4_AAC, 50));
}

TEST_F(FfmpegVideoTest, AudioIsDecodedOnceInterleavedAndTheFrameStays) {
  struct Case {
    const Clip* clip;
    unsigned int bits;
    double right;      // the right channel's constant in the sample's own scale
    double tolerance;  // AAC is lossy
  };
  // The PCM clip yields 16-bit integers, 0.25 * 32767 = 8191.75, and the AAC clip 32-bit floats,
  // whose planar channels have to be interleaved first.
  for (const Case& c : {Case{&AVI_PCM, 16, 0.25 * 32767, 2}, Case{&MP4_AAC, 32, 0.25, 0.03}}) {
    SCOPED_TRACE(c.clip->label);
    LogCapture log(orvane::common::Log::ENTRY_TYPE_WARNING);
    FfmpegVideo video("clip");
    ASSERT_TRUE(video.load(path(*c.clip).c_str()));
    // Moves away from frame 0, so that a decoder left at the start of the file after the audio
    // pass would show in the picture.
    ASSERT_TRUE(video.seekToTime(2.0f));
    const std::vector<unsigned char> frame = pixels(video);
    EXPECT_EQ(video.getAudioFrequency(), 22050u);
    EXPECT_EQ(video.getAudioChannels(), 2u);
    EXPECT_EQ(video.getAudioBitsPerSample(), c.bits);

    // The first request for the audio, which decodes the whole track; the description checked
    // above is known before it.
    const unsigned int size = video.getAudioBufferSize();
    const unsigned int frameBytes = 2 * c.bits / 8;
    const double samples = static_cast<double>(size) / frameBytes;
    // 10.7 s at 22050 Hz: no packet repeated or lost (AAC may keep one frame of priming).
    EXPECT_EQ(size % frameBytes, 0u);
    // 10.7 * 22050 = 235935 samples per channel. The wide AAC tolerance leaves room for a frame of
    // 1024 samples.
    EXPECT_NEAR(samples, 10.7 * 22050, c.bits == 16 ? 0.5 : 1100);
    const unsigned char* buffer = video.getAudioBuffer();
    ASSERT_NE(buffer, nullptr);
    // Same size and same address: a second request must neither decode again nor append to the
    // buffer.
    EXPECT_EQ(video.getAudioBufferSize(), size);
    EXPECT_EQ(video.getAudioBuffer(), buffer);

    // Interleaved: every second sample is the right channel's constant (past the codec's start).
    int wrong = 0;
    const size_t count = static_cast<size_t>(samples);
    // The first and last 4096 samples are left out, where a lossy codec may not have settled.
    for (size_t i = 4096; i + 4096 < count; ++i) {
      double right = 0;
      if (c.bits == 16) {
        int16_t value;
        // The right sample follows the left one, 2 bytes in for 16-bit samples and 4 for floats.
        // It is copied out because the buffer is plain bytes.
        std::memcpy(&value, buffer + i * frameBytes + 2, 2);
        right = value;
      } else {
        float value;
        std::memcpy(&value, buffer + i * frameBytes + 4, 4);
        right = value;
      }
      // Counted instead of asserted per sample, so bad audio gives one failure and not thousands.
      if (std::fabs(right - c.right) > c.tolerance) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // The picture is the one shown before, and decoding goes on from it.
    EXPECT_EQ(pixels(video), frame);
    ASSERT_TRUE(video.incrementFrame(1));
    EXPECT_EQ(pixels(video), decodedInOrder(*c.clip, 51));
    // The normal end of the file is no failure.
    EXPECT_FALSE(log.contains("Failed to read FFMPEG audio frame."));
    EXPECT_FALSE(log.contains("Failed to decode FFMPEG audio packet."));
  }
}

TEST_F(FfmpegVideoTest, WithoutAudioTheBufferIsEmptyAndNothingIsDecoded) {
  FfmpegVideo video("clip");
  ASSERT_TRUE(video.load(path(AVI_SILENT).c_str()));
  ASSERT_TRUE(video.incrementFrame(9));
  const float elapsed = video.getElapsedTime();
  EXPECT_EQ(video.getAudioBufferSize(), 0u);
  EXPECT_EQ(video.getAudioBuffer(), nullptr);
  EXPECT_FALSE(video.populateAudioBuffer());
  EXPECT_EQ(video.getAudioChannels(), 0u);
  // Compared exactly: with no audio track the requests must not seek or decode, so the frame
  // counter stays at ten frames.
  EXPECT_EQ(video.getElapsedTime(), elapsed);
}

TEST_F(FfmpegVideoTest, BadFilesAreLoggedAndReportedFalse) {
  VideoClips clips;
  struct Case {
    const char* label;
    std::string path;
    std::string message;
  };
  // A valid file that opens but has no video stream, so load fails later than for the other two
  // cases.
  const std::string tone = clips.makeTone("tone.wav");
  const std::string garbage = clips.write("garbage.avi", std::string(4096, '\x37'));
  const std::string missing = clips.folder() + "missing.avi";
  for (const Case& c : {Case{"audio only", tone, "Failed to find a video stream in file: " + tone},
                        Case{"garbage", garbage, "Failed to open input video file: " + garbage},
                        Case{"missing", missing, "Failed to open input video file: " + missing}}) {
    SCOPED_TRACE(c.label);
    LogCapture log;
    FfmpegVideo video("bad");
    EXPECT_FALSE(video.load(c.path.c_str()));
    EXPECT_TRUE(log.contains(c.message)) << log.text();
    EXPECT_EQ(video.getData(), nullptr);
    // Every later call fails without touching what was never opened.
    EXPECT_FALSE(video.incrementFrame(1));
    EXPECT_FALSE(video.seekToTime(1.0f));
    EXPECT_EQ(video.getAudioBuffer(), nullptr);
    EXPECT_TRUE(video.unload());
    EXPECT_EQ(video.getData(), nullptr);
  }
}

TEST_F(FfmpegVideoTest, ATruncatedClipPlaysWhatItHolds) {
  VideoClips clips;
  const std::string full = path(AVI_PCM);
  // Half of the bytes: the header still promises the full clip, but the data ends early.
  const std::string cut = clips.truncate(full, "cut.avi", std::filesystem::file_size(full) / 2);
  FfmpegVideo video("cut");
  ASSERT_TRUE(video.load(cut.c_str()));
  // Up to the cut frames come; after it the last one stays (or a broken one fails): never a crash.
  for (int i = 0; i < 300; ++i) video.incrementFrame(1);
  EXPECT_NE(video.getData(), nullptr);
  // About half of the 10.7 s should play, so the bounds are wide. An elapsed time near 10 s would
  // mean steps were counted after the data ran out.
  EXPECT_GT(video.getElapsedTime(), 2.0f);
  EXPECT_LT(video.getElapsedTime(), 10.0f);
  // The cut audio track must decode without a crash; how much it yields is left open.
  video.getAudioBufferSize();
  EXPECT_TRUE(video.unload());
  EXPECT_EQ(video.getData(), nullptr);
}

TEST_F(FfmpegVideoTest, ACorruptPacketFailsThatCallAndTheLaterOnes) {
  VideoClips clips;
  // An intra-only PNG clip of noise: a packet overwritten in the middle cannot be inflated.
  const std::string good = clips.make("png.avi", "-c:v png", false, "geq=lum='random(1)*255':cb=128:cr=128");
  // Noise hardly compresses, so picture data fills nearly the whole file and its middle lies
  // inside a packet.
  const std::string bad = clips.corrupt(good, "png-bad.avi", std::filesystem::file_size(good) / 2, 200);
  LogCapture log;
  FfmpegVideo video("corrupt");
  ASSERT_TRUE(video.load(bad.c_str()));
  bool failed = false;
  // Stops at the first failing step; 300 steps are more than the clip's 268 frames.
  for (int i = 0; i < 300 && !failed; ++i) failed = !video.incrementFrame(1);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(log.contains("Failed to decode FFMPEG frame."));
  ASSERT_NE(video.getData(), nullptr);
  // The failure sticks: even frame 3, which lies before the damage, can't be reached again, while
  // the last good picture stays available.
  EXPECT_FALSE(video.incrementFrame(1));
  EXPECT_FALSE(video.seekToFrame(3));
  EXPECT_NE(video.getData(), nullptr);
  // A fresh load starts over.
  ASSERT_TRUE(video.load(good.c_str()));
  // Loading closes the failed video first, which clears the failed state.
  EXPECT_TRUE(video.incrementFrame(1));
}

// Several FFmpeg formats share one texture format, as both byte orders of bgr565 do, and a format
// outside the table, here yuv420p, gives the unknown format.
TEST_F(FfmpegVideoTest, TheTextureFormatTableKeepsItsEntries) {
  struct Case {
    const char* name;
    TextureData::TextureFormat format;
  };
  // Looked up by name: FFmpeg's numbering moved between versions, the table follows the names.
  for (const Case& c :
       {Case{"rgb24", TextureData::TEXTURE_FORMAT_BYTE_RGB}, Case{"rgb8", TextureData::TEXTURE_FORMAT_BYTE_RGB},
        Case{"bgr24", TextureData::TEXTURE_FORMAT_BYTE_BGR}, Case{"bgr8", TextureData::TEXTURE_FORMAT_BYTE_BGR},
        Case{"gray", TextureData::TEXTURE_FORMAT_BYTE_L}, Case{"argb", TextureData::TEXTURE_FORMAT_A8R8G8B8},
        Case{"rgba", TextureData::TEXTURE_FORMAT_BYTE_RGBA}, Case{"abgr", TextureData::TEXTURE_FORMAT_A8B8G8R8},
        Case{"bgra", TextureData::TEXTURE_FORMAT_BYTE_BGRA}, Case{"gray16le", TextureData::TEXTURE_FORMAT_SHORT_L},
        Case{"bgr565le", TextureData::TEXTURE_FORMAT_B5G6R5}, Case{"bgr565be", TextureData::TEXTURE_FORMAT_B5G6R5},
        Case{"ya8", TextureData::TEXTURE_FORMAT_BYTE_A}, Case{"yuv420p", TextureData::TEXTURE_FORMAT_UNKNOWN}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FfmpegVideo::getTextureFormat(pixelFormatByName(c.name)), c.format);
  }
}

}  // namespace
