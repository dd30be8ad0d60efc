#include "tools/bank/bank_import.h"

#include <algorithm>

#include "app/question_table/dbf_reader.h"
#include "app/question_table/dbf_values.h"
#include "platform/blanks.h"
#include "platform/cp866.h"
#include "platform/file/input_file.h"
#include "tools/bank/csv.h"
#include "tools/bank/json.h"
#include "tools/bank/table_file.h"

namespace trenazher::bank {
namespace {

constexpr int kMaxCharacterLength = 254;
constexpr int kMaxNumberLength = 20;
constexpr int kMaxDecimals = 15;
// A source for a table that the trainer can page through; a larger file is refused unread.
constexpr std::uint64_t kSourceLimitBytes = 256 * 1024 * 1024;
constexpr std::size_t kMaxFields = (0xFFFF - 33) / 32;

bool isDigits(std::string_view text) {
  return !text.empty() && text.size() <= 5 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isNumberType(char type) {
  return type == 'N' || type == 'F';
}

char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isAsciiLetter(char c) {
  return upperAscii(c) >= 'A' && upperAscii(c) <= 'Z';
}
bool isNameCharacter(char c) {
  return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// The text as the user wrote it, for messages.
std::string shown(std::string_view cp866) {
  return "'" + platform::cp866ToUtf8(cp866) + "'";
}

// NAME[:TYPE[:LENGTH[:DECIMALS]]]
std::variant<SourceColumn, SourceError> parseColumnSpec(std::string_view header,
                                                        SourcePosition at) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t colon = header.find(':', start);
    parts.push_back(header.substr(start, colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() > 4) {
    return SourceError{at, "a field is NAME[:TYPE[:LENGTH[:DECIMALS]]], not " + shown(header)};
  }
  SourceColumn column;
  column.at = at;
  column.name = std::string(parts[0]);
  if (parts.size() > 1 && !parts[1].empty()) {
    if (parts[1].size() != 1)
      return SourceError{at, "a field type is one letter, not " + shown(parts[1])};
    column.type = upperAscii(parts[1][0]);
  }
  if (parts.size() > 2 && !parts[2].empty()) {
    if (!isDigits(parts[2]))
      return SourceError{at, "field length " + shown(parts[2]) + " is not a number"};
    column.length = std::stoi(std::string(parts[2]));
  }
  if (parts.size() > 3 && !parts[3].empty()) {
    if (!isDigits(parts[3]))
      return SourceError{at, "decimal count " + shown(parts[3]) + " is not a number"};
    column.decimals = std::stoi(std::string(parts[3]));
  }
  return column;
}

std::optional<std::size_t> columnNamed(const std::vector<SourceColumn>& columns,
                                       std::string_view name) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (app::sameFieldName(columns[i].name, name)) return i;
  }
  return std::nullopt;
}

std::variant<SourceColumn, SourceError> jsonColumn(const JsonValue& value) {
  if (value.kind == JsonValue::Kind::kString) return parseColumnSpec(value.text, value.at);
  if (value.kind != JsonValue::Kind::kObject) {
    return SourceError{value.at,
                       "a field is an object {\"name\": ..., \"type\": ..., \"length\": "
                       "...} or a text NAME:TYPE:LENGTH"};
  }
  SourceColumn column;
  column.at = value.at;
  bool named = false;
  for (std::size_t k = 0; k < value.keys.size(); ++k) {
    const std::string& key = value.keys[k];
    const JsonValue& item = value.items[k];
    const bool text = item.kind == JsonValue::Kind::kString;
    const bool whole = item.kind == JsonValue::Kind::kNumber && isDigits(item.text);
    if (key == "name" && text) {
      column.name = item.text;
      named = true;
    } else if (key == "type" && text && item.text.size() == 1) {
      column.type = upperAscii(item.text[0]);
    } else if ((key == "length" || key == "decimals") && whole) {
      (key == "length" ? column.length : column.decimals) = std::stoi(item.text);
    } else if (key == "name" || key == "type" || key == "length" || key == "decimals") {
      return SourceError{item.at, "\"" + key + "\" is " +
                                      (key == "name"   ? "a text"
                                       : key == "type" ? "a one-letter text"
                                                       : "a whole number")};
    } else {
      return SourceError{item.at, "a field has no \"" + key +
                                      "\" (it has \"name\", \"type\", \"length\", \"decimals\")"};
    }
  }
  if (!named) return SourceError{value.at, "the field has no \"name\""};
  return column;
}

std::variant<SourceValue, SourceError> jsonFieldValue(const JsonValue& value) {
  switch (value.kind) {
    case JsonValue::Kind::kString:
    case JsonValue::Kind::kNumber:
      return SourceValue{value.text, value.at};
    case JsonValue::Kind::kNull:
      return SourceValue{"", value.at};
    default:
      return SourceError{value.at, "a field's value is a text, a number or null"};
  }
}

}  // namespace

std::variant<SourceTable, SourceError> readCsvSource(std::string_view text) {
  auto parsed = parseCsv(text);
  if (auto* error = std::get_if<SourceError>(&parsed)) return *error;
  const auto& rows = std::get<std::vector<CsvRow>>(parsed);
  if (rows.empty()) return SourceError{{}, "no header row naming the fields"};
  SourceTable table;
  for (const CsvCell& cell : rows[0]) {
    auto column = parseColumnSpec(cell.text, cell.at);
    if (auto* error = std::get_if<SourceError>(&column)) return *error;
    table.columns.push_back(std::get<SourceColumn>(column));
  }
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].size() != table.columns.size()) {
      return SourceError{rows[r][0].at, "the row has " + std::to_string(rows[r].size()) +
                                            " cells, the header row " +
                                            std::to_string(table.columns.size())};
    }
    std::vector<SourceValue> values;
    for (const CsvCell& cell : rows[r]) values.push_back({cell.text, cell.at});
    table.rows.push_back(std::move(values));
  }
  return table;
}

