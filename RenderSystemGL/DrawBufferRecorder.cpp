// DrawBufferRecorder - the draw buffers and frame ends a stereo render system asked for; render thread.
#include "RenderSystemGL/DrawBufferRecorder.h"

namespace Ogre {

void DrawBufferRecorder::setRecording(bool recording) {
  if (recording && !m_recording) m_events.clear();
  m_recording = recording;
}

void DrawBufferRecorder::recordDrawBuffer(unsigned int buffer) { record(EVENT_TYPE_DRAW_BUFFER, buffer); }

void DrawBufferRecorder::recordEndFrame() { record(EVENT_TYPE_END_FRAME, 0); }

void DrawBufferRecorder::record(EventType type, unsigned int buffer) {
  if (!m_recording) return;
  Event event;
  event.type = type;
  event.buffer = buffer;
  m_events.push_back(event);
}

}  // namespace Ogre
