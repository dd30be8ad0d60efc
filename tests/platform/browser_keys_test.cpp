/*
 * Runs browser keydown events through translateBrowserKey and compares the PC key events and the
 * window action that come out. A browser event carries the physical key, the text or key name and
 * the modifiers; the result pairs a character code with the scan code of the key. The table is run
 * with a new translator for each event, and a second test sends several events through one
 * translator to show that nothing carries over.
 */
#include "platform/web/browser_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/key_event_print.h"

namespace trenazher::platform::web {
namespace {

constexpr BrowserModifiers kNone{};
constexpr BrowserModifiers kShift{.shift = true};
constexpr BrowserModifiers kCtrl{.ctrl = true};
constexpr BrowserModifiers kAlt{.alt = true};
constexpr BrowserModifiers kNumLock{.numLock = true};
// AltGr as Windows reports it: Ctrl and Alt held, and the AltGraph state.
constexpr BrowserModifiers kWindowsAltGr{.ctrl = true, .alt = true, .altGraph = true};

struct BrowserCase {
  const char* name;
  const char* code;
  const char* key;
  BrowserModifiers modifiers;
  // Character code, then scan code. A key without a character has 0 first, as {0, 0x48} for the up
  // arrow; the list is empty where nothing is typed.
  std::vector<KeyEvent> keys;
  WindowAction action = WindowAction::kNone;
};

// On the keypad the key name decides, not the NumLock flag: Numpad2 with "2" and no flag gives the
// digit, with "ArrowDown" and the flag on it gives {0, 0x50}. With Ctrl the physical key decides:
// KeyC gives 3 whether the text is Latin or Cyrillic. Alt changes the scan code of a function key,
// for F1 to 0x68.
const BrowserCase kCases[] = {
    {"RussianLayoutLetterIsCp866WithThePhysicalKey", "KeyF", "а", kNone, {{0xA0, 0x21}}},
    {"RussianCapitalWithShift", "KeyQ", "Й", kShift, {{0x89, 0x10}}},
    {"RussianYoOnTheBackquoteKey", "Backquote", "ё", kNone, {{0xF1, 0x29}}},
    {"LatinLetter", "KeyA", "a", kNone, {{'a', 0x1E}}},
    {"TopRowDigit", "Digit7", "7", kNone, {{'7', 0x08}}},
    {"KeypadDigitWithNumLock", "Numpad1", "1", kNumLock, {{'1', 0x4F}}},
    {"KeypadWithoutNumLockIsEnd", "Numpad1", "End", kNone, {{0, 0x4F}}},
    {"KeypadZeroWithoutNumLockIsIns", "Numpad0", "Insert", kNone, {{0, 0x52}}},
    {"KeypadPointWithNumLockIsThePoint", "NumpadDecimal", ".", kNumLock, {{'.', 0x53}}},
    {"ShiftTurnsTheKeypadToKeys",
     "Numpad8",
     "ArrowUp",
     {.shift = true, .numLock = true},
     {{0, 0x48}}},
    {"KeypadDigitWhereTheSystemReportsNoNumLock", "Numpad2", "2", kNone, {{'2', 0x50}}},
    {"KeypadKeyThoughNumLockIsReportedOn", "Numpad2", "ArrowDown", kNumLock, {{0, 0x50}}},
    {"KeypadEnterIsEnter", "NumpadEnter", "Enter", kNumLock, {{13, 0x1C}}},
    {"ArrowUp", "ArrowUp", "ArrowUp", kNone, {{0, 0x48}}},
    {"PageDown", "PageDown", "PageDown", kNone, {{0, 0x51}}},
    {"Backspace", "Backspace", "Backspace", kNone, {{8, 0x0E}}},
    {"Delete", "Delete", "Delete", kNone, {{0, 0x53}}},
    {"Tab", "Tab", "Tab", kNone, {{9, 0x0F}}},
    {"EscIs27", "Escape", "Escape", kNone, {{27, 0x01}}},
    {"SpaceOnce", "Space", " ", kNone, {{' ', 0x39}}},
    {"CtrlLetterIsItsControlCode", "KeyC", "c", kCtrl, {{3, 0x2E}}},
    {"CtrlLetterInRussianLayoutStillByThePhysicalKey", "KeyC", "с", kCtrl, {{3, 0x2E}}},
    {"F5GoesToTheProgram", "F5", "F5", kNone, {{0, 0x3F}}},
    {"F10", "F10", "F10", kNone, {{0, 0x44}}},
    {"AltF1", "F1", "F1", kAlt, {{0, 0x68}}},
    {"WindowsAltGrTypesTheLayoutsCharacter", "KeyQ", "@", kWindowsAltGr, {{'@', 0x10}}},
    {"DeadKeyTypesNothing", "Quote", "Dead", kNone, {}},
    {"ModifierAloneTypesNothing", "ShiftLeft", "Shift", kShift, {}},
    {"UnknownCodeStillTypesItsCharacter", "", "ж", kNone, {{0xA6, 0}}},
    {"AltEnterIsFullScreen", "Enter", "Enter", kAlt, {}, WindowAction::kToggleFullscreen},
    {"PrintScreenSavesTheScreen",
     "PrintScreen",
     "PrintScreen",
     kNone,
     {},
     WindowAction::kSaveScreen},
};

TEST(BrowserKeys, KeydownEventsAsThePcKeyboardDeliversThem) {
  for (const BrowserCase& c : kCases) {
    SCOPED_TRACE(c.name);
    KeyTranslator translator;
    std::vector<KeyEvent> keys;
    const WindowAction action =
        translateBrowserKey(translator, {c.code, c.key, c.modifiers, false}, keys);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(action, c.action);
  }
}

TEST(BrowserKeys, EachKeydownStandsAlone) {
  // A dead key must not leave the translator waiting for the next event's text.
  KeyTranslator translator;
  // Collects over all three calls: translateBrowserKey appends, so the event of the arrow is still
  // there after the é that adds none.
  std::vector<KeyEvent> keys;
  translateBrowserKey(translator, {"Quote", "Dead", kNone, false}, keys);
  translateBrowserKey(translator, {"ArrowDown", "ArrowDown", kNone, false}, keys);
  translateBrowserKey(translator, {"KeyE", "é", kNone, false}, keys);
  EXPECT_EQ(keys, (std::vector<KeyEvent>{{0, 0x50}}));  // é has no CP866 code
}

TEST(BrowserKeys, CodesByName) {
  const struct {
    const char* code;
    int usage;
  } cases[] = {{"KeyA", usage::kA},
               {"KeyZ", usage::kZ},
               {"Digit1", usage::k1},
               {"Digit0", usage::k0},
               {"Numpad0", usage::kKeypad0},
               {"F1", usage::kF1},
               {"F12", usage::kF12},
               {"F13", 0},
               {"F01", 0},
               {"Key", 0},
               {"Keya", 0},
               {"NumpadDecimal", usage::kKeypadPeriod},
               {"", 0}};
  // 0 means no such key. Names must match exactly: F13 is past the last function key, F01 has a
  // leading zero, and Keya has a small letter.
  for (const auto& c : cases) EXPECT_EQ(usageOfCode(c.code), c.usage) << c.code;
}

}  // namespace
}  // namespace trenazher::platform::web
