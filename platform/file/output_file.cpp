#include "platform/file/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "base/messages.h"

namespace trenazher::platform {

// A temporary file not yet in place, in the list the signal handler removes. The list is
// changed only while the stop signals are blocked, so the handler always finds it whole.
struct OutputFile::Pending {
  std::string path;
  Pending* previous = nullptr;
  Pending* next = nullptr;
};

namespace {

constexpr const char* kExists = trNoop("already exists; give --force to replace it");
constexpr const char* kNotRegular = trNoop("not a regular file");

// A handler reaches nothing but globals: the list of temporary files, and what the stop
// signals did before the first of them was made.
OutputFile::Pending* gPending = nullptr;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPreviousActions[std::size(kStopSignals)];

extern "C" void removeTemporariesAndStop(int signal) {
  for (const OutputFile::Pending* file = gPending; file != nullptr; file = file->next) {
    ::unlink(file->path.c_str());  // async-signal-safe, as is all the handler does
  }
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
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

// Called with the stop signals blocked.
void arm(OutputFile::Pending& file) {
  if (gPending == nullptr) {
    struct sigaction action {};
    action.sa_handler = removeTemporariesAndStop;
    ::sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
      ::sigaction(kStopSignals[i], &action, &gPreviousActions[i]);
    }
  }
  file.next = gPending;
  if (gPending != nullptr) gPending->previous = &file;
  gPending = &file;
}

void disarm(OutputFile::Pending& file) {
  const StopSignalsBlocked blocked;
  if (file.previous != nullptr) file.previous->next = file.next;
  if (file.next != nullptr) file.next->previous = file.previous;
  if (gPending == &file) gPending = file.next;
  file.previous = file.next = nullptr;
  if (gPending == nullptr) {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
      ::sigaction(kStopSignals[i], &gPreviousActions[i], nullptr);
    }
  }
}

// renameat2 where the system has it; elsewhere (the web build's file system) a failure that
// sends the callers to their plain-rename fallbacks.
int renameWithFlags(const char* from, const char* to, unsigned flags) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
#else
  (void)from;
  (void)to;
  (void)flags;
  errno = ENOSYS;
  return -1;
#endif
}
#if !defined(RENAME_NOREPLACE)
[[maybe_unused]] constexpr unsigned RENAME_NOREPLACE = 1;
[[maybe_unused]] constexpr unsigned RENAME_EXCHANGE = 2;
#endif

// Renames without replacing an existing file, where the file system can say so atomically.
int renameNew(const char* from, const char* to) {
#if defined(__EMSCRIPTEN__)
  // The web page's own file system, which has no links and no other writer.
  struct stat existing {};
  if (::lstat(to, &existing) == 0) return EEXIST;
  return ::rename(from, to) == 0 ? 0 : errno;
#else
  if (renameWithFlags(from, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from, to) != 0) return errno;
  ::unlink(from);
  return 0;
#endif
}

int writeAll(int fd, std::string_view bytes, std::uint64_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += static_cast<std::uint64_t>(written);
  }
  return 0;
}

Error systemError(int error) {
  return osFailure("", error);
}

// What may be written over: a regular file, or a link to one (the link is replaced).
bool isReplaceable(const char* path) {
  struct stat followed {};
  return ::stat(path, &followed) == 0 && S_ISREG(followed.st_mode);
}

// /dev/stdout and its like: names of the system's, whatever file they lead to now.
bool inSystemFolder(const std::filesystem::path& target) {
  std::error_code error;
  const auto folder = std::filesystem::canonical(folderOf(target), error);
  if (error) return false;
  const std::string name = folder.string();
  for (const std::string_view system : {"/dev", "/proc", "/sys"}) {
    if (name == system || name.starts_with(std::string(system) + "/")) return true;
  }
  return false;
}

}  // namespace

Status checkOutputTarget(const std::filesystem::path& target, bool replace) {
  struct stat found {};
  if (::lstat(target.c_str(), &found) != 0) {
    if (errno == ENOENT) return {};
    return systemError(errno);
  }
  if (!isReplaceable(target.c_str()) || inSystemFolder(target)) {
    return accessFailure("", tr(kNotRegular));
  }
  if (!replace) return failure("", tr(kExists));
  return {};
}

