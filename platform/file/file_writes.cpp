#include "platform/file/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "base/messages.h"

namespace trenazher::platform {
namespace {

// All of `bytes` to `fd`, counting in `done` what went out: 0, or the errno.
int writeCounted(int fd, std::string_view bytes, std::size_t& done) {
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

  // Writes all of `bytes` and closes: the errno of the write or the close, or 0. What a write
  // cut short did write is cut off again.
  int writeAllAndClose(std::string_view bytes) {
    std::size_t done = 0;
    int error = writeCounted(fd_, bytes, done);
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

Error failed(const std::filesystem::path& path, const char* what, int osError) {
  return accessFailure(path.string(), tr(what) + ": " + std::strerror(osError), osError);
}

// Makes `path` with `first` in it, unless a file of that name is there already.
Status create(const std::filesystem::path& path, std::string_view first) {
  // The bytes go into a file of our own first, which then takes the name only if nobody made
  // the file meanwhile: no other writer can append before them.
  static std::atomic<unsigned> made{0};
  const std::string temporary =
      path.string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
  Descriptor own(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (own.get() < 0) return failed(path, kCannotCreate, errno);
  if (const int error = own.writeAllAndClose(first); error != 0) {
    ::unlink(temporary.c_str());
    return failed(path, kCannotWrite, error);
  }
  const int linked = ::link(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
  ::unlink(temporary.c_str());
  if (linked == 0 || linked == EEXIST) return {};
  if (linked != EPERM && linked != ENOTSUP && linked != EOPNOTSUPP && linked != ENOSYS) {
    return failed(path, kCannotCreate, linked);
  }
  // A file system without hard links: the file made with its first bytes in one write.
  Descriptor fd(::open(path.c_str(), kAppendFlags | O_CREAT | O_EXCL, 0666));
  if (fd.get() < 0) return errno == EEXIST ? Status() : failed(path, kCannotCreate, errno);
  if (const int error = fd.writeAllAndClose(first); error != 0) {
    return failed(path, kCannotWrite, error);
  }
  return {};
}

}  // namespace

int writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  return writeCounted(fd, bytes, done);
}

Result<StreamFile> StreamFile::create(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return osFailure("", errno);
  return StreamFile(fd);
}

StreamFile::StreamFile(StreamFile&& other) noexcept
    : fd_(other.fd_), buffer_(std::move(other.buffer_)), error_(other.error_) {
  other.fd_ = -1;
}

StreamFile::~StreamFile() {
  if (fd_ >= 0) (void)close();
}

void StreamFile::write(std::string_view bytes) {
  buffer_ += bytes;
  if (buffer_.size() >= kBufferSize) handOn();
}

void StreamFile::handOn() {
  if (error_ == 0 && fd_ >= 0) error_ = writeAll(fd_, buffer_);
  buffer_.clear();
}

Status StreamFile::close() {
  handOn();
  if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ != 0) return osFailure("", error_);
  return {};
}

void removeOwnFile(const std::filesystem::path& path) {
  ::unlink(path.c_str());
}

void removeOwnFolder(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

Status makeFolder(const std::filesystem::path& path, bool parents) {
  std::error_code made;
  if (parents) {
    std::filesystem::create_directories(path, made);
  } else {
    std::filesystem::create_directory(path, made);
  }
  std::error_code ignored;
  if (made && !std::filesystem::is_directory(path, ignored)) {
    return osFailure("", made.value());
  }
  return {};
}

void setNewFilesMask(unsigned mask) {
  ::umask(static_cast<mode_t>(mask & 0777));
}

bool isSameFile(int fd, const std::filesystem::path& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

Status appendToFile(const std::filesystem::path& path, std::string_view first,
                    std::string_view bytes) {
  int opened = ::open(path.c_str(), kAppendFlags);
  if (opened < 0 && errno == ENOENT) {
    if (Status made = create(path, first); !made) return made;
    opened = ::open(path.c_str(), kAppendFlags);
  }
  if (opened < 0) return failed(path, kCannotOpen, errno);
  Descriptor fd(opened);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return failed(path, kCannotOpen, errno);
  if (!S_ISREG(info.st_mode)) return failure(path.string(), tr("not a regular file"));
  // An empty file that was there already gets the first bytes with these.
  const std::string all =
      info.st_size == 0 ? std::string(first) + std::string(bytes) : std::string(bytes);
  if (const int error = fd.writeAllAndClose(all); error != 0)
    return failed(path, kCannotWrite, error);
  return {};
}

}  // namespace trenazher::platform
