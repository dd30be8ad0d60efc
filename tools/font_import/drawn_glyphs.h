#pragma once
// Glyphs drawn by hand for characters of code page 866 that a console font lacks.

#include <cstdint>
#include <optional>
#include <span>

namespace trenazher::font_import {

// The drawn glyph of a character for fonts of the given height, if there is one.
std::optional<std::span<const std::uint8_t>> drawnGlyph(int height, char32_t character);

}  // namespace trenazher::font_import
