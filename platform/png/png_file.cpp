/*
 * Converts between frames of 0x00RRGGBB pixels and PNG data through libpng. For writing,
 * pngFileBytes feeds rows to the encoder and collects the output in a string, which writePng
 * stores as a file, while encodePng uses libpng's simplified interface and returns a vector. Both
 * readers take the same path: boundedChunks looks over the raw bytes, libpng reads the header, and
 * finishRead checks the size before it allocates and decodes the pixels. The bytes and the `kept`
 * string must outlive that whole path, because libpng reads from them in place.
 */
#include "platform/png/png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/messages.h"
#include "platform/file/input_file.h"
#include "platform/file/output_file.h"

namespace trenazher::platform {
namespace {

// libpng calls this with each piece of output; the I/O pointer is the string given to
// png_set_write_fn.
extern "C" void appendPngBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// A string needs no flushing, but with a null pointer libpng would use its default flush, which
// takes the I/O pointer for a FILE.
extern "C" void flushNothing(png_structp) {}

}  // namespace

Result<std::string> pngFileBytes(const Frame& frame) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return failure("", tr("cannot start the PNG encoder"));
  }
  std::vector<png_byte> row(static_cast<std::size_t>(frame.width) * 3);
  // libpng reports an error by jumping back to this point. `bytes` and `row` are built before it,
  // so the jump passes over no constructor and the return destroys both as usual.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return failure("", tr("cannot write the PNG"));
  }
  png_set_write_fn(png, &bytes, appendPngBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    // `pixels` must hold width * height values, as the rows follow each other without padding.
    const std::uint32_t* in = frame.pixels.data() + static_cast<std::size_t>(y) * frame.width;
    for (int x = 0; x < frame.width; ++x) {
      // The cast keeps the lowest byte, so 0x00123456 is written as 0x12, 0x34, 0x56.
      row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(in[x] >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(in[x] >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(in[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

Status writePng(const std::filesystem::path& path, const Frame& frame) {
  auto bytes = pngFileBytes(frame);
  // pngFileBytes knows no file and leaves the name empty; the path is put in here.
  if (!bytes) return failure(path.string(), bytes.error().reason);
  return writeWholeFile(path, *bytes, true);
}

namespace {

std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// The chunks of a PNG looked over before libpng is given them, so that nothing is allocated for
// more than the file holds: a chunk that claims more bytes than follow it is refused here (libpng
// would allocate what it claims first), and the text chunks, which say nothing of the pixels and
// may inflate without bound, are left out (the bytes without them go to `kept`). What is not a
// PNG at all is left for libpng to name.
Result<std::span<const std::uint8_t>> boundedChunks(std::span<const std::uint8_t> bytes,
                                                    const std::string& name, std::string& kept) {
  constexpr std::size_t kSignature = 8;
  constexpr std::size_t kFrame = 12;  // length, type, CRC
  if (bytes.size() < kSignature || png_sig_cmp(bytes.data(), 0, kSignature) != 0) return bytes;
  const auto isText = [](std::span<const std::uint8_t> type) {
    const std::string_view t(reinterpret_cast<const char*>(type.data()), 4);
    return t == "tEXt" || t == "zTXt" || t == "iTXt";
  };
  bool dropped = false;
  for (std::size_t at = kSignature; at + kFrame <= bytes.size();) {
    const std::uint32_t length = bigEndian(bytes, at);
    // The loop condition guarantees that the subtraction does not wrap, and comparing with the
    // rest avoids adding an unchecked length to `at`. In a file of 100 bytes, a chunk at 33 may
    // claim at most 100 - 33 - 12 = 55 bytes.
    if (length > 0x7FFFFFFFu || length > bytes.size() - at - kFrame) {
      return failure(name, tr("a chunk at byte {1} claims {2} bytes; {3} follow it", at, length,
                              bytes.size() - at - kFrame));
    }
    const auto type = bytes.subspan(at + 4, 4);
    const std::size_t next = at + kFrame + length;
    if (isText(type)) {
      // Copying starts at the first text chunk, with everything before it; a file without text
      // chunks is returned as it came. With text right after IHDR, `kept` begins with 33 bytes:
      // the signature and a chunk of 12 + 13.
      if (!dropped) kept.assign(reinterpret_cast<const char*>(bytes.data()), at);
      dropped = true;
    } else if (dropped) {
      // The chunk is copied whole with its length and CRC, so it stays valid in the shortened
      // file.
      kept.append(reinterpret_cast<const char*>(bytes.data()) + at, next - at);
    }
    if (std::string_view(reinterpret_cast<const char*>(type.data()), 4) == "IEND") break;
    at = next;
  }
  if (!dropped) return bytes;
  // The result points into `kept`, so the caller must own that string for as long as it uses the
  // span.
  return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(kept.data()),
                                       kept.size());
}

// Finishes a read begun by one of libpng's begin_read calls.
Result<PngImage> finishRead(png_image& image, const std::string& name, std::size_t maxPixels,
                            const PngSizeCheck& sizeCheck = {}) {
  // The caller's check comes before the pixel limit, so its message wins when both would refuse.
  // Larger sides skip it and are refused below.
  if (image.width <= 16384 && image.height <= 16384 && sizeCheck) {
    const Status allowed = sizeCheck(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!allowed) {
      png_image_free(&image);
      return failure(name, allowed.error().message());
    }
  }
  if (image.width > 16384 || image.height > 16384 ||
      std::size_t{image.width} * image.height > maxPixels) {
    png_image_free(&image);
    return failure(name, tr("image too large"));
  }
  // libpng converts palette, grey and 16-bit pictures to three bytes per pixel. No background is
  // given, so transparent pixels are blended onto the zeros of the buffer, that is onto black.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    Error error = failure(name, image.message);
    png_image_free(&image);
    return error;
  }
  PngImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  // The reverse of the packing in the encoders: 0x12, 0x34, 0x56 become 0x00123456.
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    out.pixels[i] = (std::uint32_t{buffer[i * 3]} << 16) | (std::uint32_t{buffer[i * 3 + 1]} << 8) |
                    buffer[i * 3 + 2];
  }
  return out;
}

}  // namespace

Result<PngImage> readPng(const std::filesystem::path& path, const PngSizeCheck& sizeCheck) {
  const auto whole = readWholeFile(path, kPngFileLimitBytes);
  if (!whole) return whole.error();
  std::string kept;
  const auto bytes =
      boundedChunks(std::span(reinterpret_cast<const std::uint8_t*>(whole->data()), whole->size()),
                    path.string(), kept);
  if (!bytes) return bytes.error();
  png_image image;
  // The simplified interface requires a cleared structure with the version set before its first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Reads the header alone, which gives finishRead the size. When this fails libpng has already
  // released its own data, so there is nothing to free.
  if (!png_image_begin_read_from_memory(&image, bytes->data(), bytes->size())) {
    return failure(path.string(), image.message);
  }
  // This pixel limit equals both sides at their maximum, so for files the side limit and
  // `sizeCheck` decide.
  return finishRead(image, path.string(), std::size_t{16384} * 16384, sizeCheck);
}

Result<PngImage> readPngBytes(std::span<const std::uint8_t> given, const std::string& name,
                              std::size_t maxPixels) {
  std::string kept;
  const auto bounded = boundedChunks(given, name, kept);
  if (!bounded) return bounded.error();
  const std::span<const std::uint8_t> bytes = *bounded;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return failure(name, image.message);
  }
  // No size check is passed, so the side limit and `maxPixels` decide here.
  return finishRead(image, name, maxPixels);
}

std::optional<std::vector<std::uint8_t>> encodePng(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return std::nullopt;
  std::vector<png_byte> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
  // Bounded by both lengths: missing pixels stay black and surplus ones are ignored.
  for (std::size_t i = 0; i < frame.pixels.size() && i * 3 < rgb.size(); ++i) {
    rgb[i * 3] = static_cast<png_byte>(frame.pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<png_byte>(frame.pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<png_byte>(frame.pixels[i]);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // Without a buffer this call only finds the size needed; the second one writes into a vector of
  // that size.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) {
    return std::nullopt;
  }
  // The second call sets `size` to the bytes written, and the vector is fitted to it.
  png.resize(size);
  return png;
}

}  // namespace trenazher::platform
