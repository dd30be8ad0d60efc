/*
 * Converts question pictures in both directions. For export the picture tool draws the file on a
 * whole screen, and the picture's rectangle is cut out of it and stretched to square pixels. For
 * import the drawing's kind is told from its first bytes, a reader decodes it under a pixel limit,
 * and the result is shrunk, padded, mapped to the mode's colours and encoded. Both directions
 * sample through sourceOf and take the screen's proportions from the same mode constants, so they
 * stay each other's inverse in shape.
 */
#include "tools/bank/lms/picture_files.h"

#include <algorithm>
#include <cmath>

#include "base/messages.h"
#include "platform/file/input_file.h"
#include "platform/png/png_file.h"
#ifdef __EMSCRIPTEN__
#include "platform/png/page_png.h"
#endif
#include "tools/picture/colours.h"
#include "tools/picture/decode.h"
#include "tools/picture/drawing_reader.h"
#include "tools/picture/encoder.h"
#include "tools/picture/file_kinds.h"
#include "tools/picture/pixel_shape.h"

namespace trenazher::bank {
namespace {

// The screen sizes below all follow from this index, and the same index goes to the decoder, the
// colour mapping and the encoder; they have to agree.
constexpr int kModeIndex = 4;
constexpr const picture_tool::PictureMode& kMode = picture_tool::kPictureModes[kModeIndex];
constexpr int kScreenWidth = kMode.width;
constexpr int kScreenHeight = kMode.height;
// The screen's height in square pixels, as a 4:3 monitor shows it.
constexpr int kMonitorHeight = picture_tool::squareScreenHeight(kMode);
constexpr int kPictureX = 320;
constexpr int kPictureY = 70;
// A platform's picture is refused above this, before it is decoded.
constexpr std::size_t kMaxSourcePixels = 4096 * 4096;

// Nearest neighbour at pixel centres: scaling up and back down again gives the same pixels.
int sourceOf(int target, int targetSize, int sourceSize) {
  // The centre of target pixel t is (2t + 1) / (2 * targetSize) of the way along: from 4 pixels to
  // 2, targets 0 and 1 take sources 1 and 3. The product is made in 64 bits.
  const auto at = static_cast<long long>(2 * target + 1) * sourceSize / (2LL * targetSize);
  return static_cast<int>(std::min<long long>(at, sourceSize - 1));
}

#ifdef __EMSCRIPTEN__
// The size is checked twice: from the header, so that a huge picture is refused before the browser
// decodes it, and from the decoded picture, which also covers a header that gave no size.
Result<platform::PngImage> pageDrawing(std::span<const std::uint8_t> bytes, const std::string& name,
                                       const picture_tool::DrawingSizeCheck& sizeCheck) {
  if (const auto size = picture_tool::jpegOrGifSize(bytes)) {
    if (Status allowed = picture_tool::checkDrawingSize(size->width, size->height, name, sizeCheck);
        !allowed) {
      return allowed.error();
    }
  }
  auto decoded = platform::pageDecodedPicture(bytes, name);
  if (!decoded) return decoded;
  if (Status allowed =
          picture_tool::checkDrawingSize(decoded->width, decoded->height, name, sizeCheck);
      !allowed) {
    return allowed.error();
  }
  return decoded;
}
#endif

}  // namespace

Result<std::vector<std::uint8_t>> questionPictureAsPng(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::array<std::uint8_t, 8> header{};
  {
    // The block limits the life of this handle, so it is gone before decodePicture takes the same
    // path.
    auto in = platform::InputFile::open(file);
    if (!in) return in.error();
    if (in->size() < header.size() ||
        in->readAt(0, std::span<char>(reinterpret_cast<char*>(header.data()), header.size())) !=
            0) {
      return failure(name, tr("too short to be a question picture"));
    }
  }
  picture_tool::DecodeOptions options;
  options.modeIndex = kModeIndex;
  options.x = kPictureX;
  options.y = kPictureY;
  const picture_tool::DecodeOutcome outcome = picture_tool::decodePicture(file.string(), options);
  // The kind is tested before the status, so that a file of another kind is called that instead of
  // giving its decoding error.
  if (outcome.kind != picture_tool::FileKind::kQuestion) {
    return failure(name, tr("not a question picture"));
  }
  if (!outcome.status) return outcome.status.error();
  if (!outcome.frame || outcome.frame->width != kScreenWidth ||
      outcome.frame->height != kScreenHeight) {
    return failure(name, tr("was not drawn"));
  }
  // The row count is a signed 16-bit number, low byte first: A8 00 is 168, while FF FF is -1 and
  // ends as empty below. Byte 5 counts groups of 8 pixels, so 40 means 320. Both sizes are cut to
  // what lies on the screen from the picture's corner, at most 320 x 280.
  const int rows = static_cast<std::int16_t>(header[6] | (header[7] << 8));
  const int width = std::min(8 * header[5], kScreenWidth - kPictureX);
  const int height = std::min(rows, kScreenHeight - kPictureY);
  if (width <= 0 || height <= 0) return failure(name, tr("is empty"));

  platform::Frame png;
  png.width = width;
  // Only the height changes: 168 screen rows become 168 * 480 / 350 = 230.4, so 230.
  png.height = static_cast<int>(std::lround(height * double{kMonitorHeight} / kScreenHeight));
  png.pixels.resize(static_cast<std::size_t>(png.width) * png.height);
  const platform::Frame& screen = *outcome.frame;
  for (int y = 0; y < png.height; ++y) {
    // Rows are mapped back to screen rows; columns need no mapping because the width is kept. The
    // frame's size was checked above, so kScreenWidth is its row length.
    const int sy = kPictureY + sourceOf(y, png.height, height);
    for (int x = 0; x < width; ++x) {
      png.pixels[static_cast<std::size_t>(y) * width + x] =
          screen.pixels[static_cast<std::size_t>(sy) * kScreenWidth + kPictureX + x];
    }
  }
  auto bytes = platform::encodePng(png);
  if (!bytes) return failure(name, tr("cannot be made a PNG"));
  return std::move(*bytes);
}

// Taking more bytes than a span has is undefined, hence the minimum for short input.
bool isDrawingBytes(std::span<const std::uint8_t> bytes) {
  return picture_tool::isDrawing(picture_tool::contentKindOf(
      bytes.first(std::min(bytes.size(), picture_tool::kKindHeadBytes))));
}

Result<std::vector<std::uint8_t>> drawingAsQuestionPicture(std::span<const std::uint8_t> bytes,
                                                           const std::string& name) {
  const auto sizeCheck = [&](int width, int height) -> Status {
    // Widened before multiplying, since the product of two large sizes overflows an int. Exactly
    // 4096 x 4096 still passes.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxSourcePixels) {
      return failure(
          name, tr("{1} x {2} pixels, more than a question picture is made from", width, height));
    }
    return {};
  };
  // Starts as the refusal, which stands when the switch finds no kind it can read.
  Result<platform::PngImage> read = failure(name, tr("is no picture in PNG, JPEG, GIF or BMP"));
  switch (picture_tool::contentKindOf(
      bytes.first(std::min(bytes.size(), picture_tool::kKindHeadBytes)))) {
    case picture_tool::ContentKind::kPng:
      read = platform::readPngBytes(bytes, name, kMaxSourcePixels);
      break;
#ifndef __EMSCRIPTEN__
    case picture_tool::ContentKind::kJpeg:
      read = picture_tool::decodeJpeg(bytes, name, sizeCheck);
      break;
    case picture_tool::ContentKind::kGif:
      read = picture_tool::decodeGif(bytes, name, sizeCheck);
      break;
#else
    // The web page's build has no JPEG or GIF reader: the page's browser decodes the picture,
    // once its header's size is allowed, as the readers allow it.
    case picture_tool::ContentKind::kJpeg:
    case picture_tool::ContentKind::kGif:
      read = pageDrawing(bytes, name, sizeCheck);
      break;
#endif
    case picture_tool::ContentKind::kBmp:
      read = picture_tool::decodeBmp(bytes, name, sizeCheck);
      break;
    default:
      break;
  }
  if (!read) return read.error();
  const platform::PngImage& source = *read;
  // Must come before the scale, which divides by both sizes.
  if (source.width <= 0 || source.height <= 0) return failure(name, tr("the picture is empty"));

