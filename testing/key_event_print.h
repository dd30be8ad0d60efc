#pragma once
// Readable test failures for key events: the character and the scan code. GoogleTest finds
// PrintTo beside the type it prints, so it is declared in the platform's namespace.

#include <ostream>

#include "platform/platform.h"

namespace trenazher::platform {

inline void PrintTo(const KeyEvent& key, std::ostream* out) {
  *out << "{" << int(key.character) << ", 0x" << std::hex << int(key.scanCode) << std::dec << "}";
}

}  // namespace trenazher::platform
