// FfmpegVideo - decoding, conversion, seeking and audio extraction on FFmpeg; one thread at a time per object.
#include "Engine/Resource/Ffmpeg/FfmpegVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "Engine/Render/RenderManager.h"
#include "Engine/World/WorldManager.h"
#include "OVCommon/Error.h"
#include "OVCommon/Log.h"

namespace orvane {
namespace engine {

namespace {

// Decodes a video file picture by picture with FFmpeg and hands out each one as BGRA pixels. load
// opens the streams, decoders and scaler and then shows the first picture; incrementFrame and
// seekToFrame pull pictures through decodeFrame and convert only the one they end on.
// m_frameCounter stands one past the current frame, so it is 1 after a load. The sound track is
// extracted as a whole on first request; that moves the file position shared with the video, so
// the current picture is sought again afterwards. A video decoding error sticks until the next
// load.
const char* const DECODE_FAILED = "Failed to decode FFMPEG frame.";
/// Each further attempt of a seek starts twice as far before the frame asked for.
const int MAX_SEEK_ATTEMPTS = 8;

struct ResampleContextFree {
  void operator()(SwrContext* context) const { swr_free(&context); }
};
using ResampleContext = std::unique_ptr<SwrContext, ResampleContextFree>;

/// The stream's frames per second; the decoders of FFmpeg 5.1 leave their own time base unset.
AVRational getFrameRate(const AVStream* stream) {
  // A numerator of zero means the rate is unknown, so callers test num before they divide by the
  // rate or invert it.
  if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) return stream->avg_frame_rate;
  if (stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0) return stream->r_frame_rate;
  return AVRational{0, 1};
}

// Streams need not begin at timestamp zero; frame numbers are counted from this offset, both when
// seeking and when reading a frame's number.
int64_t getStartTime(const AVStream* stream) { return stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time; }

/// Planar decoders (AAC decodes to planar floats) are interleaved into the packed twin.
ResampleContext createInterleaver(AVCodecContext* context) {
  const AVSampleFormat format = context->sample_fmt;
  // Packed samples, or a single channel, already lie in one plane, so null here means that a plain
  // copy will do.
  if (!av_sample_fmt_is_planar(format) || context->ch_layout.nb_channels < 2) return nullptr;
  SwrContext* resample = nullptr;
  // Layout and rate are equal on both sides, so only the arrangement changes: planes L L and R R
  // become L R L R.
  if (swr_alloc_set_opts2(&resample, &context->ch_layout, av_get_packed_sample_fmt(format), context->sample_rate,
                          &context->ch_layout, format, context->sample_rate, 0, nullptr) < 0)
    return nullptr;
  // Ownership is taken before swr_init so that a failed initialization still frees the context.
  ResampleContext owned(resample);
  if (swr_init(resample) < 0) return nullptr;
  return owned;
}

}  // namespace

FfmpegVideo::FfmpegVideo(const char* name) : Video(name) {}

FfmpegVideo::~FfmpegVideo() { FfmpegVideo::unload(); }

// Maps an FFmpeg pixel format to the engine's, with UNKNOWN for those not listed. The value a
// loaded video ends up with is the one for BGRA, which setUpConversion sets last.
TextureData::TextureFormat FfmpegVideo::getTextureFormat(int pixelFormat) {
  switch (pixelFormat) {
    case AV_PIX_FMT_RGB24:
    case AV_PIX_FMT_RGB8:
      return TextureData::TEXTURE_FORMAT_BYTE_RGB;
    case AV_PIX_FMT_BGR24:
    case AV_PIX_FMT_BGR8:
      return TextureData::TEXTURE_FORMAT_BYTE_BGR;
    case AV_PIX_FMT_GRAY8:
      return TextureData::TEXTURE_FORMAT_BYTE_L;
    case AV_PIX_FMT_ARGB:
      return TextureData::TEXTURE_FORMAT_A8R8G8B8;
    case AV_PIX_FMT_RGBA:
      return TextureData::TEXTURE_FORMAT_BYTE_RGBA;
    case AV_PIX_FMT_ABGR:
      return TextureData::TEXTURE_FORMAT_A8B8G8R8;
    case AV_PIX_FMT_BGRA:
      return TextureData::TEXTURE_FORMAT_BYTE_BGRA;
    case AV_PIX_FMT_GRAY16LE:
      return TextureData::TEXTURE_FORMAT_SHORT_L;
    case AV_PIX_FMT_BGR565BE:
    case AV_PIX_FMT_BGR565LE:
      return TextureData::TEXTURE_FORMAT_B5G6R5;
    case AV_PIX_FMT_YA8:
      return TextureData::TEXTURE_FORMAT_BYTE_A;
    default:
      return TextureData::TEXTURE_FORMAT_UNKNOWN;
  }
}

// Returns false at the first step that fails and leaves what was opened so far to the next unload,
// which copes with a partial state. A file without sound loads normally, but a sound track whose
// decoder cannot be opened fails the whole load.
bool FfmpegVideo::load(const char* path) {
  if (m_formatContext) unload();
  m_audioBuffer.clear();
  m_audioDecoded = false;
  m_audioFrequency = m_audioBitsPerSample = m_audioChannels = 0;
  m_frameLength = m_length = m_elapsedTime = 0.0f;
  m_frameCounter = 0;
  m_draining = m_failed = false;
  if (!openStreams(path) || !openDecoder(m_videoStreamIndex, m_videoContext, path)) return false;
  if (m_audioStreamIndex != NO_STREAM) {
    if (!openDecoder(m_audioStreamIndex, m_audioContext, path)) return false;
    describeAudio();
  }
  m_frame = av_frame_alloc();
  m_receivedFrame = av_frame_alloc();
  m_packet = av_packet_alloc();
  OV_CHECK(m_frame && m_receivedFrame, common::Error::CHECK_TYPE_ALLOCATION, "Failed to allocate raw FFMPEG frame.");
  if (!m_frame || !m_receivedFrame || !m_packet) return false;
  // The size must be set before the first conversion, because convertFrame takes the number of
  // rows from getHeight.
  setWidth(static_cast<unsigned int>(m_videoContext->width));
  setHeight(static_cast<unsigned int>(m_videoContext->height));
  const AVRational rate = getFrameRate(m_formatContext->streams[m_videoStreamIndex]);
  // Seconds per frame, the inverse of the rate: 25/1 gives 0.04. Zero marks an unknown rate, and
  // then elapsed time stays at zero.
  m_frameLength = rate.num > 0 ? static_cast<float>(static_cast<double>(rate.den) / rate.num) : 0.0f;
  const int64_t duration = m_formatContext->duration;
  m_length = duration == AV_NOPTS_VALUE || duration < 0 ? 0.0f : static_cast<float>(duration / AV_TIME_BASE);
  if (!setUpConversion(path)) return false;
  // Decodes the first picture, so a successful load already has pixels to show and a frame counter
  // of 1.
  return incrementFrame(1);
}

// Picks the first video and the first audio stream and ignores further ones. Only the video stream
// is required; without audio its index stays NO_STREAM, and no audio decoder is opened.
bool FfmpegVideo::openStreams(const char* path) {
  if (avformat_open_input(&m_formatContext, path, nullptr, nullptr) < 0) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Failed to open input video file: %s", path);
    return false;
  }
  if (avformat_find_stream_info(m_formatContext, nullptr) < 0) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Failed to find format for video file: %s", path);
    return false;
  }
  for (unsigned int i = 0; i < m_formatContext->nb_streams; ++i) {
    const AVMediaType type = m_formatContext->streams[i]->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO && m_videoStreamIndex == NO_STREAM) m_videoStreamIndex = static_cast<int>(i);
    if (type == AVMEDIA_TYPE_AUDIO && m_audioStreamIndex == NO_STREAM) m_audioStreamIndex = static_cast<int>(i);
  }
  if (m_videoStreamIndex != NO_STREAM) return true;
  common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Failed to find a video stream in file: %s", path);
  return false;
}

