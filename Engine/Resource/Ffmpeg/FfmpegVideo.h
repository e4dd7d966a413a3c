// FfmpegVideo - a video decoded with FFmpeg on the caller's thread; one thread at a time per object.
#pragma once

#include <string>

#include "Engine/Resource/Ffmpeg/Video.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace orvane {
namespace engine {

/// Every frame is converted to four bytes a pixel stored blue, green, red, alpha (format 24). The
/// audio track is decoded once, on the first request for the audio buffer, and interleaved.
class FfmpegVideo : public Video {
 public:
  /// A stream index that names no stream.
  static const int NO_STREAM = 2147483647;

  explicit FfmpegVideo(const char* name);
  ~FfmpegVideo() override;

  /// The texture format of an FFmpeg pixel format (an AVPixelFormat value); 0 for any other.
  static TextureData::TextureFormat getTextureFormat(int pixelFormat);

  // Image
  /// Opens the file and its decoders and decodes the first frame. A video already open is closed
  /// first.
  bool load(const char* path) override;
  /// Closes the decoders and the file; the pixels go. Safe at any point of a failed load.
  bool unload() override;
  /// Writes the current frame through an image of the render manager's factory.
  bool save(const char* path) override;

  // Video
  /// At the end of the file the last frame stays current and the call succeeds.
  bool incrementFrame(unsigned int count) override;
  /// Seeks to the key frame at or before frame and decodes forward to it.
  bool seekToFrame(unsigned int frame) override;
  /// The frame nearest to seconds.
  bool seekToTime(float seconds) override;
  unsigned char* getAudioBuffer() override;
  unsigned int getAudioBufferSize() override;

  /// Decodes the whole audio track into the audio buffer, then restores the current frame. True when
  /// the buffer holds audio.
  bool populateAudioBuffer();

 private:
  enum DecodeResult { DECODE_RESULT_FRAME, DECODE_RESULT_END, DECODE_RESULT_ERROR };

  bool openStreams(const char* path);
  bool openDecoder(int streamIndex, AVCodecContext*& context, const char* path);
  void describeAudio();
  bool setUpConversion(const char* path);
  /// The next picture in presentation order into the decoded frame.
  DecodeResult decodeFrame();
  /// Reads the next packet of the video stream and sends it; the end of the file starts draining.
  /// False when the decoder refuses it.
  bool sendNextVideoPacket();
  /// Marks the video failed and logs it; false.
  bool failDecoding();
  /// Seeks the file to the key frame at or before frame and empties the video decoder.
  bool seekStream(unsigned int frame, int flags);
  /// After a seek that decoded the picture numbered number (when decoded): decodes on up to the
  /// first picture numbered frame or later and makes it current.
  bool decodeForwardTo(unsigned int frame, bool decoded, long long number);
  /// The decoded frame's number, from its timestamp; -1 when it has none.
  long long getFrameNumber() const;
  bool convertFrame();
  /// Sends the packet once (null: the end of the stream) and appends every frame it gives.
  void decodeAudioPacket(const AVPacket* packet, SwrContext* interleaver);
  /// Interleaved through interleaver when it is given (planar decoders).
  void appendAudio(const AVFrame* frame, SwrContext* interleaver);

  AVFormatContext* m_formatContext = nullptr;
  int m_videoStreamIndex = NO_STREAM;
  int m_audioStreamIndex = NO_STREAM;
  AVCodecContext* m_videoContext = nullptr;
  AVCodecContext* m_audioContext = nullptr;
  /// The current picture, and the one the decoders deliver into.
  AVFrame* m_frame = nullptr;
  AVFrame* m_receivedFrame = nullptr;
  AVFrame* m_convertedFrame = nullptr;
  unsigned char* m_conversionBuffer = nullptr;
  SwsContext* m_scaleContext = nullptr;
  /// One per video: two videos may decode on two threads.
  AVPacket* m_packet = nullptr;
  /// Frames shown since the start of the file, the current one included.
  unsigned int m_frameCounter = 0;
  /// The end of the file was sent to the video decoder.
  bool m_draining = false;
  /// A packet failed to decode; later decoding fails alike.
  bool m_failed = false;
  /// The audio track was decoded (maybe to nothing): it is decoded once.
  bool m_audioDecoded = false;
};

}  // namespace engine
}  // namespace orvane
