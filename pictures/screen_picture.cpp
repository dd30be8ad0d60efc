#include "pictures/screen_picture.h"

#include <cstring>

#include "graphics/raster/raster_services.h"

namespace trenazher::pictures {

StreamResult unpackScreenStream(ByteReader& file, DisplayTarget target) {
  // The stream's display bytes are collected and handed to display memory in one piece when the
  // stream ends, however it ends: the same writes to offsets 0 up, in the same order.
  // Room for a whole run past the last packet that may start (below 29000).
  std::array<std::uint8_t, kStreamLimit + 128> display;
  std::uint32_t i = 0;
  std::uint32_t fillers = 0;
  auto ended = [&](StreamEnd end) {
    target.writeBytes(0, std::span<const std::uint8_t>(display.data(), i));
    return StreamResult{end, i};
  };
  while (i < kStreamLimit) {
    const int c = file.read();
    if (c < 0) return ended(StreamEnd::kEndOfFile);
    if (c == 0) {
      const std::uint32_t drop = kBlockBytes - file.position() % kBlockBytes;
      return ended(file.skip(drop) ? StreamEnd::kEndMarker : StreamEnd::kEndMarkerPaddingCut);
    }
    if (c < 128) {
      // The literal's bytes as they lie in the file's buffer, in one piece or a few.
      for (auto left = static_cast<std::uint32_t>(c); left > 0;) {
        const auto bytes = file.take(left);
        if (bytes.empty()) return ended(StreamEnd::kEndOfFile);
        std::memcpy(display.data() + i, bytes.data(), bytes.size());
        i += static_cast<std::uint32_t>(bytes.size());
        left -= static_cast<std::uint32_t>(bytes.size());
      }
    } else if (c == 128) {
      // A filler that is the last byte of a block stands alone; elsewhere it takes one more.
      if (++fillers > kMostFillersInAStream) return ended(StreamEnd::kEndOfFile);
      if (file.position() % kBlockBytes != 0 && file.read() < 0) {
        return ended(StreamEnd::kEndOfFile);
      }
    } else {
      const int value = file.read();
      if (value < 0) return ended(StreamEnd::kEndOfFile);
      // Always 128 bytes, which compiles to a few wide stores; the bytes past the run are
      // overwritten by the next packets or never handed over.
      std::memset(display.data() + i, value, 128);
      i += static_cast<std::uint32_t>(c - 128);
    }
  }
  return ended(StreamEnd::kLimit);
}

namespace {

// Reads `count` header bytes into `bytes` from `from` on; false when the file ends first.
template <std::size_t N>
bool readHeader(ByteReader& file, std::array<int, N>& bytes, std::size_t from, std::size_t count) {
  for (std::size_t k = from; k < from + count; ++k) {
    bytes[k] = file.read();
    if (bytes[k] < 0) return false;
  }
  return true;
}

}  // namespace

ScreenPictureLoad loadScreenPicture(graphics::raster::RasterServices& raster,
                                    std::int16_t modeIndex, SequentialSource& source) {
  ScreenPictureLoad load;
  ByteReader file(source);
  std::array<int, 16> header{};
  auto done = [&load, &file](int result) {
    load.result = result;
    load.bytesRead = file.position();
    return load;
  };
  if (!readHeader(file, header, 0, 8) || (header[7] != 1 && header[7] != 21)) {
    return done(kNotScreenPicture);
  }
  if (!readHeader(file, header, 8, 3) || header[10] != modeIndex) return done(kScreenOtherMode);
  if (!readHeader(file, header, 11, 1)) return done(kScreenUnreadable);

  auto unpack = [&](DisplayMemory memory) {
    const StreamResult stream = unpackScreenStream(file, DisplayTarget(raster, memory));
    load.streams[static_cast<std::size_t>(load.streamCount++)] = stream;
    return stream.end != StreamEnd::kEndOfFile;
  };
  if (modeIndex == 0 || modeIndex == 1) {
    if (!readHeader(file, header, 12, 4)) return done(kScreenUnreadable);
    if (modeIndex == 0) {
      const int colorByte = header[12];
      raster.rasterSelectPalette(static_cast<std::int16_t>((colorByte >> 4) * 2 + header[14]));
      raster.rasterSetBackground(
          graphics::raster::kStandardColors[static_cast<std::size_t>(colorByte & 15)]);
    }
    return done(unpack(DisplayMemory::kScreen) ? kScreenLoaded : kScreenUnreadable);
  }
  for (int k = 0; k < 4; ++k) {
    raster.rasterSetWritePlanes(static_cast<std::uint8_t>(1 << k));
    if (!unpack(DisplayMemory::kPlanes)) return done(kScreenUnreadable);
  }
  return done(kScreenLoaded);
}

void loadPaletteFile(graphics::raster::RasterServices& raster, SequentialSource& source) {
  ByteReader file(source);
  file.skip(40);
  for (int k = 0; k < 16; ++k) {
    std::uint32_t component[3] = {};
    for (auto& c : component) {
      c = paletteLevel(file.read());  // -1 at the end of the file gives 0 as well
      file.read();
    }
    raster.rasterRemapPalette(
        static_cast<std::int16_t>(k),
        graphics::raster::colorValue(component[0], component[1], component[2]));
  }
}

bool loadPaletteFile(graphics::raster::RasterServices& raster, const std::string& paletteFileName) {
  auto file = SequentialFile::open(paletteFileName);
  if (!file) return false;
  loadPaletteFile(raster, *file);
  return true;
}

}  // namespace trenazher::pictures