// The context parameter refers to the member itself, so a context that was allocated but failed to
// open is still reached and freed by unload.
bool FfmpegVideo::openDecoder(int streamIndex, AVCodecContext*& context, const char* path) {
  const AVStream* stream = m_formatContext->streams[streamIndex];
  const AVCodecParameters* parameters = stream->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (!codec) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Unsupported codec ID \"%d\" in video file: %s",
                       static_cast<int>(parameters->codec_id), path);
    return false;
  }
  context = avcodec_alloc_context3(codec);
  // Tells the decoder in which unit the packets' timestamps are counted;
  // avcodec_parameters_to_context does not carry it over.
  if (context) context->pkt_timebase = stream->time_base;
  if (!context || avcodec_parameters_to_context(context, parameters) < 0 ||
      avcodec_open2(context, codec, nullptr) < 0) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Failed to initialize codec ID \"%d\" for video file: %s",
                       static_cast<int>(parameters->codec_id), path);
    return false;
  }
  return true;
}

void FfmpegVideo::describeAudio() {
  m_audioFrequency = static_cast<unsigned int>(m_audioContext->sample_rate);
  m_audioChannels = static_cast<unsigned int>(m_audioContext->ch_layout.nb_channels);
  // Describes the packed samples that appendAudio stores. Planar and packed twins have equal
  // sample sizes: planar floats give 4 bytes, so 32 bits.
  m_audioBitsPerSample =
      static_cast<unsigned int>(av_get_bytes_per_sample(av_get_packed_sample_fmt(m_audioContext->sample_fmt)) * 8);
}

