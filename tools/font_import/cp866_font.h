#pragma once
// The 256 glyphs of code page 866 picked out of a PSF font by its Unicode table.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/font_import/psf.h"

namespace trenazher::font_import {

// Where the glyph of a code came from.
enum class GlyphOrigin {
  kEmpty,    // code 0
  kFont,     // the font's glyph of the code's character
  kStandIn,  // the font's glyph of a look-alike character (standInFor)
  kDrawn,    // drawnGlyph: the font lacks the character
};

struct Cp866Font {
  int height = 0;
  std::vector<std::uint8_t> glyphs;  // 256 * height rows, code 0 first, bit 7 leftmost
  std::array<GlyphOrigin, 256> origins{};
};

// Code 0 stays empty; every other code takes the glyph of its character (base::cp866Glyph),
// else of its stand-in, else a drawn one. The font must be 8 pixels wide; the error's reason
// names the first code without a glyph.
Result<Cp866Font> cp866FontFrom(const PsfFont& psf);

// The character that console fonts list in place of one of the PC set's symbols.
std::optional<char32_t> standInFor(char32_t character);

// A code with its character, for messages and comments: "0x86 U+0416 Ж".
std::string describeCode(std::uint8_t code);

}  // namespace trenazher::font_import