  // On the screen the picture is this size before it is made to fit.
  const double screenWidth = source.width;
  const double screenHeight = source.height * double{kScreenHeight} / kMonitorHeight;
  // The 1.0 keeps a small drawing from being enlarged. A drawing of 800 x 600 is 800 x 437.5 on
  // the screen, so the height decides: 168 / 437.5 = 0.384, which gives 307 x 168.
  const double scale =
      std::min({1.0, kPictureSpaceWidth / screenWidth, kPictureSpaceHeight / screenHeight});
  const int width =
      std::clamp(static_cast<int>(std::lround(screenWidth * scale)), 1, kPictureSpaceWidth);
  // The lower bound matters for very flat drawings: 4000 x 2 would round to a height of 0.
  const int height =
      std::clamp(static_cast<int>(std::lround(screenHeight * scale)), 1, kPictureSpaceHeight);
  // 307 becomes 312. The space's width is itself a multiple of 8, so padding cannot exceed it.
  const int paddedWidth = (width + 7) / 8 * 8;

  platform::PngImage fitted;
  fitted.width = paddedWidth;
  fitted.height = height;
  fitted.pixels.assign(static_cast<std::size_t>(paddedWidth) * height, 0);
  for (int y = 0; y < height; ++y) {
    // Samples the source directly, so the fitting and the change of pixel shape happen in one step
    // and pixels are dropped only once.
    const int sy = sourceOf(y, height, source.height);
    for (int x = 0; x < width; ++x) {
      fitted.pixels[static_cast<std::size_t>(y) * paddedWidth + x] =
          source.pixels[static_cast<std::size_t>(sy) * source.width +
                        sourceOf(x, width, source.width)];
    }
  }
  const picture_tool::MappedImage mapped =
      picture_tool::mapToMode(fitted, kModeIndex, picture_tool::PictureKind::kQuestion);
  if (auto problem = picture_tool::questionSizeProblem(paddedWidth, height, kModeIndex)) {
    return failure(name, *problem);
  }
  return picture_tool::encodeQuestionPicture(mapped.image, kModeIndex);
}

}  // namespace trenazher::bank
