#include "platform/key_translator.h"

#include <array>

#include "base/cp866.h"
#include "platform/pc_keys.h"

namespace trenazher::platform {
namespace {

// The BIOS codes of a key without a character: plain (Shift gives the same), with Ctrl, with Alt.
struct NonCharacterKey {
  int usageId;
  std::uint8_t plain, ctrl, alt;
};

constexpr std::array<NonCharacterKey, 10> kGreyKeys = {{
    {usage::kInsert, scan::kIns, 0x92, 0xA2},
    {usage::kHome, scan::kHome, scan::kCtrlHome, 0x97},
    {usage::kPageUp, scan::kPgUp, scan::kCtrlPgUp, 0x99},
    {usage::kDelete, scan::kDel, 0x93, 0xA3},
    {usage::kEnd, scan::kEnd, scan::kCtrlEnd, 0x9F},
    {usage::kPageDown, scan::kPgDn, scan::kCtrlPgDn, 0xA1},
    {usage::kRight, scan::kRight, scan::kCtrlRight, 0x9D},
    {usage::kLeft, scan::kLeft, scan::kCtrlLeft, 0x9B},
    {usage::kDown, scan::kDown, 0x91, 0xA0},
    {usage::kUp, scan::kUp, 0x8D, 0x98},
}};

// Keypad 1..9, 0 and the point (in the order of their usage IDs): the digit, and the key it is with
// NumLock off.
struct KeypadKey {
  char digit;
  std::uint8_t scanCode, ctrl;
};
constexpr std::array<KeypadKey, 11> kKeypad = {{
    {'1', scan::kEnd, scan::kCtrlEnd},
    {'2', scan::kDown, 0x91},
    {'3', scan::kPgDn, scan::kCtrlPgDn},
    {'4', scan::kLeft, scan::kCtrlLeft},
    {'5', 0x4C, 0x8F},
    {'6', scan::kRight, scan::kCtrlRight},
    {'7', scan::kHome, scan::kCtrlHome},
    {'8', scan::kUp, 0x8D},
    {'9', scan::kPgUp, scan::kCtrlPgUp},
    {'0', scan::kIns, 0x92},
    {'.', scan::kDel, 0x93},
}};

// The typing keys from usage::kA (4) to usage::kSlash (56): their PC scan codes, 0 for
// the keys in that range that are not typing keys (Enter, Esc, Backspace, Tab, Space).
constexpr std::array<std::uint8_t, 53> kTypingKeys = {
    // A..Z
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19,
    0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    // 1..9, 0
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
    // Enter, Esc, Backspace, Tab, Space
    0, 0, 0, 0, 0,
    // - = [ ] \ (non-US #) ; ' ` , . /
    0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35};

std::uint8_t typingScanCode(int usageId) {
  if (usageId == usage::kNonUsBackslash) return 0x56;
  if (usageId < usage::kA || usageId > usage::kSlash) return 0;
  return kTypingKeys[static_cast<std::size_t>(usageId - usage::kA)];
}

bool isLetter(int usageId) {
  return usageId >= usage::kA && usageId <= usage::kZ;
}
bool isDigit(int usageId) {
  return usageId >= usage::k1 && usageId <= usage::k0;
}

// Keys that change nothing by themselves.
bool isModifierOrLock(int usageId) {
  switch (usageId) {
    case usage::kCapsLock:
    case usage::kScrollLock:
    case usage::kNumLock:
    case usage::kPause:
    case usage::kApplication:
    case usage::kMode:
      return true;
    default:
      return usageId >= usage::kLeftCtrl && usageId <= usage::kRightGui;
  }
}

// The key as Ctrl + a typing key gives it; empty for those that give nothing.
std::optional<KeyEvent> ctrlTypingKey(int usageId, std::uint8_t scanCode) {
  if (isLetter(usageId)) {
    return KeyEvent{static_cast<std::uint8_t>(usageId - usage::kA + 1), scanCode};
  }
  switch (usageId) {
    case usage::kLeftBracket:
      return KeyEvent{27, scanCode};
    case usage::kBackslash:
      return KeyEvent{28, scanCode};
    case usage::kRightBracket:
      return KeyEvent{29, scanCode};
    case usage::k6:
      return KeyEvent{30, scanCode};
    case usage::kMinus:
      return KeyEvent{31, scanCode};
    case usage::k2:
      return KeyEvent{0, scanCode};
    default:
      return std::nullopt;
  }
}

KeyEvent altTypingKey(int usageId, std::uint8_t scanCode) {
  // Alt with the top row gives codes of its own: 1..9, 0, -, = are 0x78..0x83.
  if (isDigit(usageId)) return {0, static_cast<std::uint8_t>(0x78 + (usageId - usage::k1))};
  if (usageId == usage::kMinus) return {0, 0x82};
  if (usageId == usage::kEquals) return {0, 0x83};
  return {0, scanCode};
}

}  // namespace

WindowAction KeyTranslator::keyDown(int usageId, int modifiers, bool repeat,
                                    std::vector<KeyEvent>& out) {
  if (isModifierOrLock(usageId)) return WindowAction::kNone;
  // Whatever follows a key answered here is not typed text; a key that types clears this below.
  state_ = State::kDropText;
  if (modifiers & mod::kGui) return WindowAction::kNone;  // the desktop's shortcuts

  const bool shift = (modifiers & mod::kShift) != 0;
  const bool ctrl = (modifiers & mod::kCtrl) != 0;
  const bool alt = (modifiers & mod::kAlt) != 0;
  // Right Alt is AltGr on most layouts: with a typing key it selects a character, so only the
  // left one makes an Alt combination there.
  const bool leftAlt = (modifiers & mod::kLeftAlt) != 0;
  const bool altGr = (modifiers & (mod::kRightAlt | mod::kMode)) != 0;
  auto give = [&out](std::uint8_t character, std::uint8_t scanCode) {
    out.push_back(KeyEvent{character, scanCode});
    return WindowAction::kNone;
  };

  switch (usageId) {
    case usage::kReturn:
    case usage::kReturn2:
    case usage::kKeypadEnter:
      if (alt) return repeat ? WindowAction::kNone : WindowAction::kToggleFullscreen;
      return give(ctrl ? 10 : 13, scan::kEnter);
    case usage::kPrintScreen:
      return repeat ? WindowAction::kNone : WindowAction::kSaveScreen;
    case usage::kEscape:
      return give(alt ? 0 : 27, scan::kEsc);
    case usage::kBackspace:
      return give(alt ? 0 : ctrl ? 127 : 8, scan::kBackspace);
    case usage::kTab:
      if (alt) return give(0, 0xA5);
      if (ctrl) return give(0, 0x94);
      return give(shift ? 0 : 9, scan::kTab);
    case usage::kSpace:
      return give(' ', scan::kSpace);
    case usage::kKeypadDivide:
    case usage::kKeypadMultiply:
    case usage::kKeypadMinus:
    case usage::kKeypadPlus: {
      if (ctrl || alt) return WindowAction::kNone;
      static constexpr std::array<KeyEvent, 4> kOperators = {
          {{'/', 0x35}, {'*', 0x37}, {'-', 0x4A}, {'+', 0x4E}}};
      const KeyEvent key = kOperators[static_cast<std::size_t>(usageId - usage::kKeypadDivide)];
      return give(key.character, key.scanCode);
    }
    default:
      break;
  }

  if (usageId >= usage::kF1 && usageId <= usage::kF12) {
    const int n = usageId - usage::kF1;
    const int modifier = alt ? 3 : ctrl ? 2 : shift ? 1 : 0;
    const int code = n < 10 ? std::array{scan::kF1, scan::kShiftF1, scan::kCtrlF1,
                                         scan::kAltF1}[static_cast<std::size_t>(modifier)] +
                                  n
                            : scan::kF11 + 2 * modifier + (n - 10);
    return give(0, static_cast<std::uint8_t>(code));
  }
  for (const auto& key : kGreyKeys) {
    if (key.usageId == usageId) return give(0, alt ? key.alt : ctrl ? key.ctrl : key.plain);
  }
  if (usageId >= usage::kKeypad1 && usageId <= usage::kKeypadPeriod) {
    const KeypadKey& key = kKeypad[static_cast<std::size_t>(usageId - usage::kKeypad1)];
    if (alt) return WindowAction::kNone;
    if (ctrl) return give(0, key.ctrl);
    // Shift turns the keypad the other way, as NumLock does.
    const bool digits = ((modifiers & mod::kNum) != 0) != shift;
    return give(digits ? static_cast<std::uint8_t>(key.digit) : 0, key.scanCode);
  }

  const std::uint8_t scanCode = typingScanCode(usageId);
  if (scanCode == 0) {
    state_ = State::kIdle;  // a key unknown here: any text it types goes through
    return WindowAction::kNone;
  }
  if (leftAlt) {
    const KeyEvent key = altTypingKey(usageId, scanCode);
    return give(key.character, key.scanCode);
  }
  if (ctrl && !altGr) {
    if (auto key = ctrlTypingKey(usageId, scanCode)) give(key->character, key->scanCode);
    return WindowAction::kNone;
  }
  state_ = State::kAwaitingText;
  pendingScanCode_ = scanCode;
  return WindowAction::kNone;
}

void KeyTranslator::text(std::string_view utf8, std::vector<KeyEvent>& out) {
  const State state = state_;
  state_ = State::kIdle;
  if (state == State::kDropText) return;
  bool first = true;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto c = base::decodeUtf8(utf8, pos);
    if (!c) return;
    pos += c->length;
    const auto code = base::cp866Code(c->value);
    if (!code || *code == 0) continue;  // a character the PC cannot type
    const std::uint8_t scanCode =
        first && state == State::kAwaitingText ? pendingScanCode_ : scanCodeOfAscii(*code);
    out.push_back(KeyEvent{*code, scanCode});
    first = false;
  }
}

}  // namespace trenazher::platform
