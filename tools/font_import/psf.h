#pragma once
// PC Screen Font files (PSF1 and PSF2, as the Linux console uses them) with their Unicode table,
// which lists the characters each glyph shows.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.h"

namespace trenazher::font_import {

struct PsfFont {
  int width = 0;
  int height = 0;
  std::size_t bytesPerGlyph = 0;     // height rows of (width + 7) / 8 bytes, bit 7 leftmost
  std::vector<std::uint8_t> glyphs;  // glyph count * bytesPerGlyph
  bool hasUnicodeTable = false;
  // The first glyph that lists a character on its own; multi-character sequences are left out.
  std::unordered_map<char32_t, std::size_t> glyphOfCharacter;

  std::size_t glyphCount() const { return bytesPerGlyph == 0 ? 0 : glyphs.size() / bytesPerGlyph; }
  std::optional<std::span<const std::uint8_t>> glyphFor(char32_t character) const;
};

// Reads an uncompressed PSF1 or PSF2 file; the error's reason says why the bytes are not a font.
Result<PsfFont> parsePsf(std::span<const std::uint8_t> bytes);

}  // namespace trenazher::font_import
