// JPEG files through libjpeg (Debian's libjpeg62-turbo). The library reports a fatal error by
// calling back, and we leave it with longjmp to the one setjmp below; nothing that needs a
// destructor is made between the two.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "base/messages.h"
#include "tools/picture/drawing_reader.h"

namespace trenazher::picture_tool {
namespace {

// A progressive JPEG of very many scans costs time out of all proportion to its size.
constexpr int kMostScans = 256;
// What the decoder may allocate besides the pixels (a progressive JPEG holds all its
// coefficients at once).
constexpr long kDecoderMemoryBytes = 256L * 1024 * 1024;

struct ErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  char warning[JMSG_LENGTH_MAX];
  bool warned;
};

struct Progress {
  jpeg_progress_mgr manager;
  ErrorManager* errors;
};

[[noreturn]] void onError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings are of damaged data (a file that ends early, a bad code); the first is kept.
void onMessage(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  if (level >= 0 || errors->warned) return;
  (*info->err->format_message)(info, errors->warning);
  errors->warned = true;
}

void onProgress(j_common_ptr info) {
  const auto* progress = reinterpret_cast<const Progress*>(info->progress);
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMostScans) {
    std::snprintf(progress->errors->message, sizeof progress->errors->message, "%s",
                  tr("more than {1} scans", kMostScans).c_str());
    std::longjmp(progress->errors->jump, 1);
  }
}

// Everything the decoder changes lives here, in the caller's frame, so that a longjmp out of
// the library leaves it as it was last written.
struct Decoding {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  Progress progress{};
  const std::string* name = nullptr;
  const DrawingSizeCheck* sizeCheck = nullptr;
  Status refused;
  bool cmyk = false;
  Drawing drawing;
  std::vector<JSAMPLE> row;
};

void readPixels(Decoding& d) {
  jpeg_decompress_struct& info = d.info;
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  d.drawing.width = static_cast<int>(info.output_width);
  d.drawing.height = static_cast<int>(info.output_height);
  d.drawing.pixels.resize(static_cast<std::size_t>(d.drawing.width) * d.drawing.height);
  d.row.resize(static_cast<std::size_t>(d.drawing.width) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {d.row.data()};
    const JDIMENSION y = info.output_scanline;
    jpeg_read_scanlines(&info, rows, 1);
    std::uint32_t* out = d.drawing.pixels.data() + static_cast<std::size_t>(y) * d.drawing.width;
    for (std::size_t x = 0; x < static_cast<std::size_t>(d.drawing.width); ++x) {
      out[x] = (std::uint32_t{d.row[x * 3]} << 16) | (std::uint32_t{d.row[x * 3 + 1]} << 8) |
               d.row[x * 3 + 2];
    }
  }
  jpeg_finish_decompress(&info);
}

// False when the library gave up (the reason in d.errors.message).
bool decode(std::span<const std::uint8_t> bytes, Decoding& d) {
  if (setjmp(d.errors.jump) != 0) return false;
  jpeg_create_decompress(&d.info);
  d.info.progress = &d.progress.manager;
  d.info.mem->max_memory_to_use = kDecoderMemoryBytes;
  jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d.info, TRUE);
  d.refused = checkDrawingSize(d.info.image_width, d.info.image_height, *d.name, *d.sizeCheck);
  d.cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  if (d.refused.ok() && !d.cmyk) readPixels(d);
  return true;
}

}  // namespace

Result<Drawing> decodeJpeg(std::span<const std::uint8_t> bytes, const std::string& name,
                           const DrawingSizeCheck& sizeCheck) {
  Decoding d;
  d.info.err = jpeg_std_error(&d.errors.manager);
  d.errors.manager.error_exit = onError;
  d.errors.manager.emit_message = onMessage;
  d.progress.manager.progress_monitor = onProgress;
  d.progress.errors = &d.errors;
  d.name = &name;
  d.sizeCheck = &sizeCheck;
  const bool decoded = decode(bytes, d);
  jpeg_destroy_decompress(&d.info);
  if (!decoded) return failure(name, tr("the JPEG is damaged: {1}", d.errors.message));
  if (!d.refused) return d.refused.error();
  if (d.cmyk) {
    return failure(name, tr("this is a CMYK JPEG (made for printing), which encode does not "
                            "read: save it in RGB colours, or as PNG"));
  }
  if (d.errors.warned) {
    return failure(name, tr("the JPEG is damaged: {1}", d.errors.warning));
  }
  return std::move(d.drawing);
}

}  // namespace trenazher::picture_tool
