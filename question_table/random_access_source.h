#pragma once
// Where the bytes of a table come from: a file, read a window at a time, or bytes in memory
// (the fuzz harness and the tests).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "base/result.h"
#include "platform/file/input_file.h"

namespace trenazher::question_table {

class RandomAccessSource {
 public:
  virtual ~RandomAccessSource() = default;
  virtual std::uint64_t size() const = 0;
  // The size now: a file may have shrunk or grown since it was opened.
  virtual std::uint64_t sizeNow() const { return size(); }
  // Fills `out` with the bytes from `offset` on. Returns 0, or an errno when they cannot all be
  // read (EIO for bytes past the end, say because the file has shrunk since it was opened).
  virtual int read(std::uint64_t offset, std::span<char> out) = 0;
};

// Bytes owned by somebody else, which must outlive the source.
class RandomAccessMemory final : public RandomAccessSource {
 public:
  explicit RandomAccessMemory(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  int read(std::uint64_t offset, std::span<char> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// A regular file, read through a window that grows to kWindowSize bytes while the reads go on
// in file order, so that visiting the records costs one system call per window, not per record.
class RandomAccessFile final : public RandomAccessSource {
 public:
  static constexpr std::size_t kFirstRead = 4 * 1024;
  static constexpr std::size_t kWindowSize = 64 * 1024;

  // Fails as platform::InputFile::open does: a folder (EISDIR) or anything else that is not a
  // regular file (EINVAL) is refused, since a pipe or a device could block or never end.
  static Result<std::unique_ptr<RandomAccessFile>> open(const std::filesystem::path& path);

  explicit RandomAccessFile(platform::InputFile file) : file_(std::move(file)) {}

  std::uint64_t size() const override { return file_.size(); }
  std::uint64_t sizeNow() const override { return file_.sizeNow(); }
  int read(std::uint64_t offset, std::span<char> out) override;

 private:
  platform::InputFile file_;
  std::vector<char> window_;
  std::uint64_t windowStart_ = 0;
};

}  // namespace trenazher::question_table
