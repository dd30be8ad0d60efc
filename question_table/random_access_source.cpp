#include "question_table/random_access_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trenazher::question_table {

int RandomAccessMemory::read(std::uint64_t offset, std::span<char> out) {
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return EIO;
  std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return 0;
}

Result<std::unique_ptr<RandomAccessFile>> RandomAccessFile::open(
    const std::filesystem::path& path) {
  auto file = platform::InputFile::open(path);
  if (!file) return file.error();
  return std::make_unique<RandomAccessFile>(std::move(*file));
}

int RandomAccessFile::read(std::uint64_t offset, std::span<char> out) {
  const std::uint64_t size = file_.size();
  if (offset > size || out.size() > size - offset) return EIO;
  if (out.size() > kWindowSize) return file_.readAt(offset, out);
  const bool inWindow = offset >= windowStart_ && offset - windowStart_ <= window_.size() &&
                        out.size() <= window_.size() - (offset - windowStart_);
  if (!inWindow) {
    // Reading on from the window doubles it, up to kWindowSize; a jump starts small again, so
    // that opening a table reads no more of a large file than of a small one.
    const bool readingOn =
        !window_.empty() && offset >= windowStart_ && offset <= windowStart_ + window_.size();
    std::uint64_t length = readingOn ? std::min(kWindowSize, 2 * window_.size()) : kFirstRead;
    length = std::min<std::uint64_t>(std::max<std::uint64_t>(length, out.size()), size - offset);
    window_.resize(static_cast<std::size_t>(length));
    windowStart_ = offset;
    if (const int error = file_.readAt(offset, window_); error != 0) {
      window_.clear();
      // A file cut short since it was opened may still hold the bytes asked for.
      return error == EIO ? file_.readAt(offset, out) : error;
    }
  }
  std::memcpy(out.data(), window_.data() + (offset - windowStart_), out.size());
  return 0;
}

}  // namespace trenazher::question_table
