#pragma once
// The screen as files: a PNG of what it shows, and a dump of display memory and palette.

#include <filesystem>
#include "base/result.h"
#include "graphics/raster/emulated_adapter.h"

namespace trenazher::app {

// Each is written whole through a temporary file (platform::writeWholeFile), replacing a file of
// that name, never writing through a link. Errors name the file and the reason.
Status writeScreenPng(const graphics::raster::EmulatedAdapter& adapter,
                      const std::filesystem::path& path);
// 16-colour modes: the four planes of 65536 bytes, plane 0 first; 4- and 2-colour modes: the
// 65536 bytes of screen memory; then 16 palette entries as shown, 4-byte little-endian each.
Status writeMemoryDump(const graphics::raster::EmulatedAdapter& adapter,
                       const std::filesystem::path& path);
// Both, put in place together: a shot is both files or neither.
Status writeScreenFiles(const graphics::raster::EmulatedAdapter& adapter,
                        const std::filesystem::path& png, const std::filesystem::path& memory);

}  // namespace trenazher::app
