#include "app/front/file_journal.h"
#include "base/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace trenazher::app {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

  // Writes all of `bytes` with one call and closes: the errno of the write or the close, or 0.
  // A write cut short (a full disk) is tried on for the system's reason, and what it wrote is
  // cut off again, so that the file never keeps half a row for the next one to be glued to.
  int writeOnceAndClose(std::string_view bytes) {
    int error = 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error = written < 0 ? errno : EIO;
        break;
      }
      done += static_cast<std::size_t>(written);
    }
    if (error != 0 && done > 0) cutOff(done);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (error == 0 && closed != 0) error = errno;
    return error;
  }

 private:
  // Removes the `written` bytes just appended, unless another writer has appended since.
  void cutOff(std::size_t written) {
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);  // after an append: the end of our bytes
    struct stat info {};
    if (end < static_cast<off_t>(written) || ::fstat(fd_, &info) != 0 || info.st_size != end) {
      return;
    }
    (void)::ftruncate(fd_, end - static_cast<off_t>(written));
  }

  int fd_ = -1;
};

// O_NONBLOCK: a FIFO without a reader is refused instead of waited for.
constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;

constexpr const char* kCannotCreate = trNoop("cannot create");
constexpr const char* kCannotWrite = trNoop("cannot write");
constexpr const char* kCannotOpen = trNoop("cannot open");

}  // namespace

Error FileJournal::failure(std::string_view what, int osError) const {
  return accessFailure(path_.string(),
                       tr(std::string(what).c_str()) + ": " + std::strerror(osError), osError);
}

Status FileJournal::create(std::string_view header) {
  // The header goes into a file of our own first, which then takes the journal's name only if
  // nobody made the journal meanwhile: no other trainer can append before the header.
  const std::string temporary = path_.string() + ".new-" + std::to_string(::getpid()) + "-" +
                                std::to_string(reinterpret_cast<std::uintptr_t>(this));
  Descriptor made(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (made.get() < 0) return failure(kCannotCreate, errno);
  if (const int error = made.writeOnceAndClose(header); error != 0) {
    ::unlink(temporary.c_str());
    return failure(kCannotWrite, error);
  }
  const int linked = ::link(temporary.c_str(), path_.c_str()) == 0 ? 0 : errno;
  ::unlink(temporary.c_str());
  if (linked == 0 || linked == EEXIST) return {};
  if (linked != EPERM && linked != ENOTSUP && linked != EOPNOTSUPP && linked != ENOSYS) {
    return failure(kCannotCreate, linked);
  }
  // A file system without hard links: the journal made with its header in one write.
  Descriptor fd(::open(path_.c_str(), kAppendFlags | O_CREAT | O_EXCL, 0666));
  if (fd.get() < 0) return errno == EEXIST ? Status() : failure(kCannotCreate, errno);
  if (const int error = fd.writeOnceAndClose(header); error != 0) {
    return failure(kCannotWrite, error);
  }
  return {};
}

Status FileJournal::append(std::string_view header, std::string_view row) {
  int opened = ::open(path_.c_str(), kAppendFlags);
  if (opened < 0 && errno == ENOENT) {
    if (Status made = create(header); !made) return made;
    opened = ::open(path_.c_str(), kAppendFlags);
  }
  if (opened < 0) return failure(kCannotOpen, errno);
  Descriptor fd(opened);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return failure(kCannotOpen, errno);
  if (!S_ISREG(info.st_mode)) return trenazher::failure(path_.string(), tr("not a regular file"));
  // An empty file that was there already gets its header with the first row.
  const std::string bytes =
      info.st_size == 0 ? std::string(header) + std::string(row) : std::string(row);
  if (const int error = fd.writeOnceAndClose(bytes); error != 0) {
    return failure(kCannotWrite, error);
  }
  return {};
}

}  // namespace trenazher::app
