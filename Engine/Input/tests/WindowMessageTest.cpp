// Window messages: the events the input manager posts for each message, as a table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Engine/Event/Event.h"
#include "Engine/Event/EventCallbacks.h"
#include "Engine/Event/EventDispatcher.h"
#include "Engine/Event/EventListener.h"
#include "Engine/Event/KeyboardEvent.h"
#include "Engine/Event/MouseButtonEvent.h"
#include "Engine/Event/MouseMoveEvent.h"
#include "Engine/Event/TouchpadEvent.h"
#include "Engine/Input/tests/InputTestWorld.h"
#include "Win32/Messages.h"
#include "Win32/VirtualKeys.h"

using namespace orvane::engine;
using namespace orvane::win32;
using orvane::engine::testing::InputTestWorld;

namespace {

using Strings = std::vector<std::string>;

/// "type:attributes" of each event delivered, in delivery order.
class RecordingCallbacks : public EventCallbacks {
 public:
  // Keeps a reference to the caller's list, which must outlive every delivery. Several callbacks
  // can share one list, and the order across their types is then preserved.
  RecordingCallbacks(EventCallbacks::Type type, Strings& events) : EventCallbacks(type), m_events(events) {}

 protected:
  void handleEvent(EventListener* listener, Event* event) override { m_events.push_back(describe(event)); }

 private:
  static std::string describe(Event* event) {
    std::ostringstream text;
    // The numeric type comes first and the attributes follow by event class: a move to 120, 45
    // without wheel reads "2:120,45,0". An event of none of these classes leaves nothing after the
    // colon.
    text << event->getType() << ":";
    if (auto* move = dynamic_cast<MouseMoveEvent*>(event))
      text << move->getPosition().x << "," << move->getPosition().y << "," << move->getPosition().z;
    else if (auto* button = dynamic_cast<MouseButtonEvent*>(event))
      text << button->getButtonId();
    else if (auto* key = dynamic_cast<KeyboardEvent*>(event))
      text << key->getKeyCode();
    else if (auto* gesture = dynamic_cast<TouchpadEvent*>(event))
      text << gesture->getData();
    return text.str();
  }

  Strings& m_events;
};

/// A world whose subscriber records every mouse, keyboard and touchpad event.
struct MessageWorld {
  // The new listener's first reference belongs to this struct and is given up in the destructor.
  MessageWorld() : listener(new EventListener) {
    for (EventCallbacks::Type type :
         {EventCallbacks::TYPE_MOUSE, EventCallbacks::TYPE_KEYBOARD, EventCallbacks::TYPE_TOUCHPAD}) {
      // One object per type, all writing to the same list, so a wheel message shows its mouse
      // event and its touchpad event in the order they were delivered.
      auto* callbacks = new RecordingCallbacks(type, events);
      listener->addEventCallbacks(callbacks);
      // Gives up the creator's reference; from here the listener is what keeps the callbacks
      // alive.
      callbacks->removeReference();
    }
    test.world->getEventDispatcher()->addSubscriber(listener, EventDispatcher::SUBSCRIPTION_TYPE_BEFORE);
  }
  ~MessageWorld() { listener->removeReference(); }

  /// The events one message gives, delivered by one frame.
  Strings eventsOf(const MSG& message) {
    // Clearing first keeps the events of an earlier message out of this result.
    events.clear();
    test.input()->processWindowMessage(message);
    // Processing the message only posts; the events reach the callbacks while the frame runs, so
    // the list must not be read before this.
    test.world->executeFrame();
    return events;
  }

  InputTestWorld test;
  EventListener* listener;
  Strings events;
};

MSG message(UINT id, WPARAM wParam = 0, LPARAM lParam = 0) {
  MSG msg;
  msg.hwnd = 7;
  msg.message = id;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return msg;
}

/// The high word of wParam as Windows packs a signed wheel delta, with the key-state flags below.
WPARAM wheel(int delta, WORD keys = 0) { return MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))); }

// Packs x into the low word and y into the high word. Going through short keeps the bit pattern of
// negative values: -3 becomes 0xFFFD and must be read back as signed. Coordinates have to lie
// between -32768 and 32767.
LPARAM point(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

}  // namespace

