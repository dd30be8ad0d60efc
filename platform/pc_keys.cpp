/*
 * Turns a typed key name such as "ctrl-left" into the character and scan code pair that a BIOS
 * would report. keyEventFromName strips one modifier prefix, replaces a second spelling by the
 * known one, then tries the named keys, the function keys and finally a single character, whose
 * key scanCodeOfAscii finds. The modifier is applied last, to the event of the bare key, by
 * applyModifier or functionKey. The tables are constants and nothing is kept between calls.
 */
#include "platform/pc_keys.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "base/cp866.h"

namespace trenazher::platform {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t character;
  std::uint8_t scanCode;
};

// Names must be in lower case here, because the search compares them with a lowered key. Character
// 0 marks a key that delivers a scan code alone.
constexpr std::array<NamedKey, 15> kNamedKeys = {{
    {"enter", 13, scan::kEnter},
    {"esc", 27, scan::kEsc},
    {"up", 0, scan::kUp},
    {"down", 0, scan::kDown},
    {"left", 0, scan::kLeft},
    {"right", 0, scan::kRight},
    {"home", 0, scan::kHome},
    {"end", 0, scan::kEnd},
    {"pgup", 0, scan::kPgUp},
    {"pgdn", 0, scan::kPgDn},
    {"ins", 0, scan::kIns},
    {"del", 0, scan::kDel},
    {"backspace", 8, scan::kBackspace},
    {"tab", 9, scan::kTab},
    {"space", 32, scan::kSpace},
}};

// Other names people type for the same keys.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kOtherNames = {{
    {"escape", "esc"},
    {"return", "enter"},
    {"pageup", "pgup"},
    {"pagedown", "pgdn"},
    {"insert", "ins"},
    {"delete", "del"},
}};

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters for UTF-8 bytes: a negative char is not a valid argument of
  // std::tolower.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  // The size must exceed the prefix, so "ctrl-" alone has no modifier, while "ctrl--" is Ctrl with
  // the minus key. The prefix itself has to be given in lower case.
  return text.size() > prefix.size() && lower(text.substr(0, prefix.size())) == prefix;
}

enum class Modifier { kNone, kShift, kCtrl, kAlt };

// Takes n from 1 to 12; the caller checks the range. F1 to F10 have consecutive codes in each
// modifier's block, so Ctrl-F3 is 0x5E + 2 = 0x60. F11 and F12 lie outside those blocks and are
// answered without a modifier only.
std::optional<KeyEvent> functionKey(int n, Modifier modifier) {
  if (n == 11 || n == 12) {
    if (modifier != Modifier::kNone) return std::nullopt;
    return KeyEvent{0, n == 11 ? scan::kF11 : scan::kF12};
  }
  auto offset = static_cast<std::uint8_t>(n - 1);
  switch (modifier) {
    case Modifier::kNone:
      return KeyEvent{0, static_cast<std::uint8_t>(scan::kF1 + offset)};
    case Modifier::kShift:
      return KeyEvent{0, static_cast<std::uint8_t>(scan::kShiftF1 + offset)};
    case Modifier::kCtrl:
      return KeyEvent{0, static_cast<std::uint8_t>(scan::kCtrlF1 + offset)};
    case Modifier::kAlt:
      return KeyEvent{0, static_cast<std::uint8_t>(scan::kAltF1 + offset)};
  }
  return std::nullopt;
}

std::optional<KeyEvent> applyModifier(KeyEvent key, Modifier modifier) {
  switch (modifier) {
    case Modifier::kNone:
      return key;
    case Modifier::kShift:
      // Shift-Tab is told from Tab by its character, 0 instead of 9; the scan code stays the same.
      if (key.scanCode == scan::kTab) return KeyEvent{0, scan::kTab};
      // Shift changes letters alone: shift-a gives A, but shift-1 stays 1.
      if (std::isalpha(key.character)) {
        key.character = static_cast<std::uint8_t>(std::toupper(key.character));
      }
      return key;
    case Modifier::kCtrl:
      switch (key.scanCode) {
        case scan::kLeft:
          return KeyEvent{0, scan::kCtrlLeft};
        case scan::kRight:
          return KeyEvent{0, scan::kCtrlRight};
        case scan::kHome:
          return KeyEvent{0, scan::kCtrlHome};
        case scan::kEnd:
          return KeyEvent{0, scan::kCtrlEnd};
        case scan::kPgUp:
          return KeyEvent{0, scan::kCtrlPgUp};
        case scan::kPgDn:
          return KeyEvent{0, scan::kCtrlPgDn};
        case scan::kEnter:
          return KeyEvent{10, scan::kEnter};
        case scan::kBackspace:
          return KeyEvent{127, scan::kBackspace};
        default:
          break;
      }
      if (std::isalpha(key.character)) {
        // The low five bits number the letter in either case: c (0x63) and C (0x43) both give 3.
        return KeyEvent{static_cast<std::uint8_t>(key.character & 0x1F), key.scanCode};
      }
      return key;
    case Modifier::kAlt:
      if (key.character >= '1' && key.character <= '9') {
        // Alt with a digit has codes of its own, from 0x78 for 1 to 0x80 for 9, with 0 following
        // at 0x81.
        return KeyEvent{0, static_cast<std::uint8_t>(0x78 + (key.character - '1'))};
      }
      if (key.character == '0') return KeyEvent{0, 0x81};
      // Other ASCII keys lose their character under Alt and keep the scan code, so alt-a is 0 with
      // 0x1E. Keys without a character, and those from 128 up, pass unchanged.
      if (key.scanCode != 0 && key.character != 0 && key.character < 128) {
        return KeyEvent{0, key.scanCode};
      }
      return key;
  }
  return key;
}

}  // namespace

