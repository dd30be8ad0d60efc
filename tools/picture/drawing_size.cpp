// The size check every drawing reader makes from the file's header: here, apart from the
// readers that need the image libraries, for the BMP reader and the web page's workshop.
#include "base/messages.h"
#include "tools/picture/drawing_reader.h"

namespace trenazher::picture_tool {

Status checkDrawingSize(long long width, long long height, const std::string& name,
                        const DrawingSizeCheck& sizeCheck) {
  if (width <= 0 || height <= 0) {
    return failure(name, tr("the picture is empty ({1}x{2})", width, height));
  }
  if (width <= kDrawingMaxSide && height <= kDrawingMaxSide && sizeCheck) {
    if (Status checked = sizeCheck(static_cast<int>(width), static_cast<int>(height)); !checked) {
      return failure(name, checked.error().reason);
    }
  }
  if (width > kDrawingMaxSide || height > kDrawingMaxSide) {
    return failure(name, tr("image too large ({1}x{2})", width, height));
  }
  return {};
}

std::optional<DrawingSize> jpegOrGifSize(std::span<const std::uint8_t> bytes) {
  const auto at = [&](std::size_t i) { return static_cast<long long>(bytes[i]); };
  // GIF87a / GIF89a, then the logical screen's width and height, little-endian.
  if (bytes.size() >= 10 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F') {
    return DrawingSize{at(6) | at(7) << 8, at(8) | at(9) << 8};
  }
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  // The JPEG's segments up to its frame header (SOF0 to SOF15 but DHT, JPG and DAC): its
  // height and width, big-endian, after the length and the precision.
  std::size_t i = 2;
  while (i + 1 < bytes.size()) {
    if (bytes[i] != 0xFF) return std::nullopt;
    const std::uint8_t marker = bytes[i + 1];
    if (marker == 0xFF) {  // fill
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA || i + 3 >= bytes.size()) return std::nullopt;
    const std::size_t length = static_cast<std::size_t>(at(i + 2) << 8 | at(i + 3));
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (length < 7 || i + 8 >= bytes.size()) return std::nullopt;
      return DrawingSize{at(i + 7) << 8 | at(i + 8), at(i + 5) << 8 | at(i + 6)};
    }
    if (length < 2) return std::nullopt;
    i += 2 + length;
  }
  return std::nullopt;
}

}  // namespace trenazher::picture_tool
