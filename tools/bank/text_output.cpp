/*
 * Passes text on through a fixed buffer: write() splits it into pieces that fit, and a full buffer
 * goes to the subclass's deliver().
 */
#include "tools/bank/text_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trenazher::bank {

TextOutput::TextOutput(std::string name) : name_(std::move(name)), buffer_(new char[kBufferSize]) {}

void TextOutput::write(std::string_view text) {
  while (!text.empty()) {
    const std::size_t piece = std::min(text.size(), kBufferSize);
    char* at = room(piece);
    std::memcpy(at, text.data(), piece);
    commit(at + piece);
    text.remove_prefix(piece);
  }
}

// Once status_ holds an error, deliver() is no longer called, but the buffer is still emptied, so
// room() can go on giving space.
void TextOutput::handOn() {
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
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace trenazher::bank
