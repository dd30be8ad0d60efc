#include "tools/bank/sources/source_stream.h"

#include "base/utf8.h"

namespace trenazher::bank {

Result<SourceStream> SourceStream::open(const std::filesystem::path& path, const CodePage* page) {
  auto file = platform::InputFile::open(path);
  if (!file) return file.error();
  std::string start(static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), 4)), '\0');
  if (const int error = file->readAt(0, start); error != 0) return osFailure(path.string(), error);
  if (auto wide = wideUnicodeRefusal(start)) return failure(path.string(), *wide);
  return SourceStream(SourceBytes::owning(std::move(*file)), page);
}

SourceStream SourceStream::ofText(std::string text) {
  return SourceStream(SourceBytes::owningText(std::move(text)), nullptr);
}

bool SourceStream::refill() {
  buffer_.clear();
  at_ = 0;
  if (!page_) {
    if (bytes_.readPiece(buffer_)) return true;
    readError_ = bytes_.readError();
    return false;
  }
  std::string raw;
  if (!bytes_.readPiece(raw)) {
    readError_ = bytes_.readError();
    return false;
  }
  // The page's characters in UTF-8, as the readers take them; a byte the page lacks becomes
  // U+FFFD, which no text of a record can hold and which a message names.
  for (const char c : raw) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      buffer_ += c;
    } else {
      base::appendUtf8(buffer_, page_->character(byte).value_or(U'\uFFFD'));
    }
  }
  return true;
}

}  // namespace trenazher::bank
