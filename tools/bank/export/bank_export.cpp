/*
 * Writes the records of a DBF reader as CSV or JSON in UTF-8. Each export first builds its header
 * as an ordinary string, then takes the records in order: it reads one, asks the output for room
 * for the largest record possible, writes through a bare pointer and commits where it stopped. The
 * helpers that take a pointer check no bounds, so the sum in `most` must cover whatever they can
 * write. Stored bytes are turned into UTF-8 straight from a table built once for each export, with
 * no string made for each value.
 */
#include "tools/bank/export/bank_export.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/blanks.h"
#include "base/cp866.h"
#include "question_table/dbf_values.h"
#include "tools/bank/sources/csv.h"
#include "tools/bank/sources/json.h"

namespace trenazher::bank {
namespace {

bool isNumberField(const question_table::DbfField& field) {
  return field.type == 'N' || field.type == 'F';
}

// A number as JSON writes one: -?(0|[1-9][0-9]*)(.[0-9]+)?
bool isJsonNumber(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t whole = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // At least one digit, and no zero in front of others: "0" and "-0.5" pass, while "007" and ".5"
  // do not and are exported as strings.
  if (i == whole || (text[whole] == '0' && i - whole > 1)) return false;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // A point needs a digit after it, so "5." is refused.
    if (i == fraction) return false;
  }
  return i == text.size();
}

std::string_view trimSpaces(std::string_view text) {
  text = base::dropTrailingBlanks(text);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

std::string fieldSpec(const question_table::DbfField& field) {
  std::string column = field.name + ":" + field.type + ":" + std::to_string(field.length);
  // No decimals, no fourth part: a length of 6 with 2 decimals ends in ":6:2", with none in ":6".
  if (field.decimals > 0) column += ":" + std::to_string(field.decimals);
  return column;
}

std::string exportedText(const question_table::DbfField& field, std::string_view stored,
                         const CodePage& page) {
  // Blanks are trimmed from the stored bytes, before decoding. Numbers lose them on both sides;
  // other types keep their leading spaces, which belong to the text.
  return decodeText(page,
                    isNumberField(field) ? trimSpaces(stored) : base::dropTrailingBlanks(stored));
}

namespace {

// A table's bytes as UTF-8, looked up a byte at a time: the page's characters, encoded once.
class Utf8Bytes {
 public:
  explicit Utf8Bytes(const CodePage& page) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      // Each byte stands for itself here, so a character of several bytes comes out whole as its
      // bytes are put one after another.
      if (page.isUtf8()) {  // UTF-8 texts are copied as they are stored
        bytes_[byte][0] = static_cast<char>(byte);
        length_[byte] = 1;
        continue;
      }
      std::string utf8;
      // A byte the page has no character for becomes U+FFFD, so the export goes on instead of
      // failing.
      base::appendUtf8(utf8, page.character(static_cast<std::uint8_t>(byte)).value_or(U'\uFFFD'));
      length_[byte] = static_cast<std::uint8_t>(utf8.size());
      std::copy(utf8.begin(), utf8.end(), bytes_[byte].begin());
    }
  }
  static constexpr std::size_t kMost = 4;  // bytes of one character
  char* put(char* out, unsigned char byte) const {
    // Copies 4 bytes whatever the character's length, and moves on only by that length; the next
    // write covers the excess. The caller must therefore have 4 bytes free even for a character of
    // 1.
    std::memcpy(out, bytes_[byte].data(), kMost);
    return out + length_[byte];
  }

 private:
  std::array<std::array<char, kMost>, 256> bytes_{};
  std::array<std::uint8_t, 256> length_{};
};

constexpr std::array<bool, 256> bytesIn(std::string_view special) {
  std::array<bool, 256> table{};
  // Through unsigned char, since a plain char may be signed and would give a negative index from
  // 0x80 up.
  for (const char c : special) table[static_cast<unsigned char>(c)] = true;
  return table;
}
// Bytes that make a CSV cell quoted; bytes that a JSON string escapes (all below 0x20 too).
constexpr auto kCsvSpecial = bytesIn(",\"\r\n");
constexpr auto kJsonSpecial = [] {
  auto table = bytesIn("\"\\");
  for (unsigned c = 0; c < 0x20; ++c) table[c] = true;
  return table;
}();

std::string_view storedText(const question_table::DbfField& field, std::string_view stored) {
  return isNumberField(field) ? trimSpaces(stored) : base::dropTrailingBlanks(stored);
}

// Writes the text of a field as a CSV cell; as appendCsvCell does with the UTF-8 text.
char* putCsvCell(char* out, std::string_view text, const Utf8Bytes& utf8) {
  // The stored bytes can be tested before they are converted: the characters that call for quotes
  // are all ASCII, and bytes below 0x80 are written as they stand.
  bool quoted = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  for (std::size_t i = 0; i < text.size() && !quoted; ++i) {
    quoted = kCsvSpecial[static_cast<unsigned char>(text[i])];
  }
  if (quoted) *out++ = '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      // A quote in the text has already set `quoted` in the scan above, so the doubled quote
      // always falls inside a quoted cell.
      if (byte == '"') *out++ = '"';
      *out++ = c;
    } else {
      out = utf8.put(out, byte);
    }
  }
  if (quoted) *out++ = '"';
  return out;
}

