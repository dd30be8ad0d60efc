/*
 * Writes a whole table in one call: the bytes go to a temporary file in the target's folder, which
 * is synced, closed and then renamed. The first error is carried through the steps in one
 * variable, and at the end it decides whether the temporary file is removed and which message is
 * returned.
 */
#include "tools/bank/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace trenazher::bank {
namespace {

std::string osMessage(int error) {
  return std::generic_category().message(error);
}

constexpr std::string_view kExists = "already exists; give --force to replace it";

// Renames without replacing an existing file, where the file system can say so atomically.
int renameNew(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only a flag that the kernel or file system does not support leads to link(), which refuses an
  // existing target as well.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // write() may take fewer bytes than asked, so the loop goes on with the rest.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

Status writeTableFile(const std::filesystem::path& target, std::string_view bytes, bool replace) {
  std::error_code ignored;
  // The link itself is looked at, so one that points nowhere still counts as existing. A status
  // that cannot be read is refused too, as only not_found passes.
  if (!replace && std::filesystem::symlink_status(target, ignored).type() !=
                      std::filesystem::file_type::not_found) {
    return failure(target.string(), std::string(kExists));
  }
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    const int openError = errno;
    return Error{target.string(),
                 "cannot write in " + folder.string() + ": " + osMessage(openError), openError};
  }

  // mkstemp makes the file private; a table gets the permissions of any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int error = writeAll(fd, bytes);
  if (error == 0 && ::fchmod(fd, 0666 & ~mask) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Closed whatever happened before; an error from close() counts only when there was none
  // earlier.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    error = replace ? (::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno)
                    : renameNew(temporary, target);
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
    // Reached when the target appeared after the check at the top.
    if (error == EEXIST) return failure(target.string(), std::string(kExists));
    return Error{target.string(), osMessage(error), error};
  }
  return {};
}

}  // namespace trenazher::bank
