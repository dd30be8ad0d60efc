#include "app/question_table/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace trenazher::app {

int MemoryByteSource::read(std::uint64_t offset, std::span<char> out) {
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) return EIO;
  std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return 0;
}

std::variant<std::unique_ptr<FileByteSource>, int> FileByteSource::open(
    const std::filesystem::path& path) {
  // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    error = EINVAL;
  }
  if (error != 0) {
    ::close(fd);
    return error;
  }
  return std::unique_ptr<FileByteSource>(
      new FileByteSource(fd, static_cast<std::uint64_t>(info.st_size)));
}

FileByteSource::~FileByteSource() {
  if (fd_ >= 0) ::close(fd_);
}

int FileByteSource::readDirect(std::uint64_t offset, std::span<char> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got =
        ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return EIO;  // the file is shorter than it was
    done += static_cast<std::size_t>(got);
  }
  return 0;
}

int FileByteSource::read(std::uint64_t offset, std::span<char> out) {
  if (offset > size_ || out.size() > size_ - offset) return EIO;
  if (out.size() > kWindowSize) return readDirect(offset, out);
  const bool inWindow = offset >= windowStart_ && offset - windowStart_ <= window_.size() &&
                        out.size() <= window_.size() - (offset - windowStart_);
  if (!inWindow) {
    // Reading on from the window doubles it, up to kWindowSize; a jump starts small again, so
    // that opening a table reads no more of a large file than of a small one.
    const bool readingOn =
        !window_.empty() && offset >= windowStart_ && offset <= windowStart_ + window_.size();
    std::uint64_t length = readingOn ? std::min(kWindowSize, 2 * window_.size()) : kFirstRead;
    length = std::min<std::uint64_t>(std::max<std::uint64_t>(length, out.size()), size_ - offset);
    window_.resize(static_cast<std::size_t>(length));
    windowStart_ = offset;
    if (const int error = readDirect(offset, window_); error != 0) {
      window_.clear();
      return error;
    }
  }
  std::memcpy(out.data(), window_.data() + (offset - windowStart_), out.size());
  return 0;
}

}  // namespace trenazher::app
