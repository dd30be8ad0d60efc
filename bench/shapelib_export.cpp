/*
 * Reads the table cell by cell, converts each value to UTF-8 and collects a whole row in one
 * reused string, so that stdio gets one write per row. One converter serves the whole table.
 */
#include "bench/shapelib_export.h"

#include <iconv.h>
#include <shapefil.h>

#include <cstring>
#include <string>

namespace trenazher::bench {
namespace {

std::string toUtf8(iconv_t converter, const char* text) {
  // A CP866 character takes at most 3 bytes in UTF-8. Six Cyrillic letters get 19 bytes and use
  // 12; iconv leaves 7 in outLeft, and the resize below keeps 12.
  std::string out(std::strlen(text) * 3 + 1, '\0');
  char* in = const_cast<char*>(text);
  std::size_t inLeft = std::strlen(text);
  char* at = out.data();
  std::size_t outLeft = out.size();
  iconv(converter, &in, &inLeft, &at, &outLeft);
  out.resize(out.size() - outLeft);
  return out;
}

// Quotes a cell only if it holds a comma, quote or line break, doubling inner quotes: a"b becomes
// "a""b".
void putCell(std::string& line, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    line += text;
    return;
  }
  line += '"';
  for (const char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

}  // namespace

bool exportWithShapelib(const char* table, std::FILE* out) {
  DBFHandle handle = DBFOpen(table, "rb");
  if (handle == nullptr) return false;
  iconv_t converter = iconv_open("UTF-8", "CP866");
  const int fields = DBFGetFieldCount(handle);
  std::string line;
  for (int f = 0; f < fields; ++f) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(handle, f, name, nullptr, nullptr);
    if (f > 0) line += ',';
    putCell(line, name);
  }
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), out);
  const int records = DBFGetRecordCount(handle);
  for (int r = 0; r < records; ++r) {
    line.clear();
    for (int f = 0; f < fields; ++f) {
      if (f > 0) line += ',';
      // Shapelib reuses the returned buffer on the next read, so the value is converted at once.
      putCell(line, toUtf8(converter, DBFReadStringAttribute(handle, r, f)));
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), out);
  }
  iconv_close(converter);
  DBFClose(handle);
  return true;
}

}  // namespace trenazher::bench
