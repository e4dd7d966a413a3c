// DrawBufferRecorder - the draw buffers and frame ends a stereo render system asked for; render thread.
#pragma once

#include <vector>

namespace Ogre {

/// Where no quad-buffered context exists (a virtual X server, software GL) the right back buffer
/// cannot be selected, so what the eye passes asked for is kept here for inspection. Records only
/// while recording is on, so a long run does not grow it.
class DrawBufferRecorder {
 public:
  enum EventType { EVENT_TYPE_NONE = -1, EVENT_TYPE_DRAW_BUFFER = 0, EVENT_TYPE_END_FRAME = 1, NUM_EVENT_TYPES };
  struct Event {
    EventType type = EVENT_TYPE_NONE;
    /// The GL draw buffer asked for; 0 for a frame end.
    unsigned int buffer = 0;
    bool operator==(const Event& other) const { return type == other.type && buffer == other.buffer; }
  };

  /// Starting clears what was recorded before.
  void setRecording(bool recording);
  bool isRecording() const { return m_recording; }
  void recordDrawBuffer(unsigned int buffer);
  void recordEndFrame();
  const std::vector<Event>& getEvents() const { return m_events; }

 private:
  void record(EventType type, unsigned int buffer);

  bool m_recording = false;
  std::vector<Event> m_events;
};

}  // namespace Ogre