TEST(InputWindowMessages, EachMessageGivesItsEventsInOrder) {
  // One row: a label for failure output, the message, and the exact events it must give. An empty
  // list means the message must post nothing.
  struct Case {
    const char* name;
    MSG msg;
    Strings expected;
  };
  // The number before each colon is the event type. For the wheel, only the control flag turns
  // scroll (15) into zoom: shift with -240 still gives 15. Zoom goes by the sign of the delta,
  // with 0 counted as zooming in (18) and negative values as zooming out (19). X buttons are read
  // from the high word of wParam, so MK_XBUTTON1 in the low word gives nothing, and with both bits
  // set the first button wins.
  const Case cases[] = {
      // Mouse: moves carry signed client coordinates and no wheel.
      {"move", message(WM_MOUSEMOVE, MK_LBUTTON, point(120, 45)), {"2:120,45,0"}},
      {"move to negative coordinates", message(WM_MOUSEMOVE, 0, point(-3, -32768)), {"2:-3,-32768,0"}},
      {"left down", message(WM_LBUTTONDOWN, MK_LBUTTON, point(1, 1)), {"0:0"}},
      {"left up", message(WM_LBUTTONUP, 0, point(1, 1)), {"1:0"}},
      {"right down", message(WM_RBUTTONDOWN), {"0:1"}},
      {"right up", message(WM_RBUTTONUP), {"1:1"}},
      {"middle down", message(WM_MBUTTONDOWN), {"0:2"}},
      {"middle up", message(WM_MBUTTONUP), {"1:2"}},
      // The wheel: a move with the delta as z first, then the touchpad's scroll or zoom.
      {"wheel up", message(WM_MOUSEWHEEL, wheel(120), point(800, 600)), {"2:800,600,120", "15:120"}},
      {"wheel down", message(WM_MOUSEWHEEL, wheel(-240, MK_SHIFT), point(5, 6)), {"2:5,6,-240", "15:-240"}},
      {"control wheel up zooms in",
       message(WM_MOUSEWHEEL, wheel(120, MK_CONTROL), point(5, 6)),
       {"2:5,6,120", "18:120"}},
      {"control wheel down zooms out",
       message(WM_MOUSEWHEEL, wheel(-120, MK_CONTROL | MK_LBUTTON), point(5, 6)),
       {"2:5,6,-120", "19:-120"}},
      {"control wheel of 0 zooms in", message(WM_MOUSEWHEEL, wheel(0, MK_CONTROL)), {"2:0,0,0", "18:0"}},
      // Keys: the virtual-key code as it stands.
      {"key down", message(WM_KEYDOWN, 'A'), {"9:65"}},
      {"key up", message(WM_KEYUP, VK_ESCAPE), {"10:27"}},
      {"F13 down is a plain key", message(WM_KEYDOWN, VK_F13), {"9:124"}},
      // Touchpad gestures.
      {"rotate clockwise", message(WM_SYSKEYUP, VK_F13), {"12:0"}},
      {"rotate counter-clockwise", message(WM_SYSKEYUP, VK_F14), {"13:0"}},
      {"horizontal scroll", message(WM_HSCROLL, 5, 9), {"14:0"}},
      {"swipe left", message(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1)), {"16:0"}},
      {"swipe right", message(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2)), {"17:0"}},
      {"both X buttons swipe left only", message(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1 | XBUTTON2)), {"16:0"}},
      // Nothing.
      {"left double-click", message(WM_LBUTTONDBLCLK), {}},
      {"right double-click", message(WM_RBUTTONDBLCLK), {}},
      {"middle double-click", message(WM_MBUTTONDBLCLK), {}},
      {"X button down", message(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1)), {}},
      {"X button up without a button bit", message(WM_XBUTTONUP, MAKEWPARAM(MK_XBUTTON1, 0)), {}},
      {"system key up of another key", message(WM_SYSKEYUP, VK_F12), {}},
      {"system key down", message(WM_SYSKEYDOWN, VK_F13), {}},
      {"null message", message(WM_NULL), {}},
      {"unknown message", message(0x0400, 1, 2), {}},
  };
  // One world serves all rows, so an event delivered late would show up in the row after its own.
  MessageWorld world;
  for (const Case& c : cases) {
    // Names the row in a failure. EXPECT_EQ then lets the remaining rows run, so one bad row does
    // not hide others.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(world.eventsOf(c.msg), c.expected);
  }
}

TEST(InputWindowMessages, MessagesGiveEventsWhileCaptureIsDisabled) {
  MessageWorld world;
  // Switching the manager off must not affect window messages: the key and the wheel still give
  // the same events as in the table.
  world.test.input()->setEnabled(false);
  EXPECT_EQ(world.eventsOf(message(WM_KEYDOWN, VK_SPACE)), (Strings{"9:32"}));
  // The wheel message has no lParam, so its position is 0,0, and the single message still yields
  // two events.
  EXPECT_EQ(world.eventsOf(message(WM_MOUSEWHEEL, wheel(120))), (Strings{"2:0,0,120", "15:120"}));
}

TEST(InputWindowMessages, AManagerWithoutAWorldIgnoresMessages) {
  // Built directly and never given a world, unlike the manager inside MessageWorld.
  InputManager standalone(true);
  standalone.processWindowMessage(message(WM_KEYDOWN, 'A'));
  // The wheel is tried as well as a key because it posts two events instead of one.
  standalone.processWindowMessage(message(WM_MOUSEWHEEL, wheel(120)));
  // There is no result to compare; the test passes by getting this far.
  SUCCEED() << "no dispatcher: nothing posted, nothing dereferenced";
}
