#pragma once
// The screen picture file (tren.pic): a 12-byte header (16 in the 4- and 2-colour modes) and the
// run-length encoded contents of display memory, one stream per bit plane in the 16-colour
// modes; and the palette file that may come with it.

#include <array>
#include <cstdint>
#include <string>

#include "graphics/raster/raster_services.h"
#include "pictures/display_target.h"
#include "pictures/sequential_source.h"

namespace trenazher::pictures {

// LOADHALO's results. The callers ignore them, so a picture file that cannot be opened, or that
// ends after its kind and mode bytes but before its last stream is complete, gets one code of
// its own; whatever was drawn up to the end of the file stays on the screen.
inline constexpr int kScreenLoaded = 0;
inline constexpr int kNotScreenPicture = -1;  // byte 7 is neither 1 nor 21, or missing
inline constexpr int kScreenOtherMode = -2;   // byte 10 is not the current mode index
inline constexpr int kScreenBadCall = -3;     // arguments, or no mode index 0 to 4
inline constexpr int kScreenUnreadable = -4;  // cannot be opened, or ends too early

inline constexpr std::uint32_t kBlockBytes = 512;
// A stream ends without its end marker once this many display bytes are written before a packet.
inline constexpr std::uint32_t kStreamLimit = 29000;
inline constexpr std::uint32_t kPaletteFileBytes = 136;
// Fillers write nothing, and a stream of nothing else would be read to the file's end however
// large it is: a stream that has had this many is taken as ending with the file. A picture's
// fillers only pad blocks: a stream of 29000 display bytes spans some 120 blocks.
inline constexpr std::uint32_t kMostFillersInAStream = 65536;

enum class StreamEnd {
  kEndMarker,            // and the bytes up to the next 512-byte boundary were dropped
  kEndMarkerPaddingCut,  // the file ended among the bytes dropped after the end marker
  kLimit,                // 29000 display bytes or more, no end marker
  kEndOfFile,            // the file ended inside the stream
};

struct StreamResult {
  StreamEnd end = StreamEnd::kEndOfFile;
  std::uint32_t displayBytes = 0;  // written to offsets 0 up to this
};

// Decodes one stream into `target` from display offset 0; `file` counts the position p from the
// start of the file, which decides the fillers and the skip after the end marker.
StreamResult unpackScreenStream(ByteReader& file, DisplayTarget target);

struct ScreenPictureLoad {
  int result = kScreenLoaded;
  std::uint32_t bytesRead = 0;  // from the start of the file, header included
  int streamCount = 0;
  std::array<StreamResult, 4> streams{};
};

// LOADHALO's steps 3 to 9 on a file already open, for the current mode index 0 to 4; the palette
// file is the caller's.
ScreenPictureLoad loadScreenPicture(graphics::raster::RasterServices& raster,
                                    std::int16_t modeIndex, SequentialSource& file);

// A palette file's level code as a 6-bit colour component.
constexpr std::uint32_t paletteLevel(int code) {
  switch (code) {
    case 0x55:
      return 16;
    case 0xAA:
      return 32;
    case 0xFF:
      return 48;
    default:
      return 0;
  }
}

// Reads the 136 bytes of a palette file and sets the 16 palette entries; a level code that the
// file lacks gives 0.
void loadPaletteFile(graphics::raster::RasterServices& raster, SequentialSource& file);
// False, with the palette unchanged, when the file cannot be opened.
bool loadPaletteFile(graphics::raster::RasterServices& raster, const std::string& paletteFileName);

}  // namespace trenazher::pictures
