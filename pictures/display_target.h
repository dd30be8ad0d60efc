#pragma once
// The display memory that a picture stream writes to: the bit planes selected for writing
// (16-colour modes) or the interleaved screen memory (4- and 2-colour modes). The decoders hand
// it whole streams and rows; each of their bytes is one write that changes exactly one byte.

#include <cstdint>
#include <span>

#include "graphics/raster/raster_services.h"

namespace trenazher::pictures {

enum class DisplayMemory { kPlanes, kScreen };

class DisplayTarget {
 public:
  DisplayTarget(graphics::raster::RasterServices& raster, DisplayMemory memory)
      : raster_(raster), memory_(memory) {}

  void write(std::uint16_t offset, std::uint8_t value) const {
    if (memory_ == DisplayMemory::kPlanes) {
      raster_.rasterWritePlaneByte(offset, value);
    } else {
      raster_.rasterWriteScreenByte(offset, value);
    }
  }
  // `bytes` to offsets from `offset` up, in order; offsets wrap at 65536.
  void writeBytes(std::uint16_t offset, std::span<const std::uint8_t> bytes) const {
    if (memory_ == DisplayMemory::kPlanes) {
      raster_.rasterWritePlaneBytes(offset, bytes);
    } else {
      raster_.rasterWriteScreenBytes(offset, bytes);
    }
  }

 private:
  graphics::raster::RasterServices& raster_;
  DisplayMemory memory_;
};

}  // namespace trenazher::pictures
