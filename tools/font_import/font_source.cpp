/*
 * Prints fonts as C++ array definitions. writeFontSource walks each font code by code, puts a line
 * from glyphComment above each glyph, and then writes its rows from top to bottom. The comment
 * draws on the origins that cp866FontFrom recorded.
 */
#include "tools/font_import/font_source.h"

#include <bitset>
#include <cstdio>

#include "base/cp866.h"

namespace trenazher::font_import {
namespace {

// "0x10 U+25BA ► (the font's U+25B6 ▶)": the code, its character, and where its glyph came from.
std::string glyphComment(std::uint8_t code, GlyphOrigin origin) {
  std::string comment = describeCode(code);
  if (comment.ends_with('\\')) comment += " (backslash)";  // else the comment runs on
  if (origin == GlyphOrigin::kDrawn) comment += " (drawn: not in the font)";
  if (origin == GlyphOrigin::kStandIn) {
    // Dereferenced without a test because cp866FontFrom sets kStandIn only where standInFor gave a
    // character.
    char32_t standIn = *standInFor(base::cp866Glyph(code));
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X ", static_cast<unsigned>(standIn));
    comment += " (the font's ";
    comment += number;
    base::appendUtf8(comment, standIn);
    comment += ")";
  }
  return comment;
}

}  // namespace

void writeFontSource(std::ostream& out, std::span<const Cp866Font> fonts,
                     std::span<const std::string> commentLines) {
  for (const auto& line : commentLines) out << "// " << line << "\n";
  out << "#include \"graphics/raster/font_data.h\"\n\n"
      << "namespace trenazher::graphics::raster {\n";
  for (const auto& font : fonts) {
    auto height = static_cast<std::size_t>(font.height);
    // The array is named by height alone, so two fonts of one height would define the same name
    // twice; the caller keeps heights distinct.
    out << "\nconst std::array<std::uint8_t, 256 * " << height << "> kFont8x" << height << " = {\n";
    for (std::size_t code = 0; code < 256; ++code) {
      auto byte = static_cast<std::uint8_t>(code);
      out << "    // " << glyphComment(byte, font.origins[code]) << "\n";
      for (std::size_t row = 0; row < height; ++row) {
        // std::bitset prints the highest bit first, so the leftmost pixel comes first: 0x18
        // becomes 0b00011000.
        out << "    0b" << std::bitset<8>(font.glyphs[code * height + row]) << ",\n";
      }
    }
    out << "};\n";
  }
  out << "\n}  // namespace trenazher::graphics::raster\n";
}

}  // namespace trenazher::font_import
