#pragma once
// The one way the programs write a file: whole, or not at all. The bytes go to a new temporary
// file beside the target (created with O_CREAT|O_EXCL, so never through a link someone left
// there), which is renamed to the target only when it is complete. Nothing is written over
// what is not a regular file: a target that is a folder, a pipe, a device, a socket or a link
// to anything but a regular file is refused before anything is written. A link to a regular
// file is replaced by the new file; the file it points at stays as it was.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace trenazher::platform {

// Why `target` may not be written: "already exists; give --force to replace it" when it exists
// and `replace` is not set, "not a regular file" when it is no file to replace, the errno's text
// when it cannot be examined; no error when it is absent or a regular file (or a link to one)
// that may be replaced. The error names no file.
Status checkOutputTarget(const std::filesystem::path& target, bool replace);

// The folder that holds `file`: its parent, or "." for a bare name.
inline std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A file being written. An existing target is replaced only when `replace` is set, and never
// half-way; a replaced file's permissions stay, and its owner where the process may give it.
// Until commit(), the temporary file is removed when the object goes, and also when SIGINT,
// SIGTERM or SIGHUP stops the program. Reasons on failure do not repeat the target's name.
class OutputFile {
 public:
  static Result<std::unique_ptr<OutputFile>> create(const std::filesystem::path& target,
                                                    bool replace);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  const std::filesystem::path& target() const { return target_; }
  // Bytes to append: write into the buffer, then call written().
  std::string& buffer() { return buffer_; }
  Status written() { return buffer_.size() >= kBufferSize ? flush() : Status{}; }
  // Writes over bytes already written (a header, once the records are counted).
  Status writeAt(std::uint64_t offset, std::string_view bytes);
  // Reads back bytes written so far (what the buffer holds goes out first): 0, or the errno
  // when they cannot all be read (EIO past the end).
  int readAt(std::uint64_t offset, std::span<char> out);
  // How many bytes have been written so far.
  std::uint64_t size() const { return size_ + buffer_.size(); }
  // Drops every byte written so far, to write the file again from its start.
  Status restart();
  // Writes out what is left and closes the temporary file, which then waits for commit(): a
  // program that writes many files keeps none of them open.
  Status close();
  // close(), then the rename into place.
  Status commit();

  // The name the temporary file gets: ".NAME.XXXXXX" beside the target, NAME shortened so that
  // the whole fits a file name (NAME_MAX bytes).
  static std::string temporaryName(const std::filesystem::path& target);

  struct Pending;  // a temporary file in the list that the stop signals remove

 private:
  friend class OutputFiles;
  static constexpr std::size_t kBufferSize = 1 << 20;
  OutputFile(std::filesystem::path target, int fd, bool replace, mode_t mode, uid_t owner,
             gid_t group);
  Status flush();
  // Renames the closed temporary file into place. A file it replaces is kept under the
  // temporary name until settle() or unplace(), where the file system can swap the two.
  Status place();
  // Puts back what place() replaced.
  void unplace();
  // Drops what place() kept of the replaced file.
  void settle();
  void discard();

  std::filesystem::path target_;
  std::unique_ptr<Pending> pending_;  // the temporary file, removed on a stop signal
  int fd_ = -1;
  bool replace_ = false;
  mode_t mode_ = 0;
  uid_t owner_ = static_cast<uid_t>(-1);
  gid_t group_ = static_cast<gid_t>(-1);
  std::uint64_t size_ = 0;
  std::string buffer_;
  enum class Placed { kNo, kNew, kSwapped, kOver } placed_ = Placed::kNo;
};

// Files written together and put in place together: commit() renames them all, or, when one
// cannot be, puts back every one already renamed, so that the folders are as they were.
// Stop signals wait while the files are being renamed.
class OutputFiles {
 public:
  // The file must have been closed (OutputFile::close()).
  void add(std::unique_ptr<OutputFile> file) { files_.push_back(std::move(file)); }
  std::size_t size() const { return files_.size(); }
  // The error names the file that could not be put in place.
  Status commit();

 private:
  std::vector<std::unique_ptr<OutputFile>> files_;
};

// A whole file at once, through an OutputFile. The error names the target.
Status writeWholeFile(const std::filesystem::path& target, std::string_view bytes, bool replace);
inline Status writeWholeFile(const std::filesystem::path& target,
                             std::span<const std::uint8_t> bytes, bool replace) {
  return writeWholeFile(
      target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), replace);
}

// Files written together, each whole, all put in place or none (OutputFiles). The error names
// the file that failed.
struct WholeFile {
  std::filesystem::path target;
  std::string_view bytes;
};
Status writeWholeFiles(std::span<const WholeFile> files, bool replace);

}  // namespace trenazher::platform
