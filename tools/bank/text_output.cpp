/*
 * Collects text in a fixed buffer and hands it on in blocks, keeping the first delivery error.
 */
#include "tools/bank/text_output.h"

#include <cstring>

#include "platform/file/file_writes.h"

namespace trenazher::bank {

TextOutput::TextOutput(std::string name) : name_(std::move(name)), buffer_(new char[kBufferSize]) {}

void TextOutput::write(std::string_view text) {
  while (!text.empty()) {
    // No piece is larger than the buffer, so a text of any length can pass through it.
    const std::size_t piece = std::min(text.size(), kBufferSize);
    char* at = room(piece);
    std::memcpy(at, text.data(), piece);
    commit(at + piece);
    text.remove_prefix(piece);
  }
}

void TextOutput::handOn() {
  // After a failure nothing more is delivered, yet the buffer is still emptied below, so writing
  // can go on.
  if (status_ && used_ > 0) {
    if (const int error = deliver(std::string_view(buffer_.get(), used_)); error != 0) {
      status_ = osFailure(name_, error);
    }
  }
  used_ = 0;
}

Status TextOutput::flush() {
  handOn();
  return status_;
}

int FileOutput::deliver(std::string_view bytes) {
  return platform::writeAll(fd_, bytes);
}

}  // namespace trenazher::bank
