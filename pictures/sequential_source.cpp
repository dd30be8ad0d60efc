/*
 * Feeds a file's bytes to a reader in blocks of up to 4096, so that most reads only move a
 * pointer. When its pointers meet, the reader asks the source for another chunk; the file source
 * reuses one buffer, so a span from take() holds good only until the next refill.
 */
#include "pictures/sequential_source.h"

#include <algorithm>

namespace trenazher::pictures {

Result<SequentialFile> SequentialFile::open(const std::string& name) {
  auto file = platform::InputFile::open(name.c_str());
  if (!file) return file.error();
  return SequentialFile(std::move(*file));
}

std::span<const std::uint8_t> SequentialFile::nextChunk() {
  const auto got = file_.readSome(buffer_);
  if (!got) return {};  // an error ends the file here
  return std::span<const std::uint8_t>(buffer_.data(), *got);
}

bool ByteReader::refill() {
  const auto chunk = source_.nextChunk();
  // Taken before the pointers move, since position() counts from the old chunk.
  chunkPosition_ = position();
  chunk_ = chunk.data();
  next_ = chunk.data();
  end_ = chunk.data() + chunk.size();
  return !chunk.empty();
}

bool ByteReader::skip(std::uint32_t count) {
  while (count > 0) {
    // take() stops at the chunk's end: skipping 5000 bytes may take 4096, then 904.
    const auto got = take(count);
    if (got.empty()) return false;
    count -= static_cast<std::uint32_t>(got.size());
  }
  return true;
}

std::span<const std::uint8_t> ByteReader::take(std::uint32_t count) {
  if (next_ == end_ && !refill()) return {};
  const auto n = std::min<std::size_t>(count, static_cast<std::size_t>(end_ - next_));
  const std::span<const std::uint8_t> got(next_, n);
  next_ += n;
  return got;
}

}  // namespace trenazher::pictures