bool FfmpegVideo::setUpConversion(const char* path) {
  // No decoder format is the engine's native B8G8R8A8, so every video is converted.
  setFormat(getTextureFormat(m_videoContext->pix_fmt));
  common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Converting unknown format to default format for video file: %s.",
                     path);
  setFormat(getTextureFormat(AV_PIX_FMT_BGRA));
  const int width = m_videoContext->width;
  const int height = m_videoContext->height;
  m_convertedFrame = av_frame_alloc();
  OV_CHECK(m_convertedFrame, common::Error::CHECK_TYPE_ALLOCATION, "Failed to allocate converted FFMPEG frame.");
  // An alignment of 1 leaves no padding between rows: a picture 1920 pixels wide takes 7680 bytes
  // per row.
  const int size = av_image_get_buffer_size(AV_PIX_FMT_BGRA, width, height, 1);
  // The frame's planes will only point into this buffer and freeing the frame does not free it,
  // hence its own av_freep in unload.
  if (m_convertedFrame && size > 0) m_conversionBuffer = static_cast<unsigned char*>(av_malloc(size));
  if (m_conversionBuffer)
    av_image_fill_arrays(m_convertedFrame->data, m_convertedFrame->linesize, m_conversionBuffer, AV_PIX_FMT_BGRA, width,
                         height, 1);
  // Source and target size are equal, so the scaler only changes the pixel format. A null context
  // also tells incrementFrame and seekToFrame that nothing is loaded.
  m_scaleContext = m_conversionBuffer ? sws_getContext(width, height, m_videoContext->pix_fmt, width, height,
                                                       AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr)
                                      : nullptr;
  if (m_scaleContext) return true;
  common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Failed to reformat FFMPEG frame.");
  return false;
}

// Steps over count frames but converts only the last one decoded. Reaching the end is no error:
// with two frames left, a count of 5 advances the counter by 2 and shows the last picture. A
// further call then decodes nothing, keeps that picture and still returns true.
bool FfmpegVideo::incrementFrame(unsigned int count) {
  if (!m_scaleContext) return false;
  if (m_failed) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "%s", DECODE_FAILED);
    return false;
  }
  bool decoded = false;
  for (unsigned int i = 0; i < count; ++i) {
    const DecodeResult result = decodeFrame();
    if (result == DECODE_RESULT_ERROR) return failDecoding();
    if (result == DECODE_RESULT_END) break;
    ++m_frameCounter;
    decoded = true;
  }
  m_elapsedTime = static_cast<float>(m_frameCounter) * m_frameLength;
  return !decoded || convertFrame();
}

// Makes the error permanent for this file: incrementFrame and seekToFrame refuse further work
// until load clears the flag.
bool FfmpegVideo::failDecoding() {
  m_failed = true;
  common::Log::write(common::Log::ENTRY_TYPE_ERROR, "%s", DECODE_FAILED);
  return false;
}

