/*
 * Hands out a regular file's bytes front to back, as spans into a buffer instead of copies.
 * ByteReader uses up its chunk before asking the source for another, which overwrites the buffer,
 * so a span must be used before the next refill. An empty chunk means the end or a read error
 * alike.
 */
#include "pictures/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace trenazher::pictures {

std::optional<FileSource> FileSource::open(const std::string& name) {
  // Non-blocking, so that opening a FIFO without a writer does not wait either.
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  // Directories and devices can open too; the descriptor has no owner yet, so it is closed here.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return std::nullopt;
  }
  return FileSource(descriptor);
}

FileSource::~FileSource() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::span<const std::uint8_t> FileSource::nextChunk() {
  if (descriptor_ < 0) return {};
  for (;;) {
    const ssize_t got = ::read(descriptor_, buffer_.data(), buffer_.size());
    if (got > 0)
      return std::span<const std::uint8_t>(buffer_.data(), static_cast<std::size_t>(got));
    if (got < 0 && errno == EINTR) continue;
    return {};  // the end, or an error that ends the file here
  }
}

bool ByteReader::refill() {
  const auto chunk = source_.nextChunk();
  // Taken before the pointers below move to the new chunk.
  chunkPosition_ = position();
  chunk_ = chunk.data();
  next_ = chunk.data();
  end_ = chunk.data() + chunk.size();
  return !chunk.empty();
}

bool ByteReader::skip(std::uint32_t count) {
  while (count > 0) {
    const auto got = take(count);
    if (got.empty()) return false;
    count -= static_cast<std::uint32_t>(got.size());
  }
  return true;
}

std::span<const std::uint8_t> ByteReader::take(std::uint32_t count) {
  if (next_ == end_ && !refill()) return {};
  // May return less than asked: 300 wanted with 100 left in the chunk gives 100, so callers loop
  // as skip() does.
  const auto n = std::min<std::size_t>(count, static_cast<std::size_t>(end_ - next_));
  const std::span<const std::uint8_t> got(next_, n);
  next_ += n;
  return got;
}

}  // namespace trenazher::pictures
