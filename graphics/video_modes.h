#pragma once
// Video mode control: entering a graphics mode, returning to a text mode, the screen height and
// clearing the screen; and the adapter probe that decides which modes are allowed.

#include <array>
#include <cstdint>

#include "graphics/arguments.h"
#include "graphics/module.h"
#include "graphics/raster/video_mode_table.h"

namespace trenazher::graphics {

struct ModeTableEntry {
  std::int16_t videoMode;
  std::int16_t leastAdapterLevel;
};

// Index 0..5: video modes 4, 6, 13, 14, 16, 18.
inline constexpr std::array<ModeTableEntry, 6> kModeTable = {
    {{4, 1}, {6, 1}, {13, 2}, {14, 3}, {16, 4}, {18, 5}}};

// The geometry of the mode at an index of the table.
constexpr const raster::VideoConfig& modeOfIndex(std::size_t index) {
  return *raster::findVideoMode(kModeTable[index].videoMode);
}

struct AdapterInfo {
  char adapterKind = 0;  // 'E' or 'V'
  char monitorKind = 0;  // 'C', 'H' or 'M'
  std::uint16_t memoryKB = 0;
  std::uint8_t bestMode = 0;
};

// Fills `info` and returns the video memory in KB, or 0 without filling it when no EGA- or
// VGA-class adapter answers.
std::uint16_t probeAdapter(raster::AdapterHardware& hardware, AdapterInfo& info);
// 1..5 from the probe's outcome.
int adapterLevel(std::uint16_t probeResult, const AdapterInfo& info);

Value SETGRMODE(GraphicsModule& module, const Arguments& arguments);
Value SETTMODE(GraphicsModule& module, const Arguments& arguments);
Value GYMAX(GraphicsModule& module, const Arguments& arguments);
Value GCLEAR(GraphicsModule& module, const Arguments& arguments);

}  // namespace trenazher::graphics
