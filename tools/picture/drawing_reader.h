#pragma once
// The drawings that `encode` reads: PNG, JPEG, BMP and GIF files, told apart by their first
// bytes, not by their names, as 0x00RRGGBB pixels. Every reader is bounded as the PNG reader is:
// the size the file's header gives is checked (first by the caller's `sizeCheck`, then against
// kDrawingMaxSide) before anything is allocated for the pixels.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/result.h"
#include "platform/png/png_file.h"

namespace trenazher::picture_tool {

using Drawing = platform::PngImage;
using DrawingSizeCheck = platform::PngSizeCheck;

inline constexpr int kDrawingMaxSide = 16384;

// The drawing in the file; an error names the file and says what it is when it is no drawing.
Result<Drawing> readDrawing(const std::string& fileName, const DrawingSizeCheck& sizeCheck = {});

// One format held in memory, `name` naming it in errors.
Result<Drawing> decodeJpeg(std::span<const std::uint8_t> bytes, const std::string& name,
                           const DrawingSizeCheck& sizeCheck = {});
// BMP files of 1, 4, 8, 16, 24 or 32 bits a pixel (the 16- and 32-bit ones also with colour
// masks, the 4- and 8-bit ones also run-length encoded), bottom-up or top-down.
Result<Drawing> decodeBmp(std::span<const std::uint8_t> bytes, const std::string& name,
                          const DrawingSizeCheck& sizeCheck = {});
// The first picture of a GIF, on its screen; the transparent colour and what the picture does
// not cover are black.
Result<Drawing> decodeGif(std::span<const std::uint8_t> bytes, const std::string& name,
                          const DrawingSizeCheck& sizeCheck = {});

// The size a JPEG's frame header or a GIF's screen descriptor gives (the size decodeJpeg and
// decodeGif check), read without decoding anything; nothing when the bytes give none.
struct DrawingSize {
  long long width = 0;
  long long height = 0;
};
std::optional<DrawingSize> jpegOrGifSize(std::span<const std::uint8_t> bytes);

// The check every reader makes of the header's size: `sizeCheck`'s refusal, or one that is
// empty or larger than kDrawingMaxSide on a side.
Status checkDrawingSize(long long width, long long height, const std::string& name,
                        const DrawingSizeCheck& sizeCheck);

}  // namespace trenazher::picture_tool
