// The JPEG, BMP and GIF readers of trenazher-picture encode, and the web build's reading of a
// JPEG's or GIF's size, over any bytes: the first byte chooses the reader, the rest is the file.
// A drawing that comes back holds exactly its width times its height of pixels, within the size
// the check allowed (64 x 64 here, so that the header's size is what bounds the memory);
// anything else is an error with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "tools/picture/drawing_reader.h"

using namespace trenazher;
using namespace trenazher::picture_tool;

namespace {

[[noreturn]] void broken(const char* why) {
  std::fprintf(stderr, "drawings: %s\n", why);
  std::abort();
}

constexpr int kLargest = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  const DrawingSizeCheck small = [](int width, int height) -> Status {
    if (width <= kLargest && height <= kLargest) return {};
    return failure("", "too large");
  };
  // The header's size, which the web page's build reads before its browser decodes a JPEG or
  // GIF, is read within the bytes given, whatever they are (the sanitizers watch it).
  (void)jpegOrGifSize(file);
  Result<Drawing> read = failure("", "");
  switch (data[0] % 3) {
    case 0:
      read = decodeJpeg(file, "f.jpg", small);
      break;
    case 1:
      read = decodeBmp(file, "f.bmp", small);
      break;
    default:
      read = decodeGif(file, "f.gif", small);
      break;
  }
  if (!read) {
    if (read.error().reason.empty()) broken("an error without a reason");
    return 0;
  }
  if (read->width < 1 || read->height < 1 || read->width > kLargest || read->height > kLargest) {
    broken("a drawing of a size the check refuses");
  }
  if (read->pixels.size() != static_cast<std::size_t>(read->width) * read->height) {
    broken("pixels that are not width times height");
  }
  for (const std::uint32_t pixel : read->pixels) {
    if (pixel > 0xFFFFFF) broken("a pixel with more than red, green and blue");
  }
  return 0;
}
