#pragma once
// Where the text a tool writes goes (standard output, or a string in tests), through a buffer
// handed on in large pieces. The first failed write is kept and every later one dropped, so a
// writer checks once, at the end or when it likes; flush() says whether everything arrived.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace trenazher::bank {

class TextOutput {
 public:
  static constexpr std::size_t kBufferSize = 1 << 20;

  // `name` is how a failure names where the text goes: "standard output".
  explicit TextOutput(std::string name);
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  virtual ~TextOutput() = default;

  // Space for `bytes` bytes (at most kBufferSize) at the end of the text; fill some of it, then
  // give back where the filling ended with commit().
  char* room(std::size_t bytes) {
    if (kBufferSize - used_ < bytes) handOn();
    return buffer_.get() + used_;
  }
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  void write(std::string_view text);

  // Hands on everything written; the first failure, if any write failed.
  Status flush();
  bool failed() const { return !status_; }

 protected:
  // Takes bytes on; the errno when they cannot all be taken.
  virtual int deliver(std::string_view bytes) = 0;

 private:
  void handOn();

  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  Status status_;
};

// A file descriptor the output does not own; `name` is how a failure names it.
class FileOutput final : public TextOutput {
 public:
  FileOutput(int fd, std::string name) : TextOutput(std::move(name)), fd_(fd) {}

 protected:
  int deliver(std::string_view bytes) override;

 private:
  int fd_;
};

class StringOutput final : public TextOutput {
 public:
  explicit StringOutput(std::string& text) : TextOutput("the text"), text_(text) {}

 protected:
  int deliver(std::string_view bytes) override {
    text_ += bytes;
    return 0;
  }

 private:
  std::string& text_;
};

}  // namespace trenazher::bank