// Asks the decoder for a picture first and feeds it a packet only when it wants more input, since
// one packet may yield no picture yet or the decoder may still hold several.
FfmpegVideo::DecodeResult FfmpegVideo::decodeFrame() {
  for (;;) {
    const int result = avcodec_receive_frame(m_videoContext, m_receivedFrame);
    if (result >= 0) {
      // The received frame becomes current only now: at the end of the file the last one stays.
      av_frame_unref(m_frame);
      av_frame_move_ref(m_frame, m_receivedFrame);
      return DECODE_RESULT_FRAME;
    }
    if (result == AVERROR_EOF) return DECODE_RESULT_END;
    // EAGAIN asks for another packet. Once draining has begun there is none to give, so the same
    // answer then counts as an error instead of looping forever.
    if (result != AVERROR(EAGAIN) || m_draining || !sendNextVideoPacket()) return DECODE_RESULT_ERROR;
  }
}

// Feeds the decoder exactly one video packet, passing over those of other streams. Each packet is
// unreferenced before m_packet is used again, or its data would leak.
bool FfmpegVideo::sendNextVideoPacket() {
  for (;;) {
    if (av_read_frame(m_formatContext, m_packet) < 0) {
      // The end of the file (or a read failure, treated alike): the decoder gives up what it holds.
      m_draining = true;
      return avcodec_send_packet(m_videoContext, nullptr) >= 0;
    }
    if (m_packet->stream_index != m_videoStreamIndex) {
      av_packet_unref(m_packet);
      continue;
    }
    const int result = avcodec_send_packet(m_videoContext, m_packet);
    av_packet_unref(m_packet);
    return result >= 0;
  }
}

// Turns the current picture's timestamp into a zero-based frame number, or -1 when the timestamp
// or the rate is unknown. At 25 frames per second and a time base of 1/12800, a timestamp 5120
// past the start is frame 10.
long long FfmpegVideo::getFrameNumber() const {
  const AVStream* stream = m_formatContext->streams[m_videoStreamIndex];
  int64_t timestamp = m_frame->best_effort_timestamp;
  if (timestamp == AV_NOPTS_VALUE) timestamp = m_frame->pts;
  const AVRational rate = getFrameRate(stream);
  if (timestamp == AV_NOPTS_VALUE || rate.num == 0) return -1;
  // Rounding to nearest absorbs coarse time bases: at 30 frames per second in milliseconds, frame
  // 1 is stamped 33, which is 0.99 frames and must give 1.
  return av_rescale_q_rnd(timestamp - getStartTime(stream), stream->time_base, av_inv_q(rate),
                          static_cast<AVRounding>(AV_ROUND_NEAR_INF));
}

bool FfmpegVideo::convertFrame() {
  if (sws_scale(m_scaleContext, m_frame->data, m_frame->linesize, 0, static_cast<int>(getHeight()),
                m_convertedFrame->data, m_convertedFrame->linesize) < 0) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Failed to reformat FFMPEG frame.");
    return false;
  }
  // The buffer is reused by each conversion, so the pixels behind this pointer change with the
  // next frame shown.
  setDataPointer(m_convertedFrame->data[0]);
  return true;
}

// Jumps to a key frame near the target, decodes one picture to learn where it landed, and lets
// decodeForwardTo cover the rest. If the landing lies past the frame, it retries from 1, 2, 4 and
// so on up to 128 frames earlier.
bool FfmpegVideo::seekToFrame(unsigned int frame) {
  if (!m_scaleContext) return false;
  if (m_failed) return failDecoding();
  const int flags = frame < m_frameCounter ? AVSEEK_FLAG_BACKWARD : 0;
  // Demuxers that seek by decoding time may land on a key frame that B-frames showing before it
  // follow: then the first picture is past the one asked for, and the seek steps further back.
  unsigned int back = 0;
  for (int attempt = 0;; ++attempt) {
    const unsigned int target = frame > back ? frame - back : 0;
    if (!seekStream(target, flags)) {
      common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Failed to seek to frame %d", static_cast<int>(frame));
      return false;
    }
    const DecodeResult result = decodeFrame();
    if (result == DECODE_RESULT_ERROR) return failDecoding();
    const long long first = result == DECODE_RESULT_FRAME ? getFrameNumber() : -1;
    // Accepts the landing when it is not past the frame. An unknown number, -1, also passes, as
    // there is nothing to compare; at target 0 or after the last attempt the nearest picture found
    // has to do.
    if (result == DECODE_RESULT_END || first <= frame || target == 0 || attempt == MAX_SEEK_ATTEMPTS)
      return decodeForwardTo(frame, result == DECODE_RESULT_FRAME, first);
    back = back ? back * 2 : 1;
  }
}

