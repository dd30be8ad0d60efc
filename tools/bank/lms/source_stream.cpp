/*
 * Reads a source piece by piece into one reused buffer, whether its bytes come from a file or from
 * a text in memory.
 */
#include "tools/bank/lms/source_stream.h"

namespace trenazher::bank {

Result<SourceStream> SourceStream::open(const std::filesystem::path& path) {
  auto file = platform::InputFile::open(path);
  if (!file) return file.error();
  return SourceStream(SourceBytes::owning(std::move(*file)));
}

SourceStream SourceStream::ofText(std::string text) {
  return SourceStream(SourceBytes::owningText(std::move(text)));
}

bool SourceStream::refill() {
  buffer_.clear();
  at_ = 0;
  if (bytes_.readPiece(buffer_)) return true;
  // False means the end or a failed read; readError_ tells which.
  readError_ = bytes_.readError();
  return false;
}

}  // namespace trenazher::bank
