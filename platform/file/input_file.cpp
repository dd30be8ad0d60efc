/*
 * Opens regular files read-only and gives out their bytes in sequence, from a chosen offset, or
 * whole as a string. The opens by folder and name go through the one that takes a path, which
 * examines the descriptor after opening it, so the file that was checked is the one that is read.
 * An InputFile owns its descriptor, and -1 marks one that was moved from. readSome advances the
 * descriptor's position while readAt leaves it alone.
 */
#include "platform/file/input_file.h"
#include "base/messages.h"

#include "platform/file/name_resolver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace trenazher::platform {

std::filesystem::path pathInFolder(const std::filesystem::path& folder, std::string_view name) {
  // The "." serves the lookup only; the join uses the folder as given, so an empty one puts no
  // "./" before the name.
  return folder / resolvePath(folder.empty() ? std::filesystem::path(".") : folder, name).name;
}

Result<InputFile> InputFile::open(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return osFailure(path.string(), errno);
  struct stat info {};
  // No InputFile owns the descriptor yet, so each refusal is stored here and reaches the shared
  // close; the errno of fstat is taken before close can change it.
  Error refused;
  if (::fstat(descriptor, &info) != 0) {
    refused = osFailure(path.string(), errno);
  } else if (S_ISDIR(info.st_mode)) {
    refused = osFailure(path.string(), EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    refused = accessFailure(path.string(), tr("not a regular file"), EINVAL);
  } else {
    return InputFile(descriptor, static_cast<std::uint64_t>(info.st_size));
  }
  ::close(descriptor);
  return refused;
}

Result<InputFile> InputFile::open(const std::filesystem::path& folder, std::string_view name) {
  return open(pathInFolder(folder, name));
}

InputFile::InputFile(InputFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its dead number.
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    size_ = other.size_;
  }
  return *this;
}

InputFile::~InputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool InputFile::isSameFile(const std::filesystem::path& other) const {
  struct stat mine {};
  struct stat theirs {};
  // A name that does not exist fails lstat and counts as a different file, so a new output passes
  // notTheSameFile.
  return ::fstat(descriptor_, &mine) == 0 && ::lstat(other.c_str(), &theirs) == 0 &&
         mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

Result<std::size_t> InputFile::readSome(std::span<std::uint8_t> out) {
  for (;;) {
    const ssize_t got = ::read(descriptor_, out.data(), out.size());
    // An empty `out` also gives 0, the same as the end of the file, so callers must pass room for
    // at least one byte.
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return osFailure({}, errno);
  }
}

std::uint64_t InputFile::sizeNow() const {
  struct stat info {};
  if (::fstat(descriptor_, &info) != 0) return size_;
  return static_cast<std::uint64_t>(info.st_size);
}

int InputFile::readAt(std::uint64_t offset, std::span<char> out) const {
  std::size_t done = 0;
  // pread may return less than asked: if 100 bytes from offset 1000 bring 60, the next round asks
  // for 40 from 1060.
  while (done < out.size()) {
    const ssize_t got = ::pread(descriptor_, out.data() + done, out.size() - done,
                                static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return EIO;  // the file is shorter than it was
    done += static_cast<std::size_t>(got);
  }
  return 0;
}

Status notTheSameFile(const std::filesystem::path& output, const std::filesystem::path& input) {
  auto file = InputFile::open(input);
  if (!file || !file->isSameFile(output)) return {};
  return failure(output.string(),
                 tr("the same file as {1}, which it is made from; write it elsewhere",
                    input.lexically_normal().string()));
}

Result<std::string> readWholeFile(const std::filesystem::path& path, std::uint64_t limitBytes) {
  auto file = InputFile::open(path);
  if (!file) return file.error();
  auto tooLarge = [&] { return failure(path.string(), tr("larger than {1} bytes", limitBytes)); };
  if (file->size() > limitBytes) return tooLarge();
  std::string bytes(static_cast<std::size_t>(file->size()), '\0');
  std::size_t filled = 0;
  for (;;) {
    // One byte more than the limit allows shows a file that has grown since it was opened.
    if (filled == bytes.size()) {
      // With a limit of 100000 and a file of that size, the buffer grows to 100001: a read of 0
      // then ends the loop, while one more byte fills it and is refused here.
      if (bytes.size() > limitBytes) return tooLarge();
      bytes.resize(static_cast<std::size_t>(
          std::min<std::uint64_t>(limitBytes + 1, bytes.size() + 64 * 1024)));
    }
    const std::span<std::uint8_t> rest(reinterpret_cast<std::uint8_t*>(bytes.data()) + filled,
                                       bytes.size() - filled);
    auto got = file->readSome(rest);
    // readSome's error names no file, so it is rebuilt with the path.
    if (!got) return osFailure(path.string(), got.error().osError);
    if (*got == 0) break;
    filled += *got;
  }
  if (filled > limitBytes) return tooLarge();
  // Drops the zero bytes that no read has filled.
  bytes.resize(filled);
  return bytes;
}

}  // namespace trenazher::platform
