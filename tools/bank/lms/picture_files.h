#pragma once
// Question pictures between the trainer's files and the PNG files of the learning platforms.
// The trainer's 640 x 350 screen fills a 4:3 monitor, so its pixels are 480/350 times as tall
// as wide: a picture becomes that much taller as a PNG of square pixels, and a PNG that much
// lower as a picture.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace trenazher::bank {

// The largest picture that fits beside the variants: from x 320 to the right edge, from y 70 to
// the prompt at row 17 (y 238).
inline constexpr int kPictureSpaceWidth = 320;
inline constexpr int kPictureSpaceHeight = 168;

// What the trainer shows of a question picture file at x 320, y 70, as the bytes of a PNG of
// square pixels; or why it shows nothing.
Result<std::vector<std::uint8_t>> questionPictureAsPng(const std::filesystem::path& file);

// A drawing (PNG, JPEG, GIF or BMP, told from its bytes) as a question picture file for the
// 640 x 350 mode, made smaller where it does not fit the space beside the variants, its width
// made a multiple of 8 with black at the right, its colours mapped as the picture tool maps
// them; or why it cannot be.
Result<std::vector<std::uint8_t>> drawingAsQuestionPicture(std::span<const std::uint8_t> bytes,
                                                           const std::string& name);

// Whether the bytes start as a drawing of one of those formats.
bool isDrawingBytes(std::span<const std::uint8_t> bytes);

}  // namespace trenazher::bank
