// VirtualKeys - Windows virtual-key codes, the engine's key codes; any thread.
#pragma once

#include <cstdint>

namespace orvane {
namespace win32 {

// Letters and digits are their upper-case ASCII codes ('A' 0x41 .. 'Z' 0x5A, '0' 0x30 .. '9' 0x39).
constexpr std::uint32_t VK_BACK = 0x08;
constexpr std::uint32_t VK_TAB = 0x09;
constexpr std::uint32_t VK_CLEAR = 0x0C;
constexpr std::uint32_t VK_RETURN = 0x0D;
// One code for both sides: the KeySym table sends XK_Shift_L and XK_Shift_R here, as it does with
// both Control keys and both Alt keys for their codes.
constexpr std::uint32_t VK_SHIFT = 0x10;
constexpr std::uint32_t VK_CONTROL = 0x11;
constexpr std::uint32_t VK_MENU = 0x12;  ///< Alt
constexpr std::uint32_t VK_PAUSE = 0x13;
constexpr std::uint32_t VK_CAPITAL = 0x14;
constexpr std::uint32_t VK_ESCAPE = 0x1B;
constexpr std::uint32_t VK_SPACE = 0x20;
constexpr std::uint32_t VK_PRIOR = 0x21;  ///< Page Up
constexpr std::uint32_t VK_NEXT = 0x22;   ///< Page Down
constexpr std::uint32_t VK_END = 0x23;
constexpr std::uint32_t VK_HOME = 0x24;
// The arrows run left, up, right, down as 37 to 40.
constexpr std::uint32_t VK_LEFT = 0x25;
constexpr std::uint32_t VK_UP = 0x26;
constexpr std::uint32_t VK_RIGHT = 0x27;
constexpr std::uint32_t VK_DOWN = 0x28;
constexpr std::uint32_t VK_SNAPSHOT = 0x2C;  ///< Print Screen
constexpr std::uint32_t VK_INSERT = 0x2D;
constexpr std::uint32_t VK_DELETE = 0x2E;
// Follows 'Z' (0x5A) directly. Unlike Shift, the left and right keys keep separate codes.
constexpr std::uint32_t VK_LWIN = 0x5B;
constexpr std::uint32_t VK_RWIN = 0x5C;
constexpr std::uint32_t VK_APPS = 0x5D;
// The ten digits must stay consecutive, because virtualKeyFromKeySym adds the distance from
// XK_KP_0 to this code: XK_KP_9 gives 0x60 + 9 = 0x69.
constexpr std::uint32_t VK_NUMPAD0 = 0x60;  ///< VK_NUMPAD1 .. VK_NUMPAD9 follow
constexpr std::uint32_t VK_NUMPAD1 = 0x61;
constexpr std::uint32_t VK_NUMPAD9 = 0x69;
constexpr std::uint32_t VK_MULTIPLY = 0x6A;
constexpr std::uint32_t VK_ADD = 0x6B;
constexpr std::uint32_t VK_SEPARATOR = 0x6C;
constexpr std::uint32_t VK_SUBTRACT = 0x6D;
constexpr std::uint32_t VK_DECIMAL = 0x6E;
constexpr std::uint32_t VK_DIVIDE = 0x6F;
// Base of another consecutive run: XK_F5 gives 0x70 + 4 = 0x74 and XK_F24 gives 0x70 + 23 = 0x87.
constexpr std::uint32_t VK_F1 = 0x70;  ///< VK_F2 .. VK_F24 follow
// Named on its own because isSystemKey compares against it.
constexpr std::uint32_t VK_F10 = 0x79;
constexpr std::uint32_t VK_F12 = 0x7B;
constexpr std::uint32_t VK_F13 = 0x7C;
constexpr std::uint32_t VK_F14 = 0x7D;
constexpr std::uint32_t VK_F24 = 0x87;
constexpr std::uint32_t VK_NUMLOCK = 0x90;
constexpr std::uint32_t VK_SCROLL = 0x91;
// The OEM codes stand for keys, not characters; the symbols noted beside them are those of a US
// keyboard, unshifted and shifted.
constexpr std::uint32_t VK_OEM_1 = 0xBA;  ///< ;:
constexpr std::uint32_t VK_OEM_PLUS = 0xBB;
constexpr std::uint32_t VK_OEM_COMMA = 0xBC;
constexpr std::uint32_t VK_OEM_MINUS = 0xBD;
constexpr std::uint32_t VK_OEM_PERIOD = 0xBE;
constexpr std::uint32_t VK_OEM_2 = 0xBF;    ///< /?
constexpr std::uint32_t VK_OEM_3 = 0xC0;    ///< `~
constexpr std::uint32_t VK_OEM_4 = 0xDB;    ///< [{
constexpr std::uint32_t VK_OEM_5 = 0xDC;    ///< \|
constexpr std::uint32_t VK_OEM_6 = 0xDD;    ///< ]}
constexpr std::uint32_t VK_OEM_7 = 0xDE;    ///< '"
constexpr std::uint32_t VK_OEM_102 = 0xE2;  ///< <> of 102-key keyboards

}  // namespace win32
}  // namespace orvane