bool FfmpegVideo::seekStream(unsigned int frame, int flags) {
  const AVStream* stream = m_formatContext->streams[m_videoStreamIndex];
  const AVRational rate = getFrameRate(stream);
  const int64_t start = getStartTime(stream);
  // Without a frame rate the time base is taken to be one frame.
  const int64_t timestamp = rate.num > 0 ? start + av_rescale_q(frame, av_inv_q(rate), stream->time_base) : frame;
  // The timestamp is also the upper limit, so the demuxer is asked for a position at or before the
  // frame, from which decoding can run forward.
  if (avformat_seek_file(m_formatContext, m_videoStreamIndex, std::min<int64_t>(0, start), timestamp, timestamp,
                         flags) < 0)
    return false;
  // Drops the pictures and references kept from the old position. The flush also ends draining, so
  // the decoder takes packets again after the end of the file was reached.
  avcodec_flush_buffers(m_videoContext);
  m_draining = false;
  return true;
}

// For frame 10 after landing on 7, decodes 8, 9 and 10 and leaves the counter at 11. If the file
// ends earlier, the last picture stays and its number sets the counter; without a number, the
// requested frame is assumed.
bool FfmpegVideo::decodeForwardTo(unsigned int frame, bool decoded, long long number) {
  while (decoded && number >= 0 && number < frame) {
    const DecodeResult result = decodeFrame();
    if (result == DECODE_RESULT_ERROR) return failDecoding();
    if (result == DECODE_RESULT_END) break;
    number = getFrameNumber();
  }
  m_frameCounter = (number >= 0 ? static_cast<unsigned int>(number) : frame) + 1;
  m_elapsedTime = static_cast<float>(m_frameCounter) * m_frameLength;
  return !decoded || convertFrame();
}

// Rounds to the nearest frame: 0.41 seconds at 0.04 per frame is 10.25, so frame 10. Negative
// times, and files without a known frame rate, go to frame 0.
bool FfmpegVideo::seekToTime(float seconds) {
  const long frame = m_frameLength > 0.0f ? std::lround(seconds / m_frameLength) : 0;
  return seekToFrame(frame > 0 ? static_cast<unsigned int>(frame) : 0);
}

// The first request for the buffer or its size decodes the whole sound track, so it can take long;
// later ones reuse the result.
unsigned char* FfmpegVideo::getAudioBuffer() {
  if (m_audioContext && !m_audioDecoded) populateAudioBuffer();
  return Video::getAudioBuffer();
}

unsigned int FfmpegVideo::getAudioBufferSize() {
  if (m_audioContext && !m_audioDecoded) populateAudioBuffer();
  return Video::getAudioBufferSize();
}

bool FfmpegVideo::populateAudioBuffer() {
  if (!m_audioContext) return false;
  // Set before the work starts, so a failed extraction is not repeated on each request.
  m_audioDecoded = true;
  m_audioBuffer.clear();
  const unsigned int shown = m_frameCounter;
  const AVStream* videoStream = m_formatContext->streams[m_videoStreamIndex];
  // Rewinds to the start of the video stream, because packets read during playback have passed the
  // audio by.
  if (avformat_seek_file(m_formatContext, m_videoStreamIndex, INT64_MIN, getStartTime(videoStream),
                         getStartTime(videoStream), AVSEEK_FLAG_BACKWARD) >= 0) {
    ResampleContext interleaver = createInterleaver(m_audioContext);
    int result = 0;
    while ((result = av_read_frame(m_formatContext, m_packet)) >= 0) {
      if (m_packet->stream_index == m_audioStreamIndex) decodeAudioPacket(m_packet, interleaver.get());
      av_packet_unref(m_packet);
    }
    if (result != AVERROR_EOF)
      common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Failed to read FFMPEG audio frame.  Code %d.", result);
    // The end of the file: what the decoder still holds.
    decodeAudioPacket(nullptr, interleaver.get());
  }
  // The null packet left the decoder in its draining state; the flush resets it.
  avcodec_flush_buffers(m_audioContext);
  // Back to the frame that was current; the video decoder saw none of the packets read here.
  seekToFrame(shown > 0 ? shown - 1 : 0);
  return !m_audioBuffer.empty();
}

