#pragma once
// The video modes of the emulated adapter, each as rasterQueryConfig reports it once it is set,
// and the layout of their display memory. Every other list of modes is taken from this one.

#include <array>
#include <cstdint>

#include "graphics/raster/raster_services.h"

namespace trenazher::graphics::raster {

// {mode, width, height, text rows, text columns, colours, cell height, graphics}
inline constexpr std::array<VideoConfig, 10> kVideoModes = {{
    {0, 0, 0, 25, 40, 16, 16, false},
    {1, 0, 0, 25, 40, 16, 16, false},
    {2, 0, 0, 25, 80, 16, 16, false},
    {3, 0, 0, 25, 80, 16, 16, false},
    {4, 320, 200, 25, 40, 4, 8, true},
    {6, 640, 200, 25, 80, 2, 8, true},
    {13, 320, 200, 25, 40, 16, 8, true},
    {14, 640, 200, 25, 80, 16, 8, true},
    {16, 640, 350, 25, 80, 16, 14, true},
    {18, 640, 480, 30, 80, 16, 16, true},
}};

constexpr const VideoConfig* findVideoMode(std::int16_t mode) {
  for (const VideoConfig& config : kVideoModes) {
    if (config.mode == mode) return &config;
  }
  return nullptr;
}

// The 4- and 2-colour modes keep one screen memory whose even lines come first and whose odd
// lines start at kOddLinesOffset; the 16-colour modes keep four bit planes, line after line.
inline constexpr std::uint16_t kOddLinesOffset = 0x2000;

constexpr bool interleaved(const VideoConfig& mode) {
  return mode.graphics && mode.colors < 16;
}
// Two bits a pixel in the 4-colour mode; one bit (of each plane) in the others.
constexpr int pixelsPerByte(const VideoConfig& mode) {
  return mode.colors == 4 ? 4 : 8;
}
constexpr int bytesPerLine(const VideoConfig& mode) {
  return mode.width / pixelsPerByte(mode);
}

}  // namespace trenazher::graphics::raster
