#pragma once
// The one way the program opens a file to read it: a regular file only, opened without waiting,
// with the system's error code kept in every failure. A FIFO, a device or a folder is refused
// before anything is read from it: a pipe could make a reader wait forever, a device never end.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace trenazher::platform {

// Where the file `name` of `folder` is looked for. Every open by folder and name goes through
// here, so that a rule for finding a name has one place to live: as DOS finds names, letter case
// ignored and a CP866 name finding its UTF-8 spelling (resolvePath in name_resolver.h). An
// empty folder is the current one, and the path is then the name alone.
std::filesystem::path pathInFolder(const std::filesystem::path& folder, std::string_view name);

class InputFile {
 public:
  // Fails with the errno of the open; "Is a directory" (EISDIR) for a folder, and "not a
  // regular file" (EINVAL) for a pipe, a device or a socket. The error names the path.
  static Result<InputFile> open(const std::filesystem::path& path);
  static Result<InputFile> open(const std::filesystem::path& folder, std::string_view name);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // `other` names this very file (compared by device and inode; a symbolic link is itself, not
  // the file it names), so that writing it would overwrite what is being read.
  bool isSameFile(const std::filesystem::path& other) const;
  // The size when the file was opened.
  std::uint64_t size() const { return size_; }
  // The size now, which another program may have changed; the size when opened if it cannot
  // be found.
  std::uint64_t sizeNow() const;
  // The next bytes from the current position, at most out.size(): the count read, 0 at the end.
  Result<std::size_t> readSome(std::span<std::uint8_t> out);
  // Exactly out.size() bytes from `offset` on: 0, or the errno (EIO when the file ends first,
  // say because it has shrunk since it was opened).
  int readAt(std::uint64_t offset, std::span<char> out) const;

 private:
  InputFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}

  int descriptor_ = -1;
  std::uint64_t size_ = 0;
};

// Why `output` may not be written: it is the file `input` (InputFile::isSameFile), which a
// program reads to write it ("the same file as INPUT, which it is made from"); nothing when it
// is not, or when `input` cannot be opened. The error names `output`.
Status notTheSameFile(const std::filesystem::path& output, const std::filesystem::path& input);

// The whole of a regular file. One larger than `limitBytes` is refused before anything is
// allocated for it ("larger than N bytes"), so a reader's memory stays bounded.
Result<std::string> readWholeFile(const std::filesystem::path& path, std::uint64_t limitBytes);

}  // namespace trenazher::platform
