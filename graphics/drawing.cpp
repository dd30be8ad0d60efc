#include "graphics/drawing.h"

namespace trenazher::graphics {
namespace {

// 0 when the point may be used as a corner, -1 when it lies off the screen. The comparisons are
// strict, so x = screenWidth and y = screenHeight, one past the last pixel, pass; the raster
// services clip what lies beyond.
std::int16_t checkScreenPoint(const GraphicsState& state, std::int16_t x, std::int16_t y) {
  if (x < 0 || y < 0 || x > state.screenWidth || y > state.screenHeight) return -1;
  return 0;
}

Value drawRectangle(GraphicsModule& module, const Arguments& arguments, raster::FillStyle style) {
  if (!arguments.countBetween(4, 5) || !arguments.areNumbers(0, 3)) return NoValue{};
  const std::int16_t x1 = arguments.int16(0), y1 = arguments.int16(1);
  const std::int16_t x2 = arguments.int16(2), y2 = arguments.int16(3);
  // The colour is taken before the corners are tested: a refused rectangle still changes it.
  if (arguments.countIs(5) && arguments.isNumber(4)) {
    module.raster().rasterSetColor(arguments.int16(4));
  }
  if (checkScreenPoint(module.state(), x1, y1) == -1) return NoValue{};
  if (checkScreenPoint(module.state(), x2, y2) == -1) return NoValue{};
  module.raster().rasterRectangle(style, x1, y1, x2, y2);
  return NoValue{};
}

}  // namespace

Value GBAR(GraphicsModule& module, const Arguments& arguments) {
  return drawRectangle(module, arguments, raster::FillStyle::kFilled);
}

Value GRECTANGLE(GraphicsModule& module, const Arguments& arguments) {
  return drawRectangle(module, arguments, raster::FillStyle::kOutline);
}

}  // namespace trenazher::graphics
