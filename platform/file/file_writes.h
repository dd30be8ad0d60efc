#pragma once
// The writes that are not a whole file put in place (output_file.h): a stream of bytes to a
// descriptor the program was given (standard output) or to a trace, rows appended to a file that
// several programs share, folders made, a file taken back. With output_file.h, the one place
// where the programs call the system to write.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace trenazher::platform {

// All of `bytes` to `fd` from where it stands, on through interrupted and short writes: 0, or
// the errno (EIO when the system takes nothing).
int writeAll(int fd, std::string_view bytes);

// A file written from its start as the program goes (a trace), rather than put in place whole:
// it may be a device or a pipe (/dev/stdout) as well as a file, and it is what was written when
// the program stops. The bytes are handed on in large pieces; the first failed write is kept.
class StreamFile {
 public:
  // Creates the file, or empties it. The error is the system's, and names no file.
  static Result<StreamFile> create(const std::filesystem::path& path);
  StreamFile(StreamFile&& other) noexcept;
  StreamFile& operator=(StreamFile&& other) = delete;
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;
  ~StreamFile();

  void write(std::string_view bytes);
  // Writes out the rest and closes: the first failure, if any write failed. The error is the
  // system's, and names no file.
  Status close();

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  explicit StreamFile(int fd) : fd_(fd) {}
  void handOn();

  int fd_ = -1;
  std::string buffer_;
  int error_ = 0;
};

// Removes a file the program made itself and takes back (the first of two it could not write
// both of); a failure is ignored, as there is nothing more to do about it.
void removeOwnFile(const std::filesystem::path& path);

// Removes the folder `path` and all in it: a scratch folder of the program's own (the workshop's
// record being drawn), never a user's. A failure is ignored, as for removeOwnFile.
void removeOwnFolder(const std::filesystem::path& path);

// Makes the folder `path` unless it is one already; with `parents`, the folders it is in too
// (without, a mistyped path stops here). The error is the system's, and names no file.
Status makeFolder(const std::filesystem::path& path, bool parents);

// New files get the permissions 0666 less `mask` from now on (022: readable by all, as a shell
// leaves them).
void setNewFilesMask(unsigned mask);

// `fd` is the file `path` names (the same device and inode): writing the one grows the other.
bool isSameFile(int fd, const std::filesystem::path& path);

// Appends `bytes` to the file `path`, which several programs may append to at once (trainers
// sharing a journal in one folder): one write on a descriptor opened for appending, so that
// appends never interleave, and never a wait (a FIFO without a reader is refused). A missing
// file appears with `first` already in it, before any other writer can append (written into a
// file of its own, which then takes the name unless another writer made it meanwhile); an empty
// file gets `first` with the bytes. A write cut short (a full disk) is cut off again, unless
// another writer has appended since, so that the file never keeps half of `bytes` for the next
// append to be glued to. Errors name `path`: "cannot open", "cannot create" or "cannot write"
// and the system's reason, or "not a regular file".
Status appendToFile(const std::filesystem::path& path, std::string_view first,
                    std::string_view bytes);

}  // namespace trenazher::platform
