#pragma once
// PNG pictures in the web page, which has no libpng: the page's browser decodes them, and the
// code that reads a PNG held in memory (readPngBytes) takes the pixels the page handed over for
// those very bytes. A PNG not yet handed over is refused and kept as wanted, so that the page
// can decode what was wanted and run the same step again.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/png/png_file.h"

namespace trenazher::platform {

// The pixels of the PNG `png` as the browser decoded them; `reason` instead when it could not
// (an empty image with a reason: the PNG is refused with it).
void keepDecodedPng(std::span<const std::uint8_t> png, PngImage image, std::string reason = {});

// The PNGs asked for and not handed over since the last call, each once.
std::vector<std::vector<std::uint8_t>> takeWantedPngs();

// Forgets every decoded and wanted PNG.
void forgetDecodedPngs();

}  // namespace trenazher::platform
