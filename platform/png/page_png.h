#pragma once
// PNG, JPEG and GIF pictures in the web page, which has no image libraries: the page's browser
// decodes them, and the code that reads a picture held in memory (readPngBytes,
// pageDecodedPicture) takes the pixels the page handed over for those very bytes. A picture not
// yet handed over is refused and kept as wanted, so that the page can decode what was wanted and
// run the same step again.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/png/png_file.h"

namespace trenazher::platform {

// The pixels of the picture file `png` (a PNG, JPEG or GIF) as the browser decoded them; `reason`
// instead when it could not (an empty image with a reason: the picture is refused with it).
void keepDecodedPng(std::span<const std::uint8_t> png, PngImage image, std::string reason = {});

// The pixels handed over for the picture file `bytes`, or the reason the browser gave; else the
// file is kept as wanted and refused until it is handed over. `name` names it in the error.
Result<PngImage> pageDecodedPicture(std::span<const std::uint8_t> bytes, const std::string& name);

// The pictures asked for and not handed over since the last call, each once.
std::vector<std::vector<std::uint8_t>> takeWantedPngs();

// Forgets every decoded and wanted PNG.
void forgetDecodedPngs();

}  // namespace trenazher::platform
