/*
 * Feeds scripted keyboard input to a KeyTranslator and compares the character and scan code pairs
 * it appends, plus the window action it returns. A press and its text arrive as separate calls, so
 * the translator has to carry the press over until the text comes or the batch ends. Each table
 * row is one such script, replayed on a fresh translator by the single test at the end.
 */
#include <SDL_keycode.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/key_translator.h"
#include "testing/key_event_print.h"

namespace trenazher::platform {
namespace {

// What SDL hands over, in order: a key press, the text that follows it, the end of a batch.
struct Press {
  SDL_Scancode scancode;
  // KMOD bits joined with OR. The side matters for Alt: left Alt with B gives char 0 and the scan
  // code, while right Alt with Q lets the text "@" through.
  int modifiers = 0;
  // A repeated Down gives its key again, but a repeated Alt+Enter gives no action, so holding it
  // does not flip the window back and forth.
  bool repeat = false;
};
struct Text {
  // May hold a character of several bytes, such as "ф", which has to come out as the single CP866
  // byte 0xE4.
  std::string utf8;
};
// Marks that no more text will follow the presses so far, as after a dead key, which then yields
// no key at all.
struct EndOfBatch {};
using Input = std::variant<Press, Text, EndOfBatch>;

struct KeyCase {
  const char* name;
  std::vector<Input> inputs;
  // Each pair is the character, then the scan code; an empty list means the program must receive
  // nothing.
  std::vector<KeyEvent> keys;
  WindowAction action = WindowAction::kNone;  // the last window action, if any
};

// kNum is the state of the lock and not a held key, so it can be joined with kLShift to test Shift
// reversing the keypad.
constexpr int kLShift = KMOD_LSHIFT, kLCtrl = KMOD_LCTRL, kLAlt = KMOD_LALT, kRAlt = KMOD_RALT,
              kNum = KMOD_NUM;

// Ctrl with a letter gives its place in the alphabet: A is 1, Z is 26. F1 to F10 take ten codes in
// a row from a start set by the modifier: plain F1 is 0x3B and F10 0x44, Alt+F1 is 0x68 and
// Alt+F10 0x71; F11 and F12 lie outside these runs. Text without a press takes the scan code of
// the key for that character, so "x" gets 0x2D as Ctrl+X does. The keypad point gives '.' even
// when the layout's text is ",".
const KeyCase kCases[] = {
    // Typing keys: the character from the text, the scan code from the physical key.
    {"LatinLetter", {Press{SDL_SCANCODE_A}, Text{"a"}}, {{'a', 0x1E}}},
    {"CyrillicLetterIsCp866WithThePhysicalKeysScanCode",
     {Press{SDL_SCANCODE_F}, Text{"а"}},
     {{0xA0, 0x21}}},
    {"CapitalCyrillic", {Press{SDL_SCANCODE_Q, kLShift}, Text{"Й"}}, {{0x89, 0x10}}},
    {"CyrillicYoOnTheGraveKey", {Press{SDL_SCANCODE_GRAVE}, Text{"ё"}}, {{0xF1, 0x29}}},
    {"NumeroSignOnShiftThree", {Press{SDL_SCANCODE_3, kLShift}, Text{"№"}}, {{0xFC, 0x04}}},
    {"TwoPressesInOneBatchKeepTheirOwnScanCodes",
     {Press{SDL_SCANCODE_A}, Text{"ф"}, Press{SDL_SCANCODE_S}, Text{"ы"}},
     {{0xE4, 0x1E}, {0xEB, 0x1F}}},
    {"AltGrTypesTheLayoutsCharacter", {Press{SDL_SCANCODE_Q, kRAlt}, Text{"@"}}, {{'@', 0x10}}},
    {"DeadKeyTypesNothing", {Press{SDL_SCANCODE_APOSTROPHE}, EndOfBatch{}}, {}},
    {"TextWithoutAPressStillTypes", {Text{"x"}}, {{'x', 0x2D}}},
    {"CharacterWithoutCp866FormIsDropped", {Press{SDL_SCANCODE_E}, Text{"€"}}, {}},

    // Control characters and the keys SDL sends no text for.
    {"CtrlA", {Press{SDL_SCANCODE_A, kLCtrl}}, {{1, 0x1E}}},
    {"CtrlZ", {Press{SDL_SCANCODE_Z, kLCtrl}}, {{26, 0x2C}}},
    {"CtrlXEvenIfTextFollows", {Press{SDL_SCANCODE_X, kLCtrl}, Text{"x"}}, {{24, 0x2D}}},
    {"Enter", {Press{SDL_SCANCODE_RETURN}}, {{13, 0x1C}}},
    {"KeypadEnterIsEnter", {Press{SDL_SCANCODE_KP_ENTER, kNum}}, {{13, 0x1C}}},
    {"Esc", {Press{SDL_SCANCODE_ESCAPE}}, {{27, 0x01}}},
    {"Backspace", {Press{SDL_SCANCODE_BACKSPACE}}, {{8, 0x0E}}},
    {"Tab", {Press{SDL_SCANCODE_TAB}}, {{9, 0x0F}}},
    {"SpaceOnceThoughTextFollows", {Press{SDL_SCANCODE_SPACE}, Text{" "}}, {{' ', 0x39}}},

    // Keys without a character: char 0 and the BIOS scan code.
    {"Up", {Press{SDL_SCANCODE_UP}}, {{0, 0x48}}},
    {"Down", {Press{SDL_SCANCODE_DOWN}}, {{0, 0x50}}},
    {"ShiftDownIsDown", {Press{SDL_SCANCODE_DOWN, kLShift}}, {{0, 0x50}}},
    {"End", {Press{SDL_SCANCODE_END}}, {{0, 0x4F}}},
    {"F1", {Press{SDL_SCANCODE_F1}}, {{0, 0x3B}}},
    {"F10", {Press{SDL_SCANCODE_F10}}, {{0, 0x44}}},
    {"ShiftF1", {Press{SDL_SCANCODE_F1, kLShift}}, {{0, 0x54}}},
    {"CtrlF1", {Press{SDL_SCANCODE_F1, kLCtrl}}, {{0, 0x5E}}},
    {"AltF1", {Press{SDL_SCANCODE_F1, kLAlt}}, {{0, 0x68}}},
    {"AltF10", {Press{SDL_SCANCODE_F10, kLAlt}}, {{0, 0x71}}},
    {"F11", {Press{SDL_SCANCODE_F11}}, {{0, 0x85}}},
    {"CtrlF12", {Press{SDL_SCANCODE_F12, kLCtrl}}, {{0, 0x8A}}},
    {"CtrlLeft", {Press{SDL_SCANCODE_LEFT, kLCtrl}}, {{0, 0x73}}},
    {"CtrlRight", {Press{SDL_SCANCODE_RIGHT, kLCtrl}}, {{0, 0x74}}},
    {"CtrlHome", {Press{SDL_SCANCODE_HOME, kLCtrl}}, {{0, 0x77}}},
    {"CtrlEnd", {Press{SDL_SCANCODE_END, kLCtrl}}, {{0, 0x75}}},
    {"CtrlPgUp", {Press{SDL_SCANCODE_PAGEUP, kLCtrl}}, {{0, 0x84}}},
    {"CtrlPgDn", {Press{SDL_SCANCODE_PAGEDOWN, kLCtrl}}, {{0, 0x76}}},
    {"AltLetterIsItsScanCodeAndTheTextIsDropped",
     {Press{SDL_SCANCODE_B, kLAlt}, Text{"b"}},
     {{0, 0x30}}},
    {"AltDigitHasItsOwnCode", {Press{SDL_SCANCODE_1, kLAlt}}, {{0, 0x78}}},

    // The keypad follows NumLock; Shift turns it the other way.
    {"KeypadDigitWithNumLockOnce", {Press{SDL_SCANCODE_KP_7, kNum}, Text{"7"}}, {{'7', 0x47}}},
    {"KeypadPointWithNumLock", {Press{SDL_SCANCODE_KP_PERIOD, kNum}, Text{","}}, {{'.', 0x53}}},
    {"KeypadHomeWithoutNumLock", {Press{SDL_SCANCODE_KP_7}}, {{0, 0x47}}},
    {"KeypadDownWithoutNumLock", {Press{SDL_SCANCODE_KP_2}}, {{0, 0x50}}},
    {"KeypadInsWithoutNumLock", {Press{SDL_SCANCODE_KP_0}}, {{0, 0x52}}},
    {"KeypadDelWithoutNumLock", {Press{SDL_SCANCODE_KP_PERIOD}}, {{0, 0x53}}},
    {"ShiftKeypadWithNumLockIsTheArrow", {Press{SDL_SCANCODE_KP_8, kNum | kLShift}}, {{0, 0x48}}},
    {"KeypadPlus", {Press{SDL_SCANCODE_KP_PLUS}, Text{"+"}}, {{'+', 0x4E}}},

    // Held keys repeat; keys that belong to the window or the desktop give the program nothing.
    {"HeldKeyRepeats",
     {Press{SDL_SCANCODE_DOWN}, Press{SDL_SCANCODE_DOWN, 0, true}},
     {{0, 0x50}, {0, 0x50}}},
    {"AltEnterTogglesFullscreen",
     {Press{SDL_SCANCODE_RETURN, kLAlt}},
     {},
     WindowAction::kToggleFullscreen},
    {"HeldAltEnterTogglesOnce", {Press{SDL_SCANCODE_RETURN, kLAlt, true}}, {}},
    {"PrintScreenSavesTheScreen", {Press{SDL_SCANCODE_PRINTSCREEN}}, {}, WindowAction::kSaveScreen},
    {"ShiftAloneGivesNothing", {Press{SDL_SCANCODE_LSHIFT, kLShift}}, {}},
    {"ShiftPressedBeforeItsLetterKeepsTheText",
     {Press{SDL_SCANCODE_LSHIFT, kLShift}, Press{SDL_SCANCODE_A, kLShift}, Text{"A"}},
     {{'A', 0x1E}}},
    {"SuperCombinationsBelongToTheDesktop", {Press{SDL_SCANCODE_A, KMOD_LGUI}, Text{"a"}}, {}},
};

TEST(SdlKeys, KeyPressesAsThePcKeyboardDeliversThem) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new translator for each row keeps a press still waiting for text from pairing with the
    // next row's text.
    KeyTranslator translator;
    std::vector<KeyEvent> keys;
    WindowAction action = WindowAction::kNone;
    for (const auto& input : c.inputs) {
      if (const auto* press = std::get_if<Press>(&input)) {
        const auto a = translator.keyDown(press->scancode, press->modifiers, press->repeat, keys);
        // Keeps the last real action; a later press that returns kNone must not wipe it out.
        if (a != WindowAction::kNone) action = a;
      } else if (const auto* text = std::get_if<Text>(&input)) {
        // The text carries no modifiers or key, so whether to drop it, as after Alt+B, depends on
        // the press before it.
        translator.text(text->utf8, keys);
      } else {
        translator.endOfBatch();
      }
    }
    // Closes rows whose last press had no text. It is given no key list, so it cannot add to the
    // result.
    translator.endOfBatch();
    // The whole list is compared, so a key delivered twice, once for the press and once for its
    // text, fails the row. EXPECT lets the remaining rows run.
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(action, c.action);
  }
}

}  // namespace
}  // namespace trenazher::platform
