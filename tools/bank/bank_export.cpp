/*
 * Writes a question table out as CSV or JSON, with its texts decoded from the given code page.
 * Both exports start with the field definitions, then read one record at a time and send it to the
 * stream, so a large table is never held whole. They share exportedText, which gives them the same
 * trimmed values.
 */
#include "tools/bank/bank_export.h"

#include "app/question_table/dbf_values.h"
#include "platform/blanks.h"
#include "platform/cp866.h"
#include "tools/bank/csv.h"
#include "tools/bank/json.h"

namespace trenazher::bank {
namespace {

bool isNumberField(const app::DbfField& field) {
  return field.type == 'N' || field.type == 'F';
}

// A number as JSON writes one: -?(0|[1-9][0-9]*)(.[0-9]+)?
bool isJsonNumber(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t whole = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  // Refuses a lone "-" and leading zeros: "007" has three digits after a 0, while "0.5" has one
  // and passes.
  if (i == whole || (text[whole] == '0' && i - whole > 1)) return false;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // "5." ends here, as JSON wants a digit after the point.
    if (i == fraction) return false;
  }
  // Anything left over, as in "1e5", makes the text no number.
  return i == text.size();
}

std::string_view trimSpaces(std::string_view text) {
  text = platform::dropTrailingBlanks(text);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

// Gives "RNQ:N:1", or "SUM:N:8:2" for a field with two decimals.
std::string fieldSpec(const app::DbfField& field) {
  std::string column = field.name + ":" + field.type + ":" + std::to_string(field.length);
  if (field.decimals > 0) column += ":" + std::to_string(field.decimals);
  return column;
}

std::string exportedText(const app::DbfField& field, std::string_view stored,
                         const CodePage& page) {
  return decodeText(
      page, isNumberField(field) ? trimSpaces(stored) : platform::dropTrailingBlanks(stored));
}

Status exportCsv(app::DbfReader& reader, std::ostream& out, const CodePage& page) {
  std::string line;
  for (const app::DbfField& field : reader.fields()) {
    // An empty line can mean "first column" here because a field spec is never empty. The rows
    // below need a flag instead, since their first cell may be.
    if (!line.empty()) line += ',';
    appendCsvCell(line, decodeText(page, fieldSpec(field)));
  }
  out << line << "\r\n";
  std::string record;
  for (std::uint32_t n = 1; n <= reader.recordCount(); ++n) {
    // The rows before the failed record have already gone to the stream.
    if (Status read = reader.readRecord(n, record); !read) return read;
    line.clear();
    bool first = true;
    for (const app::DbfField& field : reader.fields()) {
      if (!first) line += ',';
      first = false;
      appendCsvCell(line, exportedText(field, app::fieldBytes(record, field), page));
    }
    // An empty line would be skipped on import; a one-field record that is blank is "".
    out << (line.empty() ? "\"\"" : line) << "\r\n";
  }
  return {};
}

Status exportJson(app::DbfReader& reader, std::ostream& out, const CodePage& page) {
  std::string text = "{\n  \"fields\": [\n";
  const auto fields = reader.fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    text += "    {\"name\": ";
    appendJsonString(text, decodeText(page, fields[i].name));
    text += ", \"type\": ";
    appendJsonString(text, decodeText(page, std::string(1, fields[i].type)));
    text += ", \"length\": " + std::to_string(fields[i].length) +
            ", \"decimals\": " + std::to_string(fields[i].decimals) + "}";
    text += i + 1 < fields.size() ? ",\n" : "\n";
  }
  text += "  ],\n  \"records\": [";
  out << text;
  std::string record;
  for (std::uint32_t n = 1; n <= reader.recordCount(); ++n) {
    if (Status read = reader.readRecord(n, record); !read) return read;
    text = n == 1 ? "\n    {" : ",\n    {";
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text += ", ";
      appendJsonString(text, decodeText(page, fields[i].name));
      text += ": ";
      const std::string value = exportedText(fields[i], app::fieldBytes(record, fields[i]), page);
      // A blank number is written as null. One that JSON cannot express, such as ".5", falls
      // through to a string, so its digits are kept as stored.
      if (isNumberField(fields[i]) && value.empty()) {
        text += "null";
      } else if (isNumberField(fields[i]) && isJsonNumber(value)) {
        text += value;
      } else {
        appendJsonString(text, value);
      }
    }
    out << text << "}";
  }
  // A table without records closes the bracket at once and gives an empty array.
  out << (reader.recordCount() > 0 ? "\n  ]\n}\n" : "]\n}\n");
  return {};
}

}  // namespace trenazher::bank