// Writes the text of a field as a JSON string; as appendJsonString does with the UTF-8 text.
char* putJsonString(char* out, std::string_view text, const Utf8Bytes& utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  *out++ = '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      out = utf8.put(out, byte);
    } else if (!kJsonSpecial[byte]) {
      *out++ = c;
    } else {
      *out++ = '\\';
      switch (c) {
        case '"':
        case '\\':
          *out++ = c;
          break;
        case '\n':
          *out++ = 'n';
          break;
        case '\r':
          *out++ = 'r';
          break;
        case '\t':
          *out++ = 't';
          break;
        default:
          out = std::copy_n("u00", 3, out);
          *out++ = kHex[byte >> 4];
          *out++ = kHex[byte & 15];
      }
    }
  }
  *out++ = '"';
  return out;
}

std::size_t recordLength(std::span<const question_table::DbfField> fields) {
  // Starts at 1 for the deletion flag, which is part of the record though it is not exported.
  std::size_t length = 1;
  for (const question_table::DbfField& field : fields) length += field.length;
  return length;
}

}  // namespace

Status exportCsv(question_table::DbfReader& reader, TextOutput& out, const CodePage& page) {
  std::string line;
  for (const question_table::DbfField& field : reader.fields()) {
    // An empty line means the first field, because a field's spec holds at least its colons and
    // cannot be empty.
    if (!line.empty()) line += ',';
    appendCsvCell(line, decodeText(page, fieldSpec(field)));
  }
  out.write(line);
  out.write("\r\n");
  const Utf8Bytes utf8(page);
  const auto fields = reader.fields();
  // Every byte as a character of 4 bytes at most, quotes, commas and the line break.
  const std::size_t most = Utf8Bytes::kMost * recordLength(fields) + 3 * fields.size() + 4;
  std::string record;
  for (std::uint32_t n = 1; n <= reader.recordCount() && !out.failed(); ++n) {
    // A record that cannot be read ends the export at once, without the flush at the end.
    if (Status read = reader.readRecord(n, record); !read) return read;
    char* const start = out.room(most);
    char* at = start;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) *at++ = ',';
      at = putCsvCell(at, storedText(fields[i], question_table::fieldBytes(record, fields[i])),
                      utf8);
    }
    // An empty line would be skipped on import; a one-field record that is blank is "".
    if (at == start) at = std::copy_n("\"\"", 2, at);
    at = std::copy_n("\r\n", 2, at);
    out.commit(at);
  }
  return out.flush();
}

Status exportJson(question_table::DbfReader& reader, TextOutput& out, const CodePage& page) {
  std::string text = "{\n  \"fields\": [\n";
  const auto fields = reader.fields();
  std::vector<std::string> keys;  // "NAME": before each value
  std::size_t keyBytes = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    text += "    {\"name\": ";
    appendJsonString(text, decodeText(page, fields[i].name));
    text += ", \"type\": ";
    appendJsonString(text, decodeText(page, std::string(1, fields[i].type)));
    text += ", \"length\": " + std::to_string(fields[i].length) +
            ", \"decimals\": " + std::to_string(fields[i].decimals) + "}";
    text += i + 1 < fields.size() ? ",\n" : "\n";
    // The comma goes into the key itself, so the record loop needs no test for the first field:
    // the keys are like "QWEST1": and then , "COST": with their spaces.
    std::string key = i > 0 ? ", " : "";
    appendJsonString(key, decodeText(page, fields[i].name));
    key += ": ";
    keyBytes += key.size();
    keys.push_back(std::move(key));
  }
  text += "  ],\n  \"records\": [";
  out.write(text);
  const Utf8Bytes utf8(page);
  // Every byte escaped as \u00XX at most, the keys, quotes and the record's frame.
  const std::size_t most = 6 * recordLength(fields) + keyBytes + 2 * fields.size() + 16;
  std::string record;
  for (std::uint32_t n = 1; n <= reader.recordCount() && !out.failed(); ++n) {
    if (Status read = reader.readRecord(n, record); !read) return read;
    char* at = out.room(most);
    // The separator comes before each record but the first, so no comma is left after the last.
    at = n == 1 ? std::copy_n("\n    {", 6, at) : std::copy_n(",\n    {", 7, at);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      at = std::copy(keys[i].begin(), keys[i].end(), at);
      const std::string_view value =
          storedText(fields[i], question_table::fieldBytes(record, fields[i]));
      // A blank number is null, not 0 or "". One that JSON could not take as it stands, such as
      // "007", goes out as a string and keeps its characters.
      if (isNumberField(fields[i]) && value.empty()) {
        at = std::copy_n("null", 4, at);
      } else if (isNumberField(fields[i]) && isJsonNumber(value)) {
        at = std::copy(value.begin(), value.end(), at);
      } else {
        at = putJsonString(at, value, utf8);
      }
    }
    *at++ = '}';
    out.commit(at);
  }
  // With no records the bracket closes on the same line, as "records": [].
  out.write(reader.recordCount() > 0 ? "\n  ]\n}\n" : "]\n}\n");
  return out.flush();
}

}  // namespace trenazher::bank
