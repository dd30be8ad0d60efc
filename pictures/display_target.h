#pragma once
// The display memory that a picture stream writes to: the bit planes selected for writing
// (16-colour modes) or the interleaved screen memory (4- and 2-colour modes).

#include <cstdint>

#include "graphics/raster/raster_services.h"

namespace trenazher::pictures {

enum class DisplayMemory { kPlanes, kScreen };

class DisplayTarget {
 public:
  DisplayTarget(raster::RasterServices& raster, DisplayMemory memory)
      : raster_(raster), memory_(memory) {}

  // Changes exactly one byte of display memory.
  void write(std::uint16_t offset, std::uint8_t value) const {
    if (memory_ == DisplayMemory::kPlanes) {
      raster_.rasterWritePlaneByte(offset, value);
    } else {
      raster_.rasterWriteScreenByte(offset, value);
    }
  }

 private:
  raster::RasterServices& raster_;
  DisplayMemory memory_;
};

}  // namespace trenazher::pictures
