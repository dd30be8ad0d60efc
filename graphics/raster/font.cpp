/*
 * Pairs each glyph table with its row count in a function-local static Font, built on first call,
 * so the returned references stay valid until program exit.
 */
#include "graphics/raster/font.h"

#include "graphics/raster/font_data.h"

namespace trenazher::graphics::raster {

const Font& font8x8() {
  static const Font font{8, kFont8x8};
  return font;
}
const Font& font8x14() {
  static const Font font{14, kFont8x14};
  return font;
}
const Font& font8x16() {
  static const Font font{16, kFont8x16};
  return font;
}
const Font& fontForCellHeight(int height) {
  if (height == 8) return font8x8();
  if (height == 14) return font8x14();
  return font8x16();
}

}  // namespace trenazher::graphics::raster
