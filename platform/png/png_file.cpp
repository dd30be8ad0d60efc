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

extern "C" void appendPngBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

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
    const std::uint32_t* in = frame.pixels.data() + static_cast<std::size_t>(y) * frame.width;
    for (int x = 0; x < frame.width; ++x) {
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
  if (!bytes) return failure(path.string(), bytes.error().reason);
  return writeWholeFile(path, *bytes, true);
}

namespace {

// Finishes a read begun by one of libpng's begin_read calls.
Result<PngImage> finishRead(png_image& image, const std::string& name, std::size_t maxPixels,
                            const PngSizeCheck& sizeCheck = {}) {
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
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    out.pixels[i] = (std::uint32_t{buffer[i * 3]} << 16) | (std::uint32_t{buffer[i * 3 + 1]} << 8) |
                    buffer[i * 3 + 2];
  }
  return out;
}

}  // namespace

Result<PngImage> readPng(const std::filesystem::path& path, const PngSizeCheck& sizeCheck) {
  const auto bytes = readWholeFile(path, kPngFileLimitBytes);
  if (!bytes) return bytes.error();
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes->data(), bytes->size())) {
    return failure(path.string(), image.message);
  }
  return finishRead(image, path.string(), std::size_t{16384} * 16384, sizeCheck);
}

Result<PngImage> readPngBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                              std::size_t maxPixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return failure(name, image.message);
  }
  return finishRead(image, name, maxPixels);
}

std::optional<std::vector<std::uint8_t>> encodePng(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return std::nullopt;
  std::vector<png_byte> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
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
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) {
    return std::nullopt;
  }
  png.resize(size);
  return png;
}

}  // namespace trenazher::platform
