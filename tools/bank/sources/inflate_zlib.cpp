#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

#include "base/messages.h"
#include "tools/bank/sources/inflate.h"

namespace trenazher::bank {

Result<std::string> inflateRaw(std::string_view deflated, std::size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) return failure("", tr("cannot start inflating"));
  std::string out;
  // One byte past the limit tells a longer output from one of exactly the limit.
  const std::size_t most = limit + 1;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(deflated.size(), UINT_MAX));
  int status = Z_OK;
  // A piece at a time, appended: the output grows as a string grows, never zeroed first.
  std::array<char, std::size_t{1} << 16> piece{};
  while (status == Z_OK) {
    if (out.size() == most) break;
    const std::size_t room = std::min(most - out.size(), piece.size());
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = static_cast<uInt>(room);
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(piece.data(), room - stream.avail_out);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the input ended early
  }
  inflateEnd(&stream);
  if (out.size() > limit) return failure("", tr("inflates to more than {1} bytes", limit));
  if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR) {
    return failure("", tr("the compressed data is damaged"));
  }
  if (status != Z_STREAM_END) return failure("", tr("the compressed data ends early"));
  return out;
}

}  // namespace trenazher::bank
