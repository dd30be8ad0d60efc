#include "graphics/text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace trenazher::graphics {
namespace {

// A position from 0 as the raster services' position from 1. The sum is kept within 16 bits so
// that row 32767 stays the far edge instead of wrapping round to the near one.
std::int16_t fromOne(std::int16_t position) {
  return static_cast<std::int16_t>(
      std::min<int>(position + 1, std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

Value GSAY(GraphicsModule& module, const Arguments& arguments) {
  if (!arguments.countBetween(3, 4)) return -1;
  if (!arguments.isText(2) || !arguments.areNumbers(0, 1)) return -1;
  const std::int16_t row = arguments.int16(0);
  const std::int16_t column = arguments.int16(1);
  const std::string& text = arguments.text(2);

  raster::RasterServices& raster = module.raster();
  if (arguments.countIs(4) && arguments.isNumber(3)) raster.rasterSetTextColor(arguments.int16(3));
  raster.rasterSetTextPosition(fromOne(row), fromOne(column));
  raster.rasterOutText(text);
  return 0;
}

}  // namespace trenazher::graphics
