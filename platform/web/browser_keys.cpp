/*
 * Turns one browser keydown event into calls on the translator that the window's keys go through.
 * translateBrowserKey finds the physical key with usageOfCode, settles NumLock for keypad keys,
 * packs the modifiers with modifierBits and then drives the translator. The lookup first tries the
 * code families whose usage can be computed from a base value and falls back to a search of
 * kCodes. No state is kept here between events.
 */
#include "platform/web/browser_keys.h"

#include <array>
#include <utility>

namespace trenazher::platform::web {
namespace {

struct NamedCode {
  std::string_view code;
  int usage;
};

// The codes that are not a letter, a top-row digit, a function key or a keypad digit.
constexpr std::array<NamedCode, 49> kCodes = {{
    {"Enter", usage::kReturn},
    {"Escape", usage::kEscape},
    {"Backspace", usage::kBackspace},
    {"Tab", usage::kTab},
    {"Space", usage::kSpace},
    {"Minus", usage::kMinus},
    {"Equal", usage::kEquals},
    {"BracketLeft", usage::kLeftBracket},
    {"BracketRight", usage::kRightBracket},
    {"Backslash", usage::kBackslash},
    {"Semicolon", usage::kSemicolon},
    {"Quote", usage::kApostrophe},
    {"Backquote", usage::kGrave},
    {"Comma", usage::kComma},
    {"Period", usage::kPeriod},
    {"Slash", usage::kSlash},
    {"CapsLock", usage::kCapsLock},
    {"PrintScreen", usage::kPrintScreen},
    {"ScrollLock", usage::kScrollLock},
    {"Pause", usage::kPause},
    {"Insert", usage::kInsert},
    {"Home", usage::kHome},
    {"PageUp", usage::kPageUp},
    {"Delete", usage::kDelete},
    {"End", usage::kEnd},
    {"PageDown", usage::kPageDown},
    {"ArrowRight", usage::kRight},
    {"ArrowLeft", usage::kLeft},
    {"ArrowDown", usage::kDown},
    {"ArrowUp", usage::kUp},
    {"NumLock", usage::kNumLock},
    {"NumpadDivide", usage::kKeypadDivide},
    {"NumpadMultiply", usage::kKeypadMultiply},
    {"NumpadSubtract", usage::kKeypadMinus},
    {"NumpadAdd", usage::kKeypadPlus},
    {"NumpadEnter", usage::kKeypadEnter},
    {"NumpadDecimal", usage::kKeypadPeriod},
    {"IntlBackslash", usage::kNonUsBackslash},
    {"ContextMenu", usage::kApplication},
    {"ControlLeft", usage::kLeftCtrl},
    {"ShiftLeft", usage::kLeftCtrl + 1},
    {"AltLeft", usage::kLeftCtrl + 2},
    {"MetaLeft", usage::kLeftCtrl + 3},
    {"OSLeft", usage::kLeftCtrl + 3},
    {"ControlRight", usage::kLeftCtrl + 4},
    {"ShiftRight", usage::kLeftCtrl + 5},
    {"AltRight", usage::kLeftCtrl + 6},
    {"MetaRight", usage::kRightGui},
    {"OSRight", usage::kRightGui},
}};

// "PREFIX" followed by one character from `first` to `last`: its offset, or -1.
int suffixOffset(std::string_view code, std::string_view prefix, char first, char last) {
  // The length test makes sure that exactly one character follows the prefix: "KeyC" with 'A' to
  // 'Z' gives 2, while "Key" and "Digit12" give -1.
  if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return -1;
  const char c = code.back();
  return c >= first && c <= last ? c - first : -1;
}

int functionKeyUsage(std::string_view code) {
  // At most two characters may follow the 'F', which also keeps n below 100.
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
  int n = 0;
  for (char c : code.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  // "F12" gives kF1 + 11, as the HID usages of F1 to F12 are consecutive. "F0", "F13" and "F05"
  // give 0.
  return n >= 1 && n <= 12 && code[1] != '0' ? usage::kF1 + n - 1 : 0;
}

}  // namespace

int usageOfCode(std::string_view code) {
  if (int n = suffixOffset(code, "Key", 'A', 'Z'); n >= 0) return usage::kA + n;
  // Zero is tested apart because HID places it after 9, not before 1: "Digit3" is k1 + 2. The
  // keypad digits are ordered the same way.
  if (int n = suffixOffset(code, "Digit", '1', '9'); n >= 0) return usage::k1 + n;
  if (code == "Digit0") return usage::k0;
  if (int n = suffixOffset(code, "Numpad", '1', '9'); n >= 0) return usage::kKeypad1 + n;
  if (code == "Numpad0") return usage::kKeypad0;
  if (int f = functionKeyUsage(code); f != 0) return f;
  for (const auto& named : kCodes) {
    if (named.code == code) return named.usage;
  }
  return 0;
}

int modifierBits(const BrowserModifiers& m) {
  int bits = 0;
  if (m.shift) bits |= mod::kLeftShift;
  if (m.altGraph) {
    bits |= mod::kRightAlt;
  } else {
    if (m.ctrl) bits |= mod::kLeftCtrl;
    if (m.alt) bits |= mod::kLeftAlt;
  }
  if (m.meta) bits |= mod::kLeftGui;
  if (m.numLock) bits |= mod::kNum;
  return bits;
}

WindowAction translateBrowserKey(KeyTranslator& translator, const BrowserKey& key,
                                 std::vector<KeyEvent>& out) {
  // This local does not hide the namespace of the same name: a name before `::` is looked up
  // without regard to variables.
  const int usage = usageOfCode(key.code);
  BrowserModifiers modifiers = key.modifiers;
  // In HID order this range holds keypad 1 to 9, 0 and the period, the keys whose meaning NumLock
  // changes. An "Unidentified" key tells nothing, so the reported state stays.
  if (usage >= usage::kKeypad1 && usage <= usage::kKeypadPeriod && key.key != "Unidentified") {
    // A keypad key says by its `key` whether it typed a digit ("7") or moved ("Home"): that is
    // NumLock as the system applied it, with Shift, where some systems report no NumLock state.
    const bool digit = key.key.size() == 1;
    // Shift reverses NumLock here: "7" without Shift and "Home" with Shift both give true, "Home"
    // without Shift gives false.
    modifiers.numLock = digit != modifiers.shift;
  }
  // A code with usage 0 is passed on as well, so the character of an unlisted key can still reach
  // the translator as text below.
  const WindowAction action = translator.keyDown(usage, modifierBits(modifiers), key.repeat, out);
  // `key` is the character typed when it is one character; longer values name keys ("Enter",
  // "Shift", "Dead", "Unidentified").
  const auto lead = key.key.empty() ? 0 : static_cast<unsigned char>(key.key[0]);
  // The first UTF-8 byte tells how long its character is. "ф" starts with 0xD1, so 2 is expected
  // and 2 bytes are there: text. "Enter" expects 1 but has 5: a name.
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (!key.key.empty() && key.key.size() == length) translator.text(key.key, out);
  translator.endOfBatch();
  return action;
}

}  // namespace trenazher::platform::web