std::uint8_t scanCodeOfAscii(std::uint8_t c) {
  static constexpr std::string_view kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                               "\\zxcvbnm,./"};
  static constexpr std::string_view kShiftedRows[] = {"!@#$%^&*()_+", "QWERTYUIOP{}",
                                                      "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  // Scan codes run on along a row, so the position in the row is added to its start: w is 0x10 + 1
  // = 0x11. The last row begins with the backslash, which puts z at 0x2C.
  static constexpr std::uint8_t kRowStart[] = {0x02, 0x10, 0x1E, 0x2B};
  if (c == 13) return scan::kEnter;
  if (c == 27) return scan::kEsc;
  if (c == 8) return scan::kBackspace;
  if (c == 9) return scan::kTab;
  if (c == ' ') return scan::kSpace;
  // A control character belongs to its letter's key: 3 becomes c, scan code 0x2E. Backspace, Tab
  // and Enter (8, 9, 13) fall in this range too, so they must be tested before it.
  if (c >= 1 && c <= 26) return scanCodeOfAscii(static_cast<std::uint8_t>('a' + c - 1));
  for (int row = 0; row < 4; ++row) {
    for (const auto& keys : {kRows[row], kShiftedRows[row]}) {
      auto pos = keys.find(static_cast<char>(c));
      if (pos != std::string_view::npos) return static_cast<std::uint8_t>(kRowStart[row] + pos);
    }
  }
  return 0;
}

std::optional<KeyEvent> keyEventFromName(std::string_view name) {
  Modifier modifier = Modifier::kNone;
  if (startsWith(name, "shift-")) {
    modifier = Modifier::kShift;
    name.remove_prefix(6);
  } else if (startsWith(name, "ctrl-")) {
    modifier = Modifier::kCtrl;
    name.remove_prefix(5);
  } else if (startsWith(name, "alt-")) {
    modifier = Modifier::kAlt;
    name.remove_prefix(4);
  }
  // The lowered copy serves the name searches; `name` keeps its case for the single character
  // below, so A and a stay different.
  std::string key = lower(name);
  for (const auto& [other, known] : kOtherNames) {
    if (key == other) key = known;
  }
  for (const auto& named : kNamedKeys) {
    if (key == named.name) return applyModifier({named.character, named.scanCode}, modifier);
  }
  // A lone f is too short for this branch and counts as a character.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'f') {
    int n = 0;
    for (std::size_t i = 1; i < key.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(key[i]))) return std::nullopt;
      n = n * 10 + (key[i] - '0');
    }
    if (n >= 1 && n <= 12) return functionKey(n, modifier);
    return std::nullopt;
  }
  auto converted = base::utf8ToCp866(name);
  // Exactly one CP866 byte is a key; a longer rest, such as the "shift-a" left from
  // "ctrl-shift-a", is refused.
  if (!converted || converted->size() != 1) return std::nullopt;
  auto c = static_cast<std::uint8_t>((*converted)[0]);
  return applyModifier({c, scanCodeOfAscii(c)}, modifier);
}

std::string keyNameList() {
  // Written out by hand, so a name added to the tables above has to be added here as well.
  return "Enter (Return), Esc (Escape), Up, Down, Left, Right, Home, End, PgUp (PageUp), "
         "PgDn (PageDown), Ins (Insert), Del (Delete), Backspace, Tab, Space, F1 to F12, "
         "one character, each also with Shift-, Ctrl- or Alt-";
}

}  // namespace trenazher::platform
