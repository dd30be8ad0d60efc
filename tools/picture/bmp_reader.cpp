// BMP files, read by our own small reader: the format is a header and rows of pixels, and a
// reader of our own refuses a size from the header before it allocates anything (the window
// library's loader would allocate first, and the tools do not link it).
#include <array>
#include <bit>

#include "base/little_endian.h"
#include "base/messages.h"
#include "tools/picture/drawing_reader.h"

namespace trenazher::picture_tool {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

// One colour component under its mask, scaled to 0..255.
struct Component {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t largest = 0;

  explicit Component(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    largest = mask >> shift;
  }
  std::uint32_t of(std::uint32_t pixel) const {
    if (largest == 0) return 0;
    return static_cast<std::uint32_t>(std::uint64_t{(pixel & mask) >> shift} * 255 / largest);
  }
};

struct Header {
  long long width = 0;
  long long height = 0;  // negative: rows from the top
  int bitsPerPixel = 0;
  std::uint32_t compression = kUncompressed;
  std::uint32_t coloursUsed = 0;
  std::size_t paletteAt = 0;
  int paletteEntrySize = 4;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
};

Result<Header> readHeader(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.size() < kFileHeaderSize + 4)
    return failure(name, tr("the file ends inside its header"));
  const std::uint32_t infoSize = base::little32(bytes, kFileHeaderSize);
  if (bytes.size() < kFileHeaderSize + infoSize) {
    return failure(name, tr("the file ends inside its header"));
  }
  Header header;
  const std::size_t at = kFileHeaderSize;
  if (infoSize == 12) {  // the oldest form: 16-bit sizes, 3-byte palette entries
    header.width = base::little16(bytes, at + 4);
    header.height = base::little16(bytes, at + 6);
    header.bitsPerPixel = static_cast<int>(base::little16(bytes, at + 10));
    header.paletteEntrySize = 3;
  } else if (infoSize >= 40) {
    header.width = static_cast<std::int32_t>(base::little32(bytes, at + 4));
    header.height = static_cast<std::int32_t>(base::little32(bytes, at + 8));
    header.bitsPerPixel = static_cast<int>(base::little16(bytes, at + 14));
    header.compression = base::little32(bytes, at + 16);
    header.coloursUsed = base::little32(bytes, at + 32);
  } else {
    return failure(name, tr("a BMP header of {1} bytes is not known", infoSize));
  }
  header.paletteAt = at + infoSize;
  if (header.compression == kBitFields) {
    // The masks follow a 40-byte header, and are part of the longer ones.
    const std::size_t masksAt = at + 40;
    if (bytes.size() < masksAt + 12) return failure(name, tr("the file ends inside its header"));
    for (std::size_t i = 0; i < 3; ++i) header.masks[i] = base::little32(bytes, masksAt + 4 * i);
    if (infoSize == 40) header.paletteAt += 12;
  } else if (header.bitsPerPixel == 16) {
    header.masks = {0x7C00, 0x03E0, 0x001F};
  } else {
    header.masks = {0xFF0000, 0x00FF00, 0x0000FF};
  }
  return header;
}

Status refusedKind(const Header& header, const std::string& name) {
  const int bits = header.bitsPerPixel;
  const bool known = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  const bool rle =
      (header.compression == kRle8 && bits == 8) || (header.compression == kRle4 && bits == 4);
  const bool masked = header.compression == kBitFields && (bits == 16 || bits == 32);
  // A run-length encoded picture is stored from the bottom only.
  if (!known || !(header.compression == kUncompressed || masked || (rle && header.height > 0))) {
    return failure(name, tr("this BMP ({1} bits a pixel, compression {2}) is not one encode "
                            "reads: save it as a 24-bit BMP, or as PNG",
                            bits, header.compression));
  }
  return {};
}

