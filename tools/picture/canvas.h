#pragma once
// A 640 x 350, 16-colour drawing surface for a bank's pictures (the bundled bank's, and the menu
// screen drawn from a bank's title): the emulated EGA in the mode the trainer shows them in, so
// every pixel is one of the standard colours and every letter is the trainer's own 8 x 14 font.
// Shapes the raster services lack (discs, polygons, scaled text) are built here from their
// rectangles.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "graphics/raster/emulated_adapter.h"
#include "platform/platform.h"
#include "tools/picture/encoder.h"

namespace trenazher::picture_tool {

// The standard palette indexes by name.
enum Color : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

struct Point {
  int x = 0;
  int y = 0;
};

class Canvas {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 350;
  static constexpr int kGlyphWidth = 8;
  static constexpr int kGlyphHeight = 14;

  Canvas();

  void clear(Color color = kBlack);
  void pixel(int x, int y, Color color);
  // Corners included, in either order.
  void fill(int x1, int y1, int x2, int y2, Color color);
  void frame(int x1, int y1, int x2, int y2, Color color, int thickness = 1);
  void line(int x1, int y1, int x2, int y2, Color color, int thickness = 1);
  void disc(int cx, int cy, int radius, Color color);
  // A ring between two radii; radii are measured to pixel centres.
  void ring(int cx, int cy, int outerRadius, int innerRadius, Color color);
  // Filled polygon (even-odd rule over pixel centres).
  void polygon(std::span<const Point> points, Color color);
  // Every pixel of the box for which `inside` holds.
  void fillWhere(int x1, int y1, int x2, int y2, Color color,
                 const std::function<bool(int x, int y)>& inside);

  // CP866 text with its top-left corner at (x, y), each font pixel a scale x scale block; only
  // the letters' own pixels are drawn, so the picture shows between them.
  void text(int x, int y, std::string_view cp866, Color color, int scale = 1);
  // The same, centred on x.
  void centredText(int cx, int y, std::string_view cp866, Color color, int scale = 1);
  // Text with a shadow one block down and right, for big labels.
  void shadowedText(int cx, int y, std::string_view cp866, Color color, Color shadow, int scale);
  static int textWidth(std::string_view cp866, int scale = 1) {
    return static_cast<int>(cp866.size()) * kGlyphWidth * scale;
  }

  Color at(int x, int y) const { return static_cast<Color>(adapter_.pixel(x, y)); }

  // The box from (0, 0) of the given size, or the whole screen: as the screen shows it, and as
  // palette indexes for the encoder.
  platform::Frame frame(int width = kWidth, int height = kHeight) const;
  IndexedImage indexes(int width = kWidth, int height = kHeight) const;

 private:
  graphics::raster::EmulatedAdapter adapter_;
};

}  // namespace trenazher::picture_tool
