/*
 * Collects a table in a temporary file beside its target and moves it into place with one rename.
 * create() makes the file and arms a signal handler that removes it; appended bytes gather in a
 * buffer that flush() writes at the end of the file; commit() flushes, sets the permissions,
 * syncs, closes and renames. Every other ending goes through discard(), which removes the file and
 * disarms the handler. The handler's state is global, so a second table must not be started while
 * one is being written.
 */
#include "tools/bank/table/table_file.h"
#include "base/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace trenazher::bank {
namespace {

constexpr const char* kExists = trNoop("already exists; give --force to replace it");

// The temporary file being written, for the signal handler below. A handler reaches nothing
// but globals; there is one table being written at a time.
char gTemporary[PATH_MAX];
// Tells the handler whether gTemporary holds a name to remove; it is changed only while the stop
// signals are blocked.
volatile std::sig_atomic_t gTemporaryArmed = 0;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPreviousActions[std::size(kStopSignals)];

// The default action is put back before raising again, so the caller of the program sees it ended
// by that signal and not by an ordinary exit.
extern "C" void removeTemporaryAndStop(int signal) {
  if (gTemporaryArmed) ::unlink(gTemporary);  // async-signal-safe, as is all of this
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);  // delivered on return: the program ends as the signal says
}

// Blocks the stop signals for as long as it lives.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked() {
    sigset_t stops;
    ::sigemptyset(&stops);
    for (const int signal : kStopSignals) ::sigaddset(&stops, signal);
    ::sigprocmask(SIG_BLOCK, &stops, &previous_);
  }
  ~StopSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  // The mask found at construction is put back as it was, so signals that were already blocked
  // stay blocked.
  sigset_t previous_{};
};

// Blocking keeps the handler from seeing a half-copied name. The name and its final zero must fit
// in gTemporary, which create() makes sure of by its PATH_MAX check.
void armRemoval(const std::string& temporary) {
  const StopSignalsBlocked blocked;
  std::memcpy(gTemporary, temporary.c_str(), temporary.size() + 1);
  gTemporaryArmed = 1;
  struct sigaction action {};
  action.sa_handler = removeTemporaryAndStop;
  ::sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    ::sigaction(kStopSignals[i], &action, &gPreviousActions[i]);
  }
}

// Gives the three signals back the actions that armRemoval saved, so it must follow a call of
// that.
void disarmRemoval() {
  const StopSignalsBlocked blocked;
  gTemporaryArmed = 0;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    ::sigaction(kStopSignals[i], &gPreviousActions[i], nullptr);
  }
}

// Renames without replacing an existing file, where the file system can say so atomically.
int renameNew(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(__EMSCRIPTEN__)
  // The web page's own file system, which has no links and no other writer.
  struct stat existing;
  if (::lstat(to.c_str(), &existing) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two errors mean that the kernel or file system does not know the flag. Any other, EEXIST
  // included, is the answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // link() also fails with EEXIST when the target is there, so nothing is replaced. For a moment
  // the file has both names.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
#endif
}

// A short write moves both ends on: if 4 of 10 bytes go out at offset 100, the other 6 follow at
// 104.
int writeAll(int fd, std::string_view bytes, std::uint64_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += static_cast<std::uint64_t>(written);
  }
  return 0;
}

Error systemError(int error) {
  return osFailure("", error);
}

}  // namespace

std::string TableFile::temporaryName(const std::filesystem::path& target) {
  constexpr std::string_view kSuffix = ".XXXXXX";
  std::string name = target.filename().string();
  // With a NAME_MAX of 255 this leaves 247 bytes for the name: 1 for the dot, 247, and 7 for the
  // suffix.
  const std::size_t room = NAME_MAX - 1 - kSuffix.size();
  if (name.size() > room) name.resize(room);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  return (folder / ("." + name + std::string(kSuffix))).string();
}

Result<std::unique_ptr<TableFile>> TableFile::create(const std::filesystem::path& target,
                                                     bool replace) {
  struct stat old {};
  // lstat does not follow links, so a symbolic link counts as existing even when it points
  // nowhere.
  const bool exists = ::lstat(target.c_str(), &old) == 0;
  if (exists && !replace) return failure("", tr(kExists));
  // A table replaced keeps its permissions; a new one gets those of any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 a new table gets 0644. A link being replaced is not a regular file, so it
  // gets the new-file mode too.
  const mode_t mode = exists && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : (0666 & ~mask);

  std::string temporary = temporaryName(target);
  if (temporary.size() >= PATH_MAX) return systemError(ENAMETOOLONG);
  int fd = -1;
  {
    const StopSignalsBlocked blocked;  // no stop between making the file and arming its removal
    // mkstemp writes the real name over the X's, so `temporary` is right for armRemoval only after
    // this call.
    fd = ::mkstemp(temporary.data());
    if (fd < 0) {
      const std::filesystem::path folder = std::filesystem::path(temporary).parent_path();
      return failure("", tr("cannot write in {1}: {2}", folder.string(), std::strerror(errno)));
    }
    armRemoval(temporary);
  }
  return std::unique_ptr<TableFile>(new TableFile(target, std::move(temporary), fd, replace, mode));
}

TableFile::~TableFile() {
  discard();
}

// May run twice: a failed commit() calls it and the destructor calls it again, when there is
// nothing left to close or remove.
void TableFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    disarmRemoval();
  }
}

Status TableFile::flush() {
  // On failure the buffer and size_ stay as they were, so a later flush writes the same bytes at
  // the same offset.
  if (const int error = writeAll(fd_, buffer_, size_); error != 0) return systemError(error);
  size_ += buffer_.size();
  buffer_.clear();
  return {};
}

Status TableFile::writeAt(std::uint64_t offset, std::string_view bytes) {
  // Buffered bytes go out first; flushed later, they could overwrite what is written here. size_
  // does not change, so appending goes on at the old end.
  if (Status flushed = flush(); !flushed) return flushed;
  if (const int error = writeAll(fd_, bytes, offset); error != 0) return systemError(error);
  return {};
}

Status TableFile::restart() {
  buffer_.clear();
  size_ = 0;
  if (::ftruncate(fd_, 0) != 0) return systemError(errno);
  return {};
}

Status TableFile::commit() {
  Status done = flush();
  int error = 0;
  if (done && ::fchmod(fd_, mode_) != 0) error = errno;
  // Synced before the rename, so that the target's name does not come to stand for contents the
  // disk has yet to receive.
  if (done && error == 0 && ::fsync(fd_) != 0) error = errno;
  // The file is closed even after an earlier error, but the first error is the one kept. fd_ is
  // then cleared so that discard() does not close it again.
  if (::close(fd_) != 0 && done && error == 0) error = errno;
  fd_ = -1;
  if (done && error == 0) {
    error = replace_ ? (::rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno)
                     : renameNew(temporary_, target_);
  }
  if (done && error == 0) {
    temporary_.clear();
    disarmRemoval();
    return {};
  }
  discard();
  if (!done) return done;
  // The target was absent at create() but may have appeared since; it then gets the same message
  // as there.
  return error == EEXIST ? failure("", tr(kExists)) : systemError(error);
}

Status writeTableFile(const std::filesystem::path& target, std::string_view bytes, bool replace) {
  const auto named = [&](const Error& error) { return error.about(target.string()); };
  auto file = TableFile::create(target, replace);
  if (!file) return named(file.error());
  // Goes straight to the file, past the buffer, so the flush in commit() has nothing to add.
  Status done = (*file)->writeAt(0, bytes);
  if (done) done = (*file)->commit();
  if (!done) return named(done.error());
  return {};
}

}  // namespace trenazher::bank
