/*
 * Reads a drawing of a supported format by looking at its content twice. The first look sends a
 * PNG straight to its reader and refuses kinds that are not drawings; the second, on the bytes now
 * in memory, picks the decoder.
 */
#include "tools/picture/drawing_reader.h"

#include "base/messages.h"
#include "platform/file/input_file.h"
#include "tools/picture/file_kinds.h"

namespace trenazher::picture_tool {

Result<Drawing> readDrawing(const std::string& fileName, const DrawingSizeCheck& sizeCheck) {
  const auto kind = contentKindOfFile(fileName);
  if (kind == ContentKind::kPng) return platform::readPng(fileName, sizeCheck);
  if (kind) {
    if (auto problem = wrongKind(*kind, Wanted::kDrawing, fileName)) {
      return failure(fileName, tr("this is {1}", *problem));
    }
  }
  // Also when the file could not be opened: the read says why.
  const auto bytes = platform::readWholeFile(fileName, platform::kPngFileLimitBytes);
  if (!bytes) return bytes.error();
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                           bytes->size());
  // The kind is taken again from the bytes that will be decoded, as the file may have been
  // replaced since the first look. The minimum keeps first() within a file shorter than
  // kKindHeadBytes.
  switch (contentKindOf(data.first(std::min(data.size(), kKindHeadBytes)))) {
    case ContentKind::kJpeg:
      return decodeJpeg(data, fileName, sizeCheck);
    case ContentKind::kBmp:
      return decodeBmp(data, fileName, sizeCheck);
    case ContentKind::kGif:
      return decodeGif(data, fileName, sizeCheck);
    case ContentKind::kPng:
      return platform::readPng(fileName, sizeCheck);
    default:
      return failure(fileName, tr("has changed while it was read"));
  }
}

}  // namespace trenazher::picture_tool