// Sends one packet, or null to drain the decoder, and takes out every frame that is ready, so that
// the next send finds room. Errors are only logged, and extraction goes on with the following
// packet.
void FfmpegVideo::decodeAudioPacket(const AVPacket* packet, SwrContext* interleaver) {
  const int sent = avcodec_send_packet(m_audioContext, packet);
  if (sent < 0) {
    common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Failed to decode FFMPEG audio packet.  Code %d.", sent);
    return;
  }
  int result = 0;
  // m_receivedFrame is shared with video decoding; it is empty here, since decodeFrame moves each
  // picture out of it.
  while ((result = avcodec_receive_frame(m_audioContext, m_receivedFrame)) >= 0) {
    appendAudio(m_receivedFrame, interleaver);
    av_frame_unref(m_receivedFrame);
  }
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
    common::Log::write(common::Log::ENTRY_TYPE_WARNING, "Failed to decode FFMPEG audio packet.  Code %d.", result);
}

// Grows the buffer by the packed size of the frame, for example 1024 samples * 2 channels * 4
// bytes = 8192, and writes the samples at the old end.
void FfmpegVideo::appendAudio(const AVFrame* frame, SwrContext* interleaver) {
  const AVSampleFormat format = static_cast<AVSampleFormat>(frame->format);
  const int channels = frame->ch_layout.nb_channels;
  const int size =
      av_samples_get_buffer_size(nullptr, channels, frame->nb_samples, av_get_packed_sample_fmt(format), 1);
  if (size <= 0) return;
  const size_t offset = m_audioBuffer.size();
  m_audioBuffer.resize(offset + static_cast<size_t>(size));
  unsigned char* out = m_audioBuffer.data() + offset;
  if (!interleaver) {
    std::copy(frame->data[0], frame->data[0] + size, out);
    return;
  }
  const int converted = swr_convert(interleaver, &out, frame->nb_samples,
                                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  const int bytes =
      converted > 0 ? converted * channels * av_get_bytes_per_sample(av_get_packed_sample_fmt(format)) : 0;
  // Cuts the buffer back to what the resampler delivered; after a failed conversion this removes
  // the frame's space altogether.
  m_audioBuffer.resize(offset + static_cast<size_t>(bytes));
}

// Releases everything even when closing the decoder reports an error; only the return value tells.
// Extracted audio is kept until the next load clears it.
bool FfmpegVideo::unload() {
  // Every pointer is checked: a load may have failed at any step.
  const int closed = m_videoContext ? avcodec_close(m_videoContext) : 0;
  avcodec_free_context(&m_videoContext);
  avcodec_free_context(&m_audioContext);
  avformat_close_input(&m_formatContext);
  av_frame_free(&m_frame);
  av_frame_free(&m_receivedFrame);
  av_frame_free(&m_convertedFrame);
  av_packet_free(&m_packet);
  av_freep(&m_conversionBuffer);
  sws_freeContext(m_scaleContext);
  // sws_freeContext does not reset the pointer, and a stale one would let incrementFrame and
  // seekToFrame run on freed objects.
  m_scaleContext = nullptr;
  m_videoStreamIndex = m_audioStreamIndex = NO_STREAM;
  // The pixels pointed into the conversion buffer freed above.
  setDataPointer(nullptr);
  if (closed >= 0) return true;
  common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Failed to close FFMPEG context.");
  return false;
}

// Writes the current picture through a temporary image of the default world's renderer; without a
// picture or a renderer it returns false.
bool FfmpegVideo::save(const char* path) {
  WorldManager* world = WorldManager::getDefaultWorldManager();
  RenderManager* renderManager = world ? world->getRenderManager() : nullptr;
  if (!getData() || !renderManager) return false;
  Image* image = renderManager->createImage("FFMPEG Frame");
  image->setWidth(getWidth());
  image->setHeight(getHeight());
  image->setFormat(getFormat());
  bool saved = false;
  // Standard exceptions are caught here so that the temporary image's reference is still dropped
  // below.
  try {
    image->setData(getData());
    saved = image->save(path);
  } catch (const std::exception& exception) {
    common::Log::write(common::Log::ENTRY_TYPE_ERROR, "Failed to save FFMPEG frame to %s: %s", path, exception.what());
  }
  image->removeReference();
  return saved;
}

}  // namespace engine
}  // namespace orvane
