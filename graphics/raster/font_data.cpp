// Placeholder until the generated glyphs are imported: every glyph empty.
#include "graphics/raster/font_data.h"

namespace trenazher::raster {

const std::array<std::uint8_t, 256 * 8> kFont8x8{};
const std::array<std::uint8_t, 256 * 14> kFont8x14{};
const std::array<std::uint8_t, 256 * 16> kFont8x16{};

}  // namespace trenazher::raster
