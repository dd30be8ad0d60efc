#pragma once
// Scan codes of the PC keyboard (set 1, as the BIOS reports them) and the key names that the
// headless scripts and the tools use.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace trenazher::platform::scan {
inline constexpr std::uint8_t kEsc = 0x01;
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kSpace = 0x39;
inline constexpr std::uint8_t kF1 = 0x3B;  // F1..F10 are 0x3B..0x44
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;
inline constexpr std::uint8_t kShiftF1 = 0x54;  // ..0x5D
inline constexpr std::uint8_t kCtrlF1 = 0x5E;   // ..0x67
inline constexpr std::uint8_t kAltF1 = 0x68;    // ..0x71
inline constexpr std::uint8_t kPrintScreen = 0x37;
inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kCtrlEnd = 0x75;
inline constexpr std::uint8_t kCtrlPgDn = 0x76;
inline constexpr std::uint8_t kCtrlHome = 0x77;
inline constexpr std::uint8_t kCtrlPgUp = 0x84;
inline constexpr std::uint8_t kF11 = 0x85;
inline constexpr std::uint8_t kF12 = 0x86;
}  // namespace trenazher::platform::scan

namespace trenazher::platform {

// The scan code of the US-layout key that types an ASCII character, 0 when there is none.
std::uint8_t scanCodeOfAscii(std::uint8_t character);

// The key event of a key name, in any letter case: Enter (or Return), Esc (Escape), Up, Down,
// Left, Right, Home, End, PgUp (PageUp), PgDn (PageDown), Ins (Insert), Del (Delete), Backspace,
// Tab, Space, F1..F12, with optional Shift-, Ctrl-, Alt- prefixes, or a single character (CP866
// byte). Empty when the name means no key.
std::optional<KeyEvent> keyEventFromName(std::string_view name);

// The names keyEventFromName takes, for a message about one it does not.
std::string keyNameList();

}  // namespace trenazher::platform
