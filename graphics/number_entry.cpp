/*
 * Runs the number entry on the graphics screen. GGETNUM checks the arguments and the field's
 * place, then editNumberField loops: draw the places, show the cursor, wait for a key, remove the
 * cursor, and let editNumberBuffer work out the next field. The loop holds the field's whole
 * state, and an end key breaks it.
 */
#include "graphics/number_entry.h"

#include <string>

#include "graphics/colours.h"
#include "graphics/key_codes.h"
#include "graphics/number_field.h"
#include "graphics/video_modes.h"

namespace trenazher::graphics {
namespace {

bool fieldAllowed(const GraphicsState& state, int row, int column, double value, int width,
                  int decimals) {
  // The width is counted in cells of 8 pixels: at 640 pixels, column 70 takes a width of 10 but
  // not 11. While screenWidth is still 0, no field passes.
  if (column + width > state.screenWidth / 8) return false;
  if (column < 0 || row < 0 || row > 24) return false;
  if (decimals < 0 || width < 1 || width > 80) return false;
  // A negative number needs a place for its sign in front of the point or the digit.
  if (decimals > 0) {
    // One place goes to the point and one to a digit before it, so width 5 takes at most 3
    // decimals.
    if (decimals > width - 2) return false;
    if (decimals == width - 2 && value < 0) return false;
  }
  if (decimals == 0 && width == 1 && value < 0) return false;
  return true;
}

// The current mode's character cells; without a graphics mode, those of the first one.
int cellHeight(const GraphicsState& state) {
  const bool inTable = state.modeIndex >= 0 && state.modeIndex < std::ssize(kModeTable);
  return modeOfIndex(inTable ? static_cast<std::size_t>(state.modeIndex) : 0).cellHeight;
}

// The underline of the cursor's cell, in `colour`.
void drawCursor(raster::RasterServices& raster, int row, int column, int cursor, int height,
                std::int16_t colour) {
  const auto x = static_cast<std::int16_t>(8 * (column + cursor));
  // The lowest pixel line of the cell: row 2 with height 16 gives y = 47. With column 10 and
  // cursor 3 the line runs from x = 104 to 111.
  const auto y = static_cast<std::int16_t>(height * (row + 1) - 1);
  raster.rasterMoveTo(x, y);
  raster.rasterSetColor(colour);
  raster.rasterLineTo(static_cast<std::int16_t>(x + 7), y);
}

// Places `from` onward of the buffer, in their cells.
void drawPlaces(raster::RasterServices& raster, int row, int column, const std::string& buffer,
                int from, std::int16_t colour) {
  // Rows, columns and places count from 0 here, the text position from 1.
  raster.rasterSetTextPosition(static_cast<std::int16_t>(row + 1),
                               static_cast<std::int16_t>(column + from + 1));
  raster.rasterSetTextColor(colour);
  raster.rasterOutText(std::string_view(buffer).substr(static_cast<std::size_t>(from)));
}

}  // namespace

int waitKey(GraphicsModule& module) {
  return module.keys().waitKey();
}

void editNumberField(GraphicsModule& module, std::int16_t row, std::int16_t column, double& value,
                     std::int16_t width, std::int16_t decimals, std::int16_t colour) {
  raster::RasterServices& raster = module.raster();
  const int height = cellHeight(module.state());
  // The cursor shows in light red on light cyan, yellow and white, else in white.
  const std::int16_t cursorColour = colour == colour::kLightCyan || colour > colour::kLightMagenta
                                        ? colour::kLightRed
                                        : colour::kWhite;

  NumberField field;
  field.buffer = formatNumberField(value, width, decimals);
  field.decimals = decimals;
  field.zeroStart = value == 0;
  // The first pass draws the whole field.
  int redrawStart = 0;
  std::int16_t endKeyCode = 0;
  for (;;) {
    drawPlaces(raster, row, column, field.buffer, redrawStart, colour);
    drawCursor(raster, row, column, field.cursor, height, cursorColour);
    const int key = waitKey(module);
    // Black removes the underline before the key moves the cursor; the next drawPlaces then draws
    // the characters near it again.
    drawCursor(raster, row, column, field.cursor, height, colour::kBlack);
    FieldStep step = editNumberBuffer(std::move(field), key);
    // The field is taken back before the end test, because the number is read from its buffer
    // after the loop.
    field = std::move(step.field);
    redrawStart = step.redrawStart;
    if (step.endKeyCode) {
      endKeyCode = *step.endKeyCode;
      break;
    }
  }
  // Esc gives 0, not the number the entry began with.
  value = endKeyCode == key_code::kEsc ? 0 : readNumberField(field.buffer);
  // The typed text is drawn again as a formatted number: with width 5 and no decimals, "7    "
  // becomes "    7".
  drawPlaces(raster, row, column, formatNumberField(value, width, decimals), 0, colour);
  module.keys().setLastKeyCode(endKeyCode);
}

Value GGETNUM(GraphicsModule& module, const Arguments& arguments) {
  if (!arguments.countBetween(5, 6) || !arguments.areNumbers(0, 4)) return 0;
  const std::int16_t row = arguments.int16(0);
  const std::int16_t column = arguments.int16(1);
  // A copy that the entry overwrites; the caller's argument stays as it was.
  double value = arguments.number(2);
  const std::int16_t width = arguments.int16(3);
  const std::int16_t decimals = arguments.int16(4);
  if (!fieldAllowed(module.state(), row, column, value, width, decimals)) return 0;
  // A sixth argument that is no number counts as left out, and the current text colour serves.
  const std::int16_t colour = arguments.countIs(6) && arguments.isNumber(5)
                                  ? arguments.int16(5)
                                  : module.raster().rasterGetTextColor();
  editNumberField(module, row, column, value, width, decimals, colour);
  return value;
}

}  // namespace trenazher::graphics