std::variant<SourceTable, SourceError> readJsonSource(std::string_view text) {
  auto parsed = parseJson(text);
  if (auto* error = std::get_if<SourceError>(&parsed)) return *error;
  const JsonValue& top = std::get<JsonValue>(parsed);
  if (top.kind != JsonValue::Kind::kObject) {
    return SourceError{top.at, "the source is an object with \"records\" (and \"fields\")"};
  }
  const JsonValue* fields = nullptr;
  const JsonValue* records = nullptr;
  for (std::size_t k = 0; k < top.keys.size(); ++k) {
    const JsonValue& item = top.items[k];
    if ((top.keys[k] == "fields" || top.keys[k] == "records") &&
        item.kind != JsonValue::Kind::kArray) {
      return SourceError{item.at, "\"" + top.keys[k] + "\" is an array"};
    }
    if (top.keys[k] == "fields") {
      fields = &item;
    } else if (top.keys[k] == "records") {
      records = &item;
    } else {
      return SourceError{
          item.at, "the source has no \"" + top.keys[k] + "\" (it has \"fields\" and \"records\")"};
    }
  }
  if (records == nullptr) return SourceError{top.at, "the source has no \"records\""};

  SourceTable table;
  if (fields != nullptr) {
    for (const JsonValue& item : fields->items) {
      auto column = jsonColumn(item);
      if (auto* error = std::get_if<SourceError>(&column)) return *error;
      table.columns.push_back(std::get<SourceColumn>(column));
    }
  }
  for (const JsonValue& record : records->items) {
    if (record.kind != JsonValue::Kind::kObject) {
      return SourceError{record.at, "a record is an object of field names and values"};
    }
    if (fields != nullptr) continue;
    for (std::size_t k = 0; k < record.keys.size(); ++k) {
      if (!columnNamed(table.columns, record.keys[k])) {
        table.columns.push_back({record.keys[k], {}, {}, {}, record.items[k].at});
      }
    }
  }
  for (const JsonValue& record : records->items) {
    std::vector<SourceValue> values(table.columns.size(), SourceValue{"", record.at});
    std::vector<bool> given(table.columns.size(), false);
    for (std::size_t k = 0; k < record.keys.size(); ++k) {
      const auto column = columnNamed(table.columns, record.keys[k]);
      if (!column) {
        return SourceError{record.items[k].at, "no field is named " + shown(record.keys[k])};
      }
      if (given[*column]) {
        return SourceError{record.items[k].at,
                           "field " + table.columns[*column].name + " appears twice in the record"};
      }
      auto value = jsonFieldValue(record.items[k]);
      if (auto* error = std::get_if<SourceError>(&value)) return *error;
      values[*column] = std::get<SourceValue>(value);
      given[*column] = true;
    }
    table.rows.push_back(std::move(values));
  }
  return table;
}