std::string OutputFile::temporaryName(const std::filesystem::path& target) {
  constexpr std::string_view kSuffix = ".XXXXXX";
  std::string name = target.filename().string();
  const std::size_t room = NAME_MAX - 1 - kSuffix.size();
  if (name.size() > room) name.resize(room);
  return (folderOf(target) / ("." + name + std::string(kSuffix))).string();
}

OutputFile::OutputFile(std::filesystem::path target, int fd, bool replace, mode_t mode, uid_t owner,
                       gid_t group)
    : target_(std::move(target)),
      fd_(fd),
      replace_(replace),
      mode_(mode),
      owner_(owner),
      group_(group) {}

Result<std::unique_ptr<OutputFile>> OutputFile::create(const std::filesystem::path& target,
                                                       bool replace) {
  if (Status allowed = checkOutputTarget(target, replace); !allowed) return allowed.error();
  // A file replaced keeps its permissions and owner; a new one gets those of any new file.
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~mask);

  auto pending = std::make_unique<Pending>();
  pending->path = temporaryName(target);
  if (pending->path.size() >= PATH_MAX) return systemError(ENAMETOOLONG);
  int fd = -1;
  {
    const StopSignalsBlocked blocked;      // no stop between making the file and arming its removal
    fd = ::mkstemp(pending->path.data());  // O_CREAT|O_EXCL: a new file, never a link's target
    if (fd < 0) return systemError(errno);  // the folder's fault: missing, read-only, full
    arm(*pending);
  }
  std::unique_ptr<OutputFile> file(new OutputFile(target, fd, replace, mode,
                                                  exists ? old.st_uid : static_cast<uid_t>(-1),
                                                  exists ? old.st_gid : static_cast<gid_t>(-1)));
  file->pending_ = std::move(pending);
  return file;
}

OutputFile::~OutputFile() {
  discard();
}

void OutputFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (pending_) {
    ::unlink(pending_->path.c_str());
    disarm(*pending_);
    pending_.reset();
  }
}

Status OutputFile::flush() {
  if (fd_ < 0) return systemError(EBADF);
  if (const int error = writeAll(fd_, buffer_, size_); error != 0) return systemError(error);
  size_ += buffer_.size();
  buffer_.clear();
  return {};
}

Status OutputFile::writeAt(std::uint64_t offset, std::string_view bytes) {
  if (Status flushed = flush(); !flushed) return flushed;
  if (const int error = writeAll(fd_, bytes, offset); error != 0) return systemError(error);
  return {};
}

int OutputFile::readAt(std::uint64_t offset, std::span<char> out) {
  if (Status flushed = flush(); !flushed) {
    return flushed.error().osError != 0 ? flushed.error().osError : EIO;
  }
  while (!out.empty()) {
    const ssize_t got = ::pread(fd_, out.data(), out.size(), static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;
    out = out.subspan(static_cast<std::size_t>(got));
    offset += static_cast<std::uint64_t>(got);
  }
  return 0;
}

Status OutputFile::restart() {
  buffer_.clear();
  size_ = 0;
  if (fd_ < 0) return systemError(EBADF);
  if (::ftruncate(fd_, 0) != 0) return systemError(errno);
  return {};
}

Status OutputFile::close() {
  if (!pending_) return systemError(EBADF);
  if (fd_ < 0) return {};  // closed before
  Status done = flush();
  int error = 0;
  if (done && ::fchmod(fd_, mode_) != 0) error = errno;
  // The owner is given back where the process may; where it may not, the file is the user's.
  if (done && error == 0 && owner_ != static_cast<uid_t>(-1) &&
      (owner_ != ::geteuid() || group_ != ::getegid())) {
    if (::fchown(fd_, owner_, group_) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), group_);
    if (::fchmod(fd_, mode_) != 0 && error == 0) error = errno;  // chown drops set-id bits
  }
  if (done && error == 0 && ::fsync(fd_) != 0) error = errno;
  if (::close(fd_) != 0 && done && error == 0) error = errno;
  fd_ = -1;
  buffer_ = std::string();
  if (done && error == 0) return {};
  discard();
  if (!done) return done;
  return systemError(error);
}

