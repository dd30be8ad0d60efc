#pragma once
// Where the picture loaders read their bytes from: a file opened by name, or bytes already in
// memory (tests, fuzz harnesses, tools). Sources hand out chunks; ByteReader reads them byte by
// byte without a call per byte and counts the bytes read from the start of the file.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/result.h"
#include "platform/file/input_file.h"

namespace trenazher::pictures {

class SequentialSource {
 public:
  virtual ~SequentialSource() = default;
  // The next bytes of the file; empty at its end (a read error counts as the end).
  virtual std::span<const std::uint8_t> nextChunk() = 0;
};

class SequentialMemory final : public SequentialSource {
 public:
  explicit SequentialMemory(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::span<const std::uint8_t> nextChunk() override {
    const auto chunk = bytes_;
    bytes_ = {};
    return chunk;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A file opened for binary reading, closed when the source goes away.
class SequentialFile final : public SequentialSource {
 public:
  // Only regular files open: a pipe or a device could make the loader wait or read forever.
  // The name is a C string: a text that holds a NUL byte names the file up to it.
  static Result<SequentialFile> open(const std::string& name);

  explicit SequentialFile(platform::InputFile file) : file_(std::move(file)) {}

  std::span<const std::uint8_t> nextChunk() override;

 private:
  platform::InputFile file_;
  std::array<std::uint8_t, 4096> buffer_{};
};

class ByteReader {
 public:
  explicit ByteReader(SequentialSource& source) : source_(source) {}

  // The next byte, or -1 at the end of the file.
  int read() {
    if (next_ == end_ && !refill()) return -1;
    return *next_++;
  }
  // Reads and drops up to `count` bytes; false when the file ended first.
  bool skip(std::uint32_t count);
  // Up to `count` bytes that are already at hand (at least one unless the file has ended),
  // counted as read.
  std::span<const std::uint8_t> take(std::uint32_t count);

  // Bytes read from the start of the file.
  std::uint32_t position() const {
    return chunkPosition_ + static_cast<std::uint32_t>(next_ - chunk_);
  }

 private:
  bool refill();

  SequentialSource& source_;
  const std::uint8_t* chunk_ = nullptr;  // the chunk at hand, from the source
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint32_t chunkPosition_ = 0;  // of the chunk's first byte
};

}  // namespace trenazher::pictures