std::variant<BuiltTable, SourceError> buildTable(const SourceTable& source) {
  BuiltTable table;
  if (source.columns.empty()) return SourceError{{}, "the source names no fields"};
  if (source.columns.size() > kMaxFields) {
    return SourceError{source.columns[kMaxFields].at,
                       "a dBASE table has at most " + std::to_string(kMaxFields) + " fields"};
  }
  table.records.assign(source.rows.size(), std::vector<std::string>(source.columns.size()));
  std::size_t recordLength = 1;
  for (std::size_t c = 0; c < source.columns.size(); ++c) {
    const SourceColumn& column = source.columns[c];
    const std::string& name = column.name;
    const bool goodName = !name.empty() && name.size() <= 10 && isAsciiLetter(name[0]) &&
                          std::all_of(name.begin(), name.end(), isNameCharacter);
    if (!goodName) {
      return SourceError{column.at, "field name " + shown(name) +
                                        " is not 1 to 10 letters, digits and _ after a letter"};
    }
    if (columnNamed(source.columns, name) != c) {
      return SourceError{column.at, "two fields are named " + name};
    }
    const char type = column.type.value_or(app::sameFieldName(name, "RNQ") ? 'N' : 'C');
    if (std::string_view("CNFDL").find(type) == std::string_view::npos) {
      return SourceError{column.at, "field " + name + ": type " + std::string(1, type) +
                                        " is not one this tool writes (C, N, F, D or L)"};
    }
    const bool number = isNumberType(type);
    if (column.decimals.value_or(0) > 0 && !number) {
      return SourceError{column.at, "field " + name + ": only a numeric field has decimals"};
    }

    // The values as they will be stored, and the longest of them.
    std::size_t longest = 0;
    std::size_t longestAt = 0;
    int decimals = 0;
    for (std::size_t r = 0; r < source.rows.size(); ++r) {
      const SourceValue& value = source.rows[r][c];
      std::string_view text = platform::dropTrailingBlanks(value.text);
      if (number) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        if (!text.empty() && !app::readDbfNumber(text)) {
          return SourceError{value.at, name + ": " + shown(text) + " is not a number"};
        }
        if (const std::size_t point = text.find('.'); point != std::string_view::npos) {
          decimals = std::max(decimals, static_cast<int>(text.size() - point - 1));
        }
      }
      if (text.size() > longest) {
        longest = text.size();
        longestAt = r;
      }
      table.records[r][c] = std::string(text);
    }

    int length = 1;
    const int limit = number ? kMaxNumberLength : kMaxCharacterLength;
    if (column.length) {
      length = *column.length;
      const bool fits = type == 'D'   ? length == 8
                        : type == 'L' ? length == 1
                                      : length >= 1 && length <= limit;
      if (!fits) {
        return SourceError{column.at, "field " + name + ": a length of " + std::to_string(length) +
                                          " is not one a field of type " + std::string(1, type) +
                                          " can have"};
      }
    } else if (type == 'D' || type == 'L') {
      length = type == 'D' ? 8 : 1;
    } else {
      length = static_cast<int>(std::max<std::size_t>(1, longest));
      if (length > limit) {
        return SourceError{source.rows[longestAt][c].at,
                           name + ": " + std::to_string(longest) + " characters; a field of type " +
                               std::string(1, type) + " holds at most " + std::to_string(limit)};
      }
    }
    if (longest > static_cast<std::size_t>(length)) {
      return SourceError{source.rows[longestAt][c].at, name + ": " + std::to_string(longest) +
                                                           " characters, longer than the field (" +
                                                           std::to_string(length) + ")"};
    }
    if (column.decimals) {
      decimals = *column.decimals;
      if (decimals > kMaxDecimals || (decimals > 0 && decimals > length - 2)) {
        return SourceError{column.at, "field " + name + ": " + std::to_string(decimals) +
                                          " decimals do not fit a length of " +
                                          std::to_string(length)};
      }
    }
    recordLength += static_cast<std::size_t>(length);
    table.fields.push_back({name, type, static_cast<std::uint8_t>(length),
                            static_cast<std::uint8_t>(number ? decimals : 0)});
  }
  if (recordLength > 0xFFFF) {
    return SourceError{source.columns[0].at, "the fields come to " + std::to_string(recordLength) +
                                                 " bytes a record; a dBASE record holds at most "
                                                 "65535"};
  }
  return table;
}

std::optional<SourceFormat> formatOfSource(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = upperAscii(c);
  if (extension == ".CSV") return SourceFormat::kCsv;
  if (extension == ".JSON") return SourceFormat::kJson;
  return std::nullopt;
}

Status importBank(const std::filesystem::path& source, SourceFormat format,
                  const std::filesystem::path& table, bool replace, TableDate date) {
  const std::string sourceName = source.string();
  auto bytes = platform::readWholeFile(source, kSourceLimitBytes);
  if (!bytes) return bytes.error();
  auto text = sourceToCp866(*bytes);
  if (auto* error = std::get_if<SourceError>(&text)) return failure(sourceName, error->describe());
  auto read = format == SourceFormat::kCsv ? readCsvSource(std::get<std::string>(text))
                                           : readJsonSource(std::get<std::string>(text));
  if (auto* error = std::get_if<SourceError>(&read)) return failure(sourceName, error->describe());
  auto built = buildTable(std::get<SourceTable>(read));
  if (auto* error = std::get_if<SourceError>(&built)) {
    return failure(sourceName, error->describe());
  }
  const BuiltTable& ready = std::get<BuiltTable>(built);
  return writeTableFile(table, encodeDbf(ready.fields, ready.records, date), replace);
}

}  // namespace trenazher::bank
