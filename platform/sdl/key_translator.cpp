#include "platform/sdl/key_translator.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <array>

#include "platform/cp866.h"
#include "platform/pc_keys.h"

namespace trenazher::platform::sdl {
namespace {

// The BIOS codes of a key without a character: plain (Shift gives the same), with Ctrl, with Alt.
struct NonCharacterKey {
  int scancode;
  std::uint8_t plain, ctrl, alt;
};

constexpr std::array<NonCharacterKey, 10> kGreyKeys = {{
    {SDL_SCANCODE_INSERT, scan::kIns, 0x92, 0xA2},
    {SDL_SCANCODE_HOME, scan::kHome, scan::kCtrlHome, 0x97},
    {SDL_SCANCODE_PAGEUP, scan::kPgUp, scan::kCtrlPgUp, 0x99},
    {SDL_SCANCODE_DELETE, scan::kDel, 0x93, 0xA3},
    {SDL_SCANCODE_END, scan::kEnd, scan::kCtrlEnd, 0x9F},
    {SDL_SCANCODE_PAGEDOWN, scan::kPgDn, scan::kCtrlPgDn, 0xA1},
    {SDL_SCANCODE_RIGHT, scan::kRight, scan::kCtrlRight, 0x9D},
    {SDL_SCANCODE_LEFT, scan::kLeft, scan::kCtrlLeft, 0x9B},
    {SDL_SCANCODE_DOWN, scan::kDown, 0x91, 0xA0},
    {SDL_SCANCODE_UP, scan::kUp, 0x8D, 0x98},
}};

// Keypad 1..9, 0 and the point (SDL's order): the digit, and the key it is with NumLock off.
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

// The typing keys from SDL_SCANCODE_A (4) to SDL_SCANCODE_SLASH (56): their PC scan codes, 0 for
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

std::uint8_t typingScanCode(int scancode) {
  if (scancode == SDL_SCANCODE_NONUSBACKSLASH) return 0x56;
  if (scancode < SDL_SCANCODE_A || scancode > SDL_SCANCODE_SLASH) return 0;
  return kTypingKeys[static_cast<std::size_t>(scancode - SDL_SCANCODE_A)];
}

bool isLetter(int scancode) {
  return scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
}
bool isDigit(int scancode) {
  return scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0;
}

// Keys that change nothing by themselves.
bool isModifierOrLock(int scancode) {
  switch (scancode) {
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_PAUSE:
    case SDL_SCANCODE_APPLICATION:
    case SDL_SCANCODE_MODE:
      return true;
    default:
      return scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI;
  }
}

// The key as Ctrl + a typing key gives it; empty for those that give nothing.
std::optional<KeyEvent> ctrlTypingKey(int scancode, std::uint8_t scanCode) {
  if (isLetter(scancode)) {
    return KeyEvent{static_cast<std::uint8_t>(scancode - SDL_SCANCODE_A + 1), scanCode};
  }
  switch (scancode) {
    case SDL_SCANCODE_LEFTBRACKET:
      return KeyEvent{27, scanCode};
    case SDL_SCANCODE_BACKSLASH:
      return KeyEvent{28, scanCode};
    case SDL_SCANCODE_RIGHTBRACKET:
      return KeyEvent{29, scanCode};
    case SDL_SCANCODE_6:
      return KeyEvent{30, scanCode};
    case SDL_SCANCODE_MINUS:
      return KeyEvent{31, scanCode};
    case SDL_SCANCODE_2:
      return KeyEvent{0, scanCode};
    default:
      return std::nullopt;
  }
}

KeyEvent altTypingKey(int scancode, std::uint8_t scanCode) {
  // Alt with the top row gives codes of its own: 1..9, 0, -, = are 0x78..0x83.
  if (isDigit(scancode)) return {0, static_cast<std::uint8_t>(0x78 + (scancode - SDL_SCANCODE_1))};
  if (scancode == SDL_SCANCODE_MINUS) return {0, 0x82};
  if (scancode == SDL_SCANCODE_EQUALS) return {0, 0x83};
  return {0, scanCode};
}

std::optional<char32_t> nextUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  int extra = 0;
  char32_t c = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (; extra > 0; --extra) {
    if (pos >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[pos]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
    ++pos;
  }
  return c;
}

}  // namespace

WindowAction KeyTranslator::keyDown(int scancode, int modifiers, bool repeat,
                                    std::vector<KeyEvent>& out) {
  if (isModifierOrLock(scancode)) return WindowAction::kNone;
  // Whatever follows a key answered here is not typed text; a key that types clears this below.
  state_ = State::kDropText;
  if (modifiers & KMOD_GUI) return WindowAction::kNone;  // the desktop's shortcuts

  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  // Right Alt is AltGr on most layouts: with a typing key it selects a character, so only the
  // left one makes an Alt combination there.
  const bool leftAlt = (modifiers & KMOD_LALT) != 0;
  const bool altGr = (modifiers & (KMOD_RALT | KMOD_MODE)) != 0;
  auto give = [&out](std::uint8_t character, std::uint8_t scanCode) {
    out.push_back(KeyEvent{character, scanCode});
    return WindowAction::kNone;
  };

  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      if (alt) return repeat ? WindowAction::kNone : WindowAction::kToggleFullscreen;
      return give(ctrl ? 10 : 13, scan::kEnter);
    case SDL_SCANCODE_PRINTSCREEN:
      return repeat ? WindowAction::kNone : WindowAction::kSaveScreen;
    case SDL_SCANCODE_ESCAPE:
      return give(alt ? 0 : 27, scan::kEsc);
    case SDL_SCANCODE_BACKSPACE:
      return give(alt ? 0 : ctrl ? 127 : 8, scan::kBackspace);
    case SDL_SCANCODE_TAB:
      if (alt) return give(0, 0xA5);
      if (ctrl) return give(0, 0x94);
      return give(shift ? 0 : 9, scan::kTab);
    case SDL_SCANCODE_SPACE:
      return give(' ', scan::kSpace);
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_KP_MULTIPLY:
    case SDL_SCANCODE_KP_MINUS:
    case SDL_SCANCODE_KP_PLUS: {
      if (ctrl || alt) return WindowAction::kNone;
      static constexpr std::array<KeyEvent, 4> kOperators = {
          {{'/', 0x35}, {'*', 0x37}, {'-', 0x4A}, {'+', 0x4E}}};
      const KeyEvent key = kOperators[static_cast<std::size_t>(scancode - SDL_SCANCODE_KP_DIVIDE)];
      return give(key.character, key.scanCode);
    }
    default:
      break;
  }

  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    const int n = scancode - SDL_SCANCODE_F1;
    const int modifier = alt ? 3 : ctrl ? 2 : shift ? 1 : 0;
    const int code = n < 10 ? std::array{scan::kF1, scan::kShiftF1, scan::kCtrlF1,
                                         scan::kAltF1}[static_cast<std::size_t>(modifier)] +
                                  n
                            : scan::kF11 + 2 * modifier + (n - 10);
    return give(0, static_cast<std::uint8_t>(code));
  }
  for (const auto& key : kGreyKeys) {
    if (key.scancode == scancode) return give(0, alt ? key.alt : ctrl ? key.ctrl : key.plain);
  }
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD) {
    const KeypadKey& key = kKeypad[static_cast<std::size_t>(scancode - SDL_SCANCODE_KP_1)];
    if (alt) return WindowAction::kNone;
    if (ctrl) return give(0, key.ctrl);
    // Shift turns the keypad the other way, as NumLock does.
    const bool digits = ((modifiers & KMOD_NUM) != 0) != shift;
    return give(digits ? static_cast<std::uint8_t>(key.digit) : 0, key.scanCode);
  }

  const std::uint8_t scanCode = typingScanCode(scancode);
  if (scanCode == 0) {
    state_ = State::kIdle;  // a key unknown here: any text it types goes through
    return WindowAction::kNone;
  }
  if (leftAlt) {
    const KeyEvent key = altTypingKey(scancode, scanCode);
    return give(key.character, key.scanCode);
  }
  if (ctrl && !altGr) {
    if (auto key = ctrlTypingKey(scancode, scanCode)) give(key->character, key->scanCode);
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
    const auto c = nextUtf8(utf8, pos);
    if (!c) return;
    const auto code = cp866Code(*c);
    if (!code || *code == 0) continue;  // a character the PC cannot type
    const std::uint8_t scanCode =
        first && state == State::kAwaitingText ? pendingScanCode_ : scanCodeOfAscii(*code);
    out.push_back(KeyEvent{*code, scanCode});
    first = false;
  }
}

}  // namespace trenazher::platform::sdl
