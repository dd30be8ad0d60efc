#pragma once
// The key codes that INKEY and LASTKEY give: a key's character code (Enter 13, Esc 27, ...),
// else these codes of the keys without a character, else 256 + its scan code. The number entry
// ends with one of Enter, Up, Down and Esc and leaves it as the last key code.

namespace trenazher::graphics::key_code {
inline constexpr int kNone = 0;  // no key came in time
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kUp = 5;
inline constexpr int kDown = 24;
inline constexpr int kLeft = 19;
inline constexpr int kRight = 4;
inline constexpr int kHome = 1;
inline constexpr int kEnd = 6;
inline constexpr int kPgUp = 18;
inline constexpr int kPgDn = 3;
inline constexpr int kIns = 22;
inline constexpr int kDel = 7;
inline constexpr int kCtrlLeft = 26;
inline constexpr int kCtrlRight = 2;
inline constexpr int kCtrlHome = 29;
inline constexpr int kCtrlEnd = 23;
inline constexpr int kCtrlPgUp = 31;
inline constexpr int kCtrlPgDn = 30;
inline constexpr int kF1 = 28;
}  // namespace trenazher::graphics::key_code
