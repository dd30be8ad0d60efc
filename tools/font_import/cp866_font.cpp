/*
 * Builds a 256-glyph CP866 font from a parsed PSF font. For each code from 1 up, cp866FontFrom
 * looks for the character itself, then for the look-alike from standInFor, then for a hand-drawn
 * glyph, and records in origins which of them served. A code that none of them covers refuses the
 * whole font, with describeCode naming it.
 */
#include "tools/font_import/cp866_font.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/cp866.h"
#include "tools/font_import/drawn_glyphs.h"

namespace trenazher::font_import {

std::optional<char32_t> standInFor(char32_t character) {
  // The PC set's pointers are listed under the triangles they look like.
  if (character == 0x25BA) return 0x25B6;  // black right-pointing pointer
  if (character == 0x25C4) return 0x25C0;  // black left-pointing pointer
  return std::nullopt;
}

std::string describeCode(std::uint8_t code) {
  char32_t character = base::cp866Glyph(code);
  char number[32];
  std::snprintf(number, sizeof number, "0x%02X U+%04X", static_cast<unsigned>(code),
                static_cast<unsigned>(character));
  std::string text = number;
  if (character > 0x20 && character != 0xA0) {  // a blank would not show in a message
    text += ' ';
    base::appendUtf8(text, character);
  }
  return text;
}

Result<Cp866Font> cp866FontFrom(const PsfFont& psf) {
  if (psf.width != 8) {
    return failure({}, "the glyphs are " + std::to_string(psf.width) + " pixels wide, not 8");
  }
  if (!psf.hasUnicodeTable) return failure({}, "the font has no Unicode table");
  Cp866Font font;
  font.height = psf.height;
  auto height = static_cast<std::size_t>(psf.height);
  // Zero-filled, so code 0, which the loop skips, stays blank.
  font.glyphs.assign(256 * height, 0);
  font.origins[0] = GlyphOrigin::kEmpty;
  for (std::size_t code = 1; code < 256; ++code) {
    auto byte = static_cast<std::uint8_t>(code);
    char32_t character = base::cp866Glyph(byte);
    auto glyph = psf.glyphFor(character);
    GlyphOrigin origin = GlyphOrigin::kFont;
    // The look-alike is tried only when the character itself is missing: U+25BA falls back to the
    // glyph of U+25B6.
    if (auto standIn = standInFor(character); !glyph && standIn) {
      glyph = psf.glyphFor(*standIn);
      origin = GlyphOrigin::kStandIn;
    }
    if (!glyph) {
      glyph = drawnGlyph(psf.height, character);
      origin = GlyphOrigin::kDrawn;
    }
    if (!glyph) return failure({}, "no glyph for code " + describeCode(byte));
    // At 8 pixels wide a row is one byte, so with height 14 code 0x41 starts at byte 65 * 14 =
    // 910.
    std::ranges::copy(*glyph, font.glyphs.begin() + static_cast<std::ptrdiff_t>(code * height));
    font.origins[code] = origin;
  }
  return font;
}

}  // namespace trenazher::font_import
