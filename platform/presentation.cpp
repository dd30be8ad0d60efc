/*
 * Computes, without drawing anything, how a frame is enlarged into an output, what size and place
 * a window gets, and which pixels and names a screenshot has. Sizes pass through shared helpers
 * that fit a shape into an area and centre it there. Nothing is kept between calls, so they can
 * come in any order.
 */
#include "platform/presentation.h"

#include <algorithm>

namespace trenazher::platform {
namespace {

constexpr int kMonitorWidth = 640;
constexpr int kMonitorHeight = 480;

// Divides rounding up, so the enlarged frame covers `size`: 1440 over 640 gives 3. A tiny output
// can bring `size` down to 0, and the factor must still be 1.
int wholeFactorCovering(int size, int frameSize) {
  return std::max(1, (size + frameSize - 1) / frameSize);
}

Rect centred(int w, int h, int outputWidth, int outputHeight) {
  return Rect{(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

// The largest rectangle of shape `shapeWidth`:`shapeHeight` that fits the output, centred.
Rect fitted(int shapeWidth, int shapeHeight, int outputWidth, int outputHeight) {
  // Cross products compare the shapes without fractions, in 64 bits because an int may be too
  // small. For 640:480 in 1920 x 1080, 921600 exceeds 691200, so the height limits and the width
  // is 691200 / 480 = 1440.
  const long long wide = static_cast<long long>(outputWidth) * shapeHeight;
  const long long tall = static_cast<long long>(outputHeight) * shapeWidth;
  if (wide <= tall) {
    return centred(outputWidth, static_cast<int>(wide / shapeWidth), outputWidth, outputHeight);
  }
  return centred(static_cast<int>(tall / shapeHeight), outputHeight, outputWidth, outputHeight);
}

}  // namespace

Presentation presentationFor(int frameWidth, int frameHeight, int outputWidth, int outputHeight,
                             bool monitorShape) {
  Presentation p;
  if (frameWidth <= 0 || frameHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return p;
  if (!monitorShape) {
    // The tighter axis decides: 640 x 350 in 1920 x 1080 gives 3, drawn as 1920 x 1050. At 0 not
    // even the unscaled frame fits.
    const int k = std::min(outputWidth / frameWidth, outputHeight / frameHeight);
    if (k >= 1) {
      p.prescaleX = p.prescaleY = k;
      p.target = centred(frameWidth * k, frameHeight * k, outputWidth, outputHeight);
      return p;
    }
    // A window smaller than the emulated screen: shrink it whole, filtered.
    p.target = fitted(frameWidth, frameHeight, outputWidth, outputHeight);
    p.smooth = true;
    return p;
  }
  p.target = fitted(kMonitorWidth, kMonitorHeight, outputWidth, outputHeight);
  p.prescaleX = wholeFactorCovering(p.target.w, frameWidth);
  p.prescaleY = wholeFactorCovering(p.target.h, frameHeight);
  // For example, 640 x 350 with a 1440 x 1080 target is prescaled 3 by 4 to 1920 x 1400, which
  // leaves a reduction to filter.
  p.smooth = frameWidth * p.prescaleX != p.target.w || frameHeight * p.prescaleY != p.target.h;
  return p;
}

Size windowSize(int scale, int frameWidth, int frameHeight, bool monitorShape) {
  if (monitorShape) return Size{kMonitorWidth * scale, kMonitorHeight * scale};
  return Size{frameWidth * scale, frameHeight * scale};
}

Size fittingWindowSize(int usableWidth, int usableHeight, const Borders& borders, int frameWidth,
                       int frameHeight, bool monitorShape) {
  const Size step = windowSize(1, frameWidth, frameHeight, monitorShape);
  const int w = usableWidth - borders.left - borders.right;
  const int h = usableHeight - borders.top - borders.bottom;
  if (step.w <= 0 || step.h <= 0 || w <= 0 || h <= 0) return step;
  const int whole = std::min(w / step.w, h / step.h);
  // Below twice the step, whole multiples would waste much of the area: 1200 x 900 is filled
  // completely instead of holding 640 x 480.
  if (!monitorShape || whole >= 2) {
    return windowSize(std::max(1, whole), frameWidth, frameHeight, monitorShape);
  }
  const Rect fit = fitted(kMonitorWidth, kMonitorHeight, w, h);
  return Size{fit.w, fit.h};
}

Rect fittingWindow(const Rect& usable, const Borders& borders, int frameWidth, int frameHeight,
                   bool monitorShape) {
  const Size size =
      fittingWindowSize(usable.w, usable.h, borders, frameWidth, frameHeight, monitorShape);
  const int outerWidth = size.w + borders.left + borders.right;
  const int outerHeight = size.h + borders.top + borders.bottom;
  // A window larger than the area would get a negative margin, putting its title bar outside; 0
  // pins the corner instead.
  return Rect{usable.x + std::max(0, (usable.w - outerWidth) / 2) + borders.left,
              usable.y + std::max(0, (usable.h - outerHeight) / 2) + borders.top, size.w, size.h};
}

Frame aspectCorrected(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return frame;
  Frame out;
  out.width = frame.width < 640 ? 640 : frame.width;
  out.height = monitorShapeHeight(out.width);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // Rounding down keeps the index inside the frame: with 200 rows drawn as 480, row 479 reads
    // 95800 / 480 = 199.
    const int sy = y * frame.height / out.height;
    for (int x = 0; x < out.width; ++x) {
      const int sx = x * frame.width / out.width;
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          frame.pixels[static_cast<std::size_t>(sy) * frame.width + sx];
    }
  }
  return out;
}

std::vector<std::string> screenshotNames(const std::tm& when, bool withMonitorShape, int copy) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "trenazher-%Y%m%d-%H%M%S", &when);
  std::string base = stamp;
  if (copy > 1) base += "-" + std::to_string(copy);
  // The emulated pixels' name must stay first, because saveScreen chooses the picture by its
  // index.
  std::vector<std::string> names{base + ".png"};
  if (withMonitorShape) names.push_back(base + "-4x3.png");
  return names;
}

}  // namespace trenazher::platform
