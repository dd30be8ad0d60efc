/*
 * Gives the bytes of a file, or of a text in memory, through one buffer that refill() replaces
 * with the next part of the file; a text is its own single buffer.
 */
#include "tools/bank/source_stream.h"

#include <cerrno>
#include <cstdint>
#include <span>

namespace trenazher::bank {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

Result<SourceStream> SourceStream::open(const std::filesystem::path& path) {
  auto file = platform::InputFile::open(path);
  if (!file) return file.error();
  SourceStream stream;
  stream.file_.emplace(std::move(*file));
  return stream;
}

SourceStream SourceStream::ofText(std::string text) {
  SourceStream stream;
  stream.buffer_ = std::move(text);
  return stream;
}

bool SourceStream::refill() {
  if (!file_) return false;
  buffer_.resize(kBufferSize);
  auto got = file_->readSome(
      std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(buffer_.data()), buffer_.size()));
  at_ = 0;
  if (!got || *got == 0) {
    // The error code is made nonzero so that a failed read differs from a plain end.
    if (!got) readError_ = got.error().osError != 0 ? got.error().osError : EIO;
    buffer_.clear();
    // With the file gone, later calls return false at once.
    file_.reset();
    return false;
  }
  buffer_.resize(*got);
  return true;
}

}  // namespace trenazher::bank
