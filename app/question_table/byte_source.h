#pragma once
// Where the bytes of a table come from: a file, read a window at a time, or bytes in memory
// (the fuzz harness and the tests).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <variant>
#include <vector>

namespace trenazher::app {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Fills `out` with the bytes from `offset` on. Returns 0, or an errno when they cannot all be
  // read (EIO for bytes past the end, say because the file has shrunk since it was opened).
  virtual int read(std::uint64_t offset, std::span<char> out) = 0;
};

// Bytes owned by somebody else, which must outlive the source.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  int read(std::uint64_t offset, std::span<char> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// A regular file, read through a window that grows to kWindowSize bytes while the reads go on
// in file order, so that visiting the records costs one system call per window, not per record.
class FileByteSource final : public ByteSource {
 public:
  static constexpr std::size_t kFirstRead = 4 * 1024;
  static constexpr std::size_t kWindowSize = 64 * 1024;

  // The errno when the file cannot be opened; EISDIR for a folder, EINVAL for anything else
  // that is not a regular file (a pipe or a device could block or never end).
  static std::variant<std::unique_ptr<FileByteSource>, int> open(const std::filesystem::path& path);

  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;
  ~FileByteSource() override;

  std::uint64_t size() const override { return size_; }
  int read(std::uint64_t offset, std::span<char> out) override;

 private:
  FileByteSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int readDirect(std::uint64_t offset, std::span<char> out) const;

  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::vector<char> window_;
  std::uint64_t windowStart_ = 0;
};

}  // namespace trenazher::app