// The palette indexes of a run-length encoded picture (RLE8, or RLE4 with two indexes a byte),
// rows from the bottom as the file holds them; pixels the file skips or never reaches keep
// index 0, and what would land outside the picture is dropped.
std::vector<std::uint8_t> unpackRle(std::span<const std::uint8_t> data, int width, int height,
                                    bool fourBits) {
  std::vector<std::uint8_t> indexes(static_cast<std::size_t>(width) * height);
  long long x = 0;
  long long y = 0;  // from the bottom
  const auto put = [&](std::uint8_t index) {
    if (x < width && y < height) {
      indexes[static_cast<std::size_t>(height - 1 - y) * width + static_cast<std::size_t>(x)] =
          index;
    }
    ++x;
  };
  const auto nibble = [&](std::uint8_t byte, long long k) -> std::uint8_t {
    return fourBits ? (k % 2 == 0 ? byte >> 4 : byte & 15) : byte;
  };
  std::size_t at = 0;
  while (at + 1 < data.size() && y < height) {
    const std::uint8_t count = data[at];
    const std::uint8_t value = data[at + 1];
    at += 2;
    if (count > 0) {
      for (long long k = 0; k < count && x < width; ++k) put(nibble(value, k));
      continue;
    }
    if (value == 0) {  // end of the row
      x = 0;
      ++y;
    } else if (value == 1) {  // end of the picture
      break;
    } else if (value == 2) {  // move right and up
      if (at + 1 >= data.size()) break;
      x += data[at];
      y += data[at + 1];
      at += 2;
    } else {  // `value` pixels as they stand, then padding to an even byte count
      const std::size_t bytes = fourBits ? (value + 1u) / 2 : value;
      if (at + bytes > data.size()) break;
      for (long long k = 0; k < value; ++k) {
        put(nibble(data[at + static_cast<std::size_t>(fourBits ? k / 2 : k)], k));
      }
      at += bytes + bytes % 2;
    }
  }
  return indexes;
}

}  // namespace

Result<Drawing> decodeBmp(std::span<const std::uint8_t> bytes, const std::string& name,
                          const DrawingSizeCheck& sizeCheck) {
  auto read = readHeader(bytes, name);
  if (!read) return read.error();
  const Header& header = *read;
  const long long height = header.height < 0 ? -header.height : header.height;
  if (Status size = checkDrawingSize(header.width, height, name, sizeCheck); !size) {
    return size.error();
  }
  if (Status kind = refusedKind(header, name); !kind) return kind.error();

  const std::uint32_t pixelsAt = base::little32(bytes, 10);
  const auto stride = static_cast<std::size_t>((header.width * header.bitsPerPixel + 31) / 32 * 4);
  const std::size_t rows = static_cast<std::size_t>(height);
  const bool rle = header.compression == kRle8 || header.compression == kRle4;
  if (pixelsAt > bytes.size() || (!rle && (bytes.size() - pixelsAt) / stride < rows)) {
    return failure(name, tr("the file ends inside its pixels"));
  }

  std::vector<std::uint32_t> palette;
  if (header.bitsPerPixel <= 8) {
    const std::size_t most = std::size_t{1} << header.bitsPerPixel;
    const std::size_t count = header.coloursUsed == 0 || header.coloursUsed > most
                                  ? most
                                  : std::size_t{header.coloursUsed};
    const auto entry = static_cast<std::size_t>(header.paletteEntrySize);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = header.paletteAt + i * entry;
      if (at + 3 > bytes.size()) break;  // entries the file lacks are black
      palette.push_back((std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) |
                        bytes[at]);
    }
  }
  const Component red(header.masks[0]);
  const Component green(header.masks[1]);
  const Component blue(header.masks[2]);

  Drawing drawing;
  drawing.width = static_cast<int>(header.width);
  drawing.height = static_cast<int>(height);
  drawing.pixels.resize(static_cast<std::size_t>(drawing.width) * rows);
  if (rle) {
    const auto indexes = unpackRle(bytes.subspan(pixelsAt), drawing.width, drawing.height,
                                   header.compression == kRle4);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      drawing.pixels[i] = indexes[i] < palette.size() ? palette[indexes[i]] : 0;
    }
    return drawing;
  }
  for (std::size_t y = 0; y < rows; ++y) {
    const std::size_t fileRow = header.height < 0 ? y : rows - 1 - y;
    const std::span<const std::uint8_t> row = bytes.subspan(pixelsAt + fileRow * stride, stride);
    std::uint32_t* out = drawing.pixels.data() + y * static_cast<std::size_t>(drawing.width);
    for (std::size_t x = 0; x < static_cast<std::size_t>(drawing.width); ++x) {
      switch (header.bitsPerPixel) {
        case 1:
        case 4:
        case 8: {
          const auto bits = static_cast<std::size_t>(header.bitsPerPixel);
          const std::size_t bit = x * bits;
          const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
          out[x] = index < palette.size() ? palette[index] : 0;
          break;
        }
        case 24:
          out[x] = (std::uint32_t{row[x * 3 + 2]} << 16) | (std::uint32_t{row[x * 3 + 1]} << 8) |
                   row[x * 3];
          break;
        default: {
          const auto size = static_cast<std::size_t>(header.bitsPerPixel / 8);
          const std::uint32_t pixel = base::readLittle(row, x * size, size);
          out[x] = (red.of(pixel) << 16) | (green.of(pixel) << 8) | blue.of(pixel);
          break;
        }
      }
    }
  }
  return drawing;
}

}  // namespace trenazher::picture_tool
