#pragma once
// Writing a new table file without ever leaving a half-written one behind.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace trenazher::bank {

// A table being written: the bytes go to a temporary file in the target's folder, which
// commit() renames to the target. An existing target is replaced only when `replace` is set,
// and never half-way; the replaced table's permissions stay. Until commit(), the temporary
// file is removed when the object goes, and also when SIGINT, SIGTERM or SIGHUP stops the
// program. Reasons on failure do not repeat the target's name.
class TableFile {
 public:
  static Result<std::unique_ptr<TableFile>> create(const std::filesystem::path& target,
                                                   bool replace);
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;
  ~TableFile();

  // Bytes to append: write into the buffer, then call written().
  std::string& buffer() { return buffer_; }
  Status written() { return buffer_.size() >= kBufferSize ? flush() : Status{}; }
  // Writes over bytes already written (the header, once the records are counted).
  Status writeAt(std::uint64_t offset, std::string_view bytes);
  // Drops every byte written so far, to write the table again from its start.
  Status restart();
  Status commit();

  // The name the temporary file gets: ".NAME.XXXXXX" beside the target, NAME shortened so that
  // the whole fits a file name (NAME_MAX bytes).
  static std::string temporaryName(const std::filesystem::path& target);

 private:
  static constexpr std::size_t kBufferSize = 1 << 20;
  TableFile(std::filesystem::path target, std::string temporary, int fd, bool replace, mode_t mode)
      : target_(std::move(target)),
        temporary_(std::move(temporary)),
        fd_(fd),
        replace_(replace),
        mode_(mode) {}
  Status flush();
  void discard();

  std::filesystem::path target_;
  std::string temporary_;
  int fd_ = -1;
  bool replace_ = false;
  mode_t mode_ = 0;
  std::uint64_t size_ = 0;
  std::string buffer_;
};

// A whole table at once, through a TableFile. The error names the target.
Status writeTableFile(const std::filesystem::path& target, std::string_view bytes, bool replace);

}  // namespace trenazher::bank
