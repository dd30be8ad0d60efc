/*
 * Draws shapes and text onto an emulated 16-colour adapter that holds the picture, and reads the
 * result back. Outlines and thin lines use the adapter's own services, while nearly everything
 * else ends in fill(), one rectangle or one horizontal run at a time. Thick lines, discs and rings
 * pass a per-pixel test to fillWhere(), and polygon() works out its own runs. Later drawing covers
 * earlier drawing, so the order of calls matters.
 */
#include "tools/picture/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graphics/raster/font.h"

namespace trenazher::picture_tool {
namespace {

// The adapter takes 16-bit coordinates; a value outside -32768..32767 wraps, so 40000 becomes
// -25536.
std::int16_t s16(int v) {
  return static_cast<std::int16_t>(v);
}

}  // namespace

Canvas::Canvas() {
  adapter_.rasterSetMode(16);  // 640 x 350, 16 colours
}

void Canvas::clear(Color color) {
  fill(0, 0, kWidth - 1, kHeight - 1, color);
}

void Canvas::pixel(int x, int y, Color color) {
  fill(x, y, x, y, color);
}

void Canvas::fill(int x1, int y1, int x2, int y2, Color color) {
  adapter_.rasterSetColor(color);
  adapter_.rasterRectangle(graphics::raster::FillStyle::kFilled, s16(x1), s16(y1), s16(x2),
                           s16(y2));
}

void Canvas::frame(int x1, int y1, int x2, int y2, Color color, int thickness) {
  adapter_.rasterSetColor(color);
  // The corners are put in order first, so that adding k to left and top and taking it from right
  // and bottom steps inwards: 0..9 with thickness 3 gives outlines 0..9, 1..8 and 2..7.
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  for (int k = 0; k < thickness; ++k) {
    adapter_.rasterRectangle(graphics::raster::FillStyle::kOutline, s16(left + k), s16(top + k),
                             s16(right - k), s16(bottom - k));
  }
}

void Canvas::line(int x1, int y1, int x2, int y2, Color color, int thickness) {
  if (thickness <= 1) {
    adapter_.rasterSetColor(color);
    adapter_.rasterMoveTo(s16(x1), s16(y1));
    adapter_.rasterLineTo(s16(x2), s16(y2));
    return;
  }
  // A thick line is every pixel whose centre lies within half the thickness of the segment.
  const double half = thickness / 2.0;
  const double dx = x2 - x1, dy = y2 - y1;
  const double length2 = dx * dx + dy * dy;
  const int pad = thickness;
  fillWhere(std::min(x1, x2) - pad, std::min(y1, y2) - pad, std::max(x1, x2) + pad,
            std::max(y1, y2) + pad, color, [&](int x, int y) {
              // t is the pixel's projection on the segment, 0 at the first end and 1 at the
              // second. Clamping it measures pixels beyond an end from that end, which rounds the
              // ends; a zero-length segment takes t = 0 to avoid dividing by zero.
              double t = length2 == 0 ? 0 : ((x - x1) * dx + (y - y1) * dy) / length2;
              t = std::clamp(t, 0.0, 1.0);
              const double ex = x - (x1 + t * dx), ey = y - (y1 + t * dy);
              return ex * ex + ey * ey <= half * half;
            });
}

void Canvas::disc(int cx, int cy, int radius, Color color) {
  ring(cx, cy, radius, -1, color);
}

void Canvas::ring(int cx, int cy, int outerRadius, int innerRadius, Color color) {
  const double outer = (outerRadius + 0.5) * (outerRadius + 0.5);
  // The half pixel keeps radii 5 and 3 to squared distances above 12.25 and up to 30.25. A
  // negative inner radius gives -1, which even the centre's distance 0 exceeds, so disc() has no
  // hole; inner radius 0 would leave the centre out.
  const double inner = innerRadius < 0 ? -1 : (innerRadius + 0.5) * (innerRadius + 0.5);
  fillWhere(cx - outerRadius, cy - outerRadius, cx + outerRadius, cy + outerRadius, color,
            [&](int x, int y) {
              const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
              return d <= outer && d > inner;
            });
}

void Canvas::polygon(std::span<const Point> points, Color color) {
  if (points.size() < 3) return;
  int top = points[0].y, bottom = points[0].y;
  for (const Point& p : points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  std::vector<double> crossings;
  for (int y = top; y <= bottom; ++y) {
    const double yc = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Point a = points[i];
      const Point b = points[(i + 1) % points.size()];
      // Vertices are whole numbers and yc ends in .5, so no vertex lies on the scan line.
      // Horizontal edges are skipped here, which also keeps b.y - a.y from being zero below.
      if ((a.y <= yc) == (b.y <= yc)) continue;
      crossings.push_back(a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    // Edges come in the order of the points; sorted, each pair of crossings bounds one inside run.
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixel centres are at x + 0.5 here: crossings 0 and 10 fill columns 0 to 9, so the right
      // edge is left out, unlike in fill().
      const int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
      const int to = static_cast<int>(std::floor(crossings[i + 1] - 0.5));
      if (from <= to) fill(from, y, to, y, color);
    }
  }
}

void Canvas::fillWhere(int x1, int y1, int x2, int y2, Color color,
                       const std::function<bool(int x, int y)>& inside) {
  for (int y = std::max(y1, 0); y <= std::min(y2, kHeight - 1); ++y) {
    int runStart = -1;
    // The loop goes one column past the box, where `in` is false without calling `inside`, so a
    // run that reaches the right edge is still drawn.
    for (int x = std::max(x1, 0); x <= std::min(x2, kWidth - 1) + 1; ++x) {
      const bool in = x <= std::min(x2, kWidth - 1) && inside(x, y);
      if (in && runStart < 0) runStart = x;
      if (!in && runStart >= 0) {
        fill(runStart, y, x - 1, y, color);
        runStart = -1;
      }
    }
  }
}

void Canvas::text(int x, int y, std::string_view cp866, Color color, int scale) {
  const graphics::raster::Font& font = graphics::raster::font8x14();
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    // The cast keeps codes from 0x80 up from turning negative where char is signed.
    const auto glyph = font.glyph(static_cast<std::uint8_t>(cp866[i]));
    const int left = x + static_cast<int>(i) * kGlyphWidth * scale;
    for (int row = 0; row < kGlyphHeight; ++row) {
      const std::uint8_t bits = glyph[static_cast<std::size_t>(row)];
      for (int column = 0; column < kGlyphWidth; ++column) {
        if ((bits & (0x80 >> column)) == 0) continue;
        const int px = left + column * scale, py = y + row * scale;
        fill(px, py, px + scale - 1, py + scale - 1, color);
      }
    }
  }
}

void Canvas::centredText(int cx, int y, std::string_view cp866, Color color, int scale) {
  text(cx - textWidth(cp866, scale) / 2, y, cp866, color, scale);
}

void Canvas::shadowedText(int cx, int y, std::string_view cp866, Color color, Color shadow,
                          int scale) {
  // Half a scaled font pixel, but at least 1: scale 4 shifts by 2. The shadow is drawn first so
  // that the letters cover it.
  const int offset = std::max(1, scale / 2);
  centredText(cx + offset, y + offset, cp866, shadow, scale);
  centredText(cx, y, cp866, color, scale);
}

platform::Frame Canvas::frame(int width, int height) const {
  platform::Frame screen;
  adapter_.render(screen);
  platform::Frame box;
  box.width = std::clamp(width, 0, screen.width);
  box.height = std::clamp(height, 0, screen.height);
  box.pixels.resize(static_cast<std::size_t>(box.width) * box.height);
  // Copied row by row, because the box may be narrower than the screen.
  for (int y = 0; y < box.height; ++y) {
    std::copy_n(screen.pixels.begin() + static_cast<std::ptrdiff_t>(y) * screen.width, box.width,
                box.pixels.begin() + static_cast<std::ptrdiff_t>(y) * box.width);
  }
  return box;
}

IndexedImage Canvas::indexes(int width, int height) const {
  IndexedImage image(std::clamp(width, 0, kWidth), std::clamp(height, 0, kHeight));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) image.at(x, y) = adapter_.pixel(x, y);
  }
  return image;
}

}  // namespace trenazher::picture_tool
