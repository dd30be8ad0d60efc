// The web page's PNG reading (see page_png.h); PNG files are not written in the page.
#include "platform/png/page_png.h"

#include <algorithm>
#include <utility>

#include "base/messages.h"

namespace trenazher::platform {
namespace {

// One answer from the browser, found again by the whole content of the file in `png`. An empty
// `reason` means that `image` holds the pixels.
struct Decoded {
  std::vector<std::uint8_t> png;
  PngImage image;
  std::string reason;
};

std::vector<Decoded>& decodedPngs() {
  static std::vector<Decoded> decoded;
  return decoded;
}

std::vector<std::vector<std::uint8_t>>& wantedPngs() {
  static std::vector<std::vector<std::uint8_t>> wanted;
  return wanted;
}

// The form of std::equal with both ends compares the lengths too, so a mere prefix does not match.
bool same(const std::vector<std::uint8_t>& kept, std::span<const std::uint8_t> bytes) {
  return std::equal(kept.begin(), kept.end(), bytes.begin(), bytes.end());
}

// The caller must make sure that four bytes lie at `at`. Each byte is widened before its shift,
// since a top byte of 0x80 or more would not fit a signed int.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

Status pageFailure(const std::string& name) {
  return failure(name, tr("PNG files are not written in the web page"));
}

}  // namespace

void keepDecodedPng(std::span<const std::uint8_t> png, PngImage image, std::string reason) {
  // The bytes are copied, as a span does not own them. Where the same file is handed over twice,
  // the search finds the first entry.
  decodedPngs().push_back({{png.begin(), png.end()}, std::move(image), std::move(reason)});
}

std::vector<std::vector<std::uint8_t>> takeWantedPngs() {
  // Leaves an empty list behind, so the next call returns what was asked for in between.
  return std::exchange(wantedPngs(), {});
}

void forgetDecodedPngs() {
  decodedPngs().clear();
  wantedPngs().clear();
}

Status writePng(const std::filesystem::path& path, const Frame&) {
  return pageFailure(path.string());
}

std::optional<std::vector<std::uint8_t>> encodePng(const Frame&) {
  return std::nullopt;
}

Result<PngImage> readPng(const std::filesystem::path& path, const PngSizeCheck&) {
  return failure(path.string(), tr("PNG files are read by the web page itself"));
}

Result<PngImage> readPngBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                              std::size_t maxPixels) {
  // The size from the header (signature, IHDR's length and name, width, height), before the
  // browser is asked for the pixels.
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes reach to the end of the height: 8 of signature, 4 of length, 4 of name, 4 of width
  // and 4 of height.
  if (bytes.size() < 24 ||
      !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
    return failure(name, tr("not a PNG file"));
  }
  const std::uint32_t width = bigEndian(bytes, 16);
  const std::uint32_t height = bigEndian(bytes, 20);
  // The sides are tested first, so the product is at most 16384 * 16384 = 2^28 and cannot
  // overflow.
  if (width > 16384 || height > 16384 || std::size_t{width} * height > maxPixels) {
    return failure(name, tr("image too large"));
  }
  return pageDecodedPicture(bytes, name);
}

Result<PngImage> pageDecodedPicture(std::span<const std::uint8_t> bytes, const std::string& name) {
  for (const Decoded& decoded : decodedPngs()) {
    if (!same(decoded.png, bytes)) continue;
    if (!decoded.reason.empty()) return failure(name, decoded.reason);
    return decoded.image;
  }
  auto& wanted = wantedPngs();
  // A file already waiting is not added again, however often the step is repeated before the
  // browser answers.
  if (std::none_of(wanted.begin(), wanted.end(), [&](const auto& w) { return same(w, bytes); })) {
    wanted.emplace_back(bytes.begin(), bytes.end());
  }
  return failure(name, tr("the browser has not decoded this picture yet"));
}

}  // namespace trenazher::platform
