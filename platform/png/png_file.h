#pragma once
// PNG files of rendered frames.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/platform.h"

namespace trenazher::platform {

// The frame as the bytes of an 8-bit RGB PNG file.
Result<std::string> pngFileBytes(const Frame& frame);
// Writes them, whole or not at all (platform::writeWholeFile), replacing any file of that name;
// an error names the file and the reason.
Status writePng(const std::filesystem::path& path, const Frame& frame);

// Reads a PNG as 0x00RRGGBB pixels (alpha dropped, palettes and grey expanded).
struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};
// Whether a PNG of width x height may be decoded; a refusal's message is the reason the file's
// error gives.
using PngSizeCheck = std::function<Status(int width, int height)>;
// A PNG file: a regular file only (a pipe or a device is refused unread), of at most
// kPngFileLimitBytes. `sizeCheck` is asked with the size its header gives, before anything is
// allocated for the pixels. Errors name the file.
inline constexpr std::uint64_t kPngFileLimitBytes = 256 * 1024 * 1024;
Result<PngImage> readPng(const std::filesystem::path& path, const PngSizeCheck& sizeCheck = {});
// A PNG held in memory, `name` naming it in the error; one of more than `maxPixels` pixels is
// refused before it is decoded.
Result<PngImage> readPngBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                              std::size_t maxPixels);

// The frame as the bytes of an 8-bit RGB PNG file; nothing when the encoder fails.
std::optional<std::vector<std::uint8_t>> encodePng(const Frame& frame);

}  // namespace trenazher::platform
