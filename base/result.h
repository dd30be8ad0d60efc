#pragma once
// What a function that can fail returns: its value, or an Error that names what the failure
// concerns (usually a file) and the reason. Every tool prints an Error the same way,
// "trenazher-bank: QWEST.DBF: the file is empty", so the message is made here once.

#include <cstring>
#include <string>
#include <utility>
#include <variant>

namespace trenazher {

// What failed, for the callers that answer one kind of failure differently from another.
enum class ErrorKind {
  kUnusable,  // what was given cannot serve: a damaged file, a refused value (the reason says how)
  kNoAccess,  // a file could not be found, opened, read or written
};

struct Error {
  std::string subject;  // the file or thing the failure concerns; empty when the reason says it
  std::string reason;   // "the file is empty", "No such file or directory"
  int osError = 0;      // the errno behind the failure; 0 when the system reported none
  ErrorKind kind = ErrorKind::kUnusable;

  // "SUBJECT: reason", or the reason alone without a subject.
  std::string message() const { return subject.empty() ? reason : subject + ": " + reason; }
  // The same failure, concerning another subject.
  Error about(std::string otherSubject) const {
    Error error = *this;
    error.subject = std::move(otherSubject);
    return error;
  }
};

// A failure with a reason of our own.
inline Error failure(std::string subject, std::string reason) {
  return Error{std::move(subject), std::move(reason), 0};
}

// A failure the system reported: the reason is the system's text for the errno.
inline Error osFailure(std::string subject, int osError) {
  return Error{std::move(subject), std::strerror(osError), osError, ErrorKind::kNoAccess};
}

// A file the system would not let us use, with a reason of our own and the errno closest to it
// (0 when there is none).
inline Error accessFailure(std::string subject, std::string reason, int osError = 0) {
  return Error{std::move(subject), std::move(reason), osError, ErrorKind::kNoAccess};
}

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT: implicit
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Success without a value, or the failure.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT: implicit

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace trenazher
