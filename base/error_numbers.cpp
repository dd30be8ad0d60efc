/*
 * Translates an errno value through a table keyed by the C library's own constants, so whatever
 * number ENOENT has in a build, it comes out as 2.
 */
#include "base/error_numbers.h"

#include <array>
#include <cerrno>

namespace trenazher::base {
namespace {

struct ErrorNumber {
  int errnoValue;
  int shown;
};

// The errors that opening and reading a file can give.
constexpr std::array<ErrorNumber, 20> kNumbers = {{
    {EPERM, 1},   {ENOENT, 2},   {EIO, 5},     {ENXIO, 6},         {EBADF, 9},
    {ENOMEM, 12}, {EACCES, 13},  {EFAULT, 14}, {EBUSY, 16},        {EEXIST, 17},
    {ENODEV, 19}, {ENOTDIR, 20}, {EISDIR, 21}, {EINVAL, 22},       {ENFILE, 23},
    {EMFILE, 24}, {EFBIG, 27},   {ENOSPC, 28}, {ENAMETOOLONG, 36}, {ELOOP, 40},
}};

}  // namespace

int shownErrorNumber(int errnoValue) {
  for (const auto& number : kNumbers) {
    if (number.errnoValue == errnoValue) return number.shown;
  }
  // A value outside the table, 0 included, is shown unchanged.
  return errnoValue;
}

}  // namespace trenazher::base
