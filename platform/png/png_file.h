#pragma once
// PNG files of rendered frames.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace trenazher::platform {

// Writes the frame as an 8-bit RGB PNG; an error names the file and the reason.
std::optional<std::string> writePng(const std::filesystem::path& path, const Frame& frame);

// Reads a PNG as 0x00RRGGBB pixels (alpha dropped, palettes and grey expanded).
struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};
struct PngReadResult {
  std::optional<PngImage> image;
  std::string error;
};
PngReadResult readPng(const std::filesystem::path& path);

}  // namespace trenazher::platform