Status OutputFile::place() {
  const char* temporary = pending_->path.c_str();
  const char* target = target_.c_str();
  int error = 0;
  if (!replace_) {
    error = renameNew(temporary, target);
    if (error == 0) placed_ = Placed::kNew;
  } else if (renameWithFlags(temporary, target, RENAME_EXCHANGE) == 0) {
    // The file replaced is now under the temporary name: it must have been one to replace,
    // whatever was made there since create() looked.
    placed_ = Placed::kSwapped;
    if (!isReplaceable(temporary)) {
      unplace();
      return accessFailure("", tr(kNotRegular));
    }
  } else if (errno == ENOENT) {
    error = renameNew(temporary, target);
    if (error == 0) placed_ = Placed::kNew;
  } else if (errno == EINVAL || errno == ENOSYS) {
    // A file system that cannot swap two names: the old file goes as it is replaced.
    if (Status allowed = checkOutputTarget(target_, true); !allowed) return allowed;
    error = ::rename(temporary, target) == 0 ? 0 : errno;
    if (error == 0) placed_ = Placed::kOver;
  } else {
    error = errno;
  }
  if (error == EEXIST) return failure("", tr(kExists));
  if (error != 0) return systemError(error);
  return {};
}

void OutputFile::unplace() {
  switch (placed_) {
    case Placed::kNew:
      ::unlink(target_.c_str());
      break;
    case Placed::kSwapped:
      // The new file goes back under the temporary name, to be removed with it.
      renameWithFlags(pending_->path.c_str(), target_.c_str(), RENAME_EXCHANGE);
      break;
    case Placed::kOver:  // nothing left to put back
    case Placed::kNo:
      break;
  }
  placed_ = Placed::kNo;
}

void OutputFile::settle() {
  if (placed_ == Placed::kSwapped) ::unlink(pending_->path.c_str());  // the replaced file
  disarm(*pending_);
  pending_.reset();
}

Status OutputFile::commit() {
  if (Status closed = close(); !closed) return closed;
  const StopSignalsBlocked blocked;
  Status placed = place();
  if (!placed) {
    discard();
    return placed;
  }
  settle();
  return {};
}

Status OutputFiles::commit() {
  const StopSignalsBlocked blocked;  // renamed all, or none: a stop waits until it is known
  const auto failed = [&](const OutputFile& file, const Error& error) {
    Error named = error.about(file.target_.string());
    files_.clear();  // each removes its temporary file
    return named;
  };
  for (const auto& file : files_) {
    if (Status closed = file->close(); !closed) return failed(*file, closed.error());
  }
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (Status placed = files_[i]->place(); !placed) {
      for (std::size_t back = i; back-- > 0;) files_[back]->unplace();
      return failed(*files_[i], placed.error());
    }
  }
  for (const auto& file : files_) file->settle();
  files_.clear();
  return {};
}

Status writeWholeFile(const std::filesystem::path& target, std::string_view bytes, bool replace) {
  const auto named = [&](const Error& error) { return error.about(target.string()); };
  auto file = OutputFile::create(target, replace);
  if (!file) return named(file.error());
  Status done = (*file)->writeAt(0, bytes);
  if (done) done = (*file)->commit();
  if (!done) return named(done.error());
  return {};
}

Status writeWholeFiles(std::span<const WholeFile> files, bool replace) {
  OutputFiles together;
  for (const WholeFile& whole : files) {
    const auto named = [&](const Error& error) { return error.about(whole.target.string()); };
    auto file = OutputFile::create(whole.target, replace);
    if (!file) return named(file.error());
    Status done = (*file)->writeAt(0, whole.bytes);
    if (done) done = (*file)->close();
    if (!done) return named(done.error());
    together.add(std::move(*file));
  }
  return together.commit();
}

}  // namespace trenazher::platform
