#pragma once
// The C++ source of the font data: one std::array kFont8x<height> per font, each glyph written
// as one binary literal per pixel row so that a review sees its shape.

#include <ostream>
#include <span>
#include <string>

#include "tools/font_import/cp866_font.h"

namespace trenazher::font_import {

// commentLines open the file, each as a // comment.
void writeFontSource(std::ostream& out, std::span<const Cp866Font> fonts,
                     std::span<const std::string> commentLines);

}  // namespace trenazher::font_import
