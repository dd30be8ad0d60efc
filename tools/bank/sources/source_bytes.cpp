/*
 * Hands out a source in pieces of at most 64 KB through one call, from a file or from text in
 * memory, and words the refusal of text whose byte order mark shows wider units. A null file
 * pointer sends readPiece() to memory; otherwise it reads the file. The offset and the read error
 * last from call to call until rewind().
 */
#include "tools/bank/sources/source_bytes.h"

#include <algorithm>
#include <span>

#include "base/messages.h"

namespace trenazher::bank {

std::optional<std::string> wideUnicodeRefusal(std::string_view start) {
  const char* form = nullptr;
  // UTF-32 comes before UTF-16 because FF FE 00 00 also begins with FF FE. The length 4 is given
  // since a plain literal would end at its first zero byte.
  if (start.starts_with(std::string_view("\xFF\xFE\x00\x00", 4))) {
    form = "UTF-32 (little-endian)";
  } else if (start.starts_with(std::string_view("\x00\x00\xFE\xFF", 4))) {
    form = "UTF-32 (big-endian)";
  } else if (start.starts_with("\xFF\xFE")) {
    form = "UTF-16 (little-endian)";
  } else if (start.starts_with("\xFE\xFF")) {
    form = "UTF-16 (big-endian)";
  }
  if (form == nullptr) return std::nullopt;
  return tr("the file is {1} text, as its byte order mark says: save it as UTF-8", form);
}

SourceBytes SourceBytes::of(const platform::InputFile& file) {
  SourceBytes bytes;
  bytes.file_ = &file;
  return bytes;
}

SourceBytes SourceBytes::owning(platform::InputFile file) {
  SourceBytes bytes;
  bytes.ownedFile_ = std::make_unique<platform::InputFile>(std::move(file));
  bytes.file_ = bytes.ownedFile_.get();
  return bytes;
}

SourceBytes SourceBytes::ofMemory(std::string_view memory) {
  SourceBytes bytes;
  bytes.memory_ = memory;
  return bytes;
}

SourceBytes SourceBytes::owningText(std::string text) {
  SourceBytes bytes;
  bytes.ownedText_ = std::make_unique<std::string>(std::move(text));
  return bytes;
}

bool SourceBytes::readPiece(std::string& out) {
  if (readError_ != 0) return false;
  if (file_ == nullptr) {
    const std::string_view all = memory();
    const std::string_view piece = all.substr(
        static_cast<std::size_t>(std::min<std::uint64_t>(offset_, all.size())), kPieceSize);
    out += piece;
    offset_ += piece.size();
    return !piece.empty();
  }
  // A file of 150000 bytes gives pieces of 65536, 65536 and 18928 bytes, then false.
  const std::uint64_t left = file_->size() - std::min(offset_, file_->size());
  const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceSize));
  if (length == 0) return false;
  const std::size_t had = out.size();
  out.resize(had + length);
  if (const int error = file_->readAt(offset_, std::span(out).subspan(had)); error != 0) {
    readError_ = error;
    // Takes back the growth, so a failed read leaves `out` as it came.
    out.resize(had);
    return false;
  }
  offset_ += length;
  return true;
}

}  // namespace trenazher::bank
