#include "tools/bank/sources/source_records.h"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "base/messages.h"
#include "question_table/dbf_reader.h"
#include "question_table/session_layout.h"
#include "tools/bank/sources/csv.h"
#include "tools/bank/sources/json.h"
#include "tools/bank/sources/text_columns.h"

namespace trenazher::bank {
namespace {

// kMaxFields is (65535 - 33) / 32 = 2046: the header then takes 32 + 2046 * 32 + 1 = 65505 bytes,
// while one field more would need 65537 and overflow the 16-bit length.
std::string tooManyFields() {
  return tr("a dBASE table has at most {1} fields", kMaxFields);
}

bool isDigits(std::string_view text) {
  // At most five digits, so the std::stoi calls behind this check get 99999 at the most and cannot
  // overflow. A sign, a point or an empty text fails.
  return !text.empty() && text.size() <= 5 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

char upperAscii(char c) {
  // Bytes outside a to z pass through unchanged, so CP866 letters are left alone whatever the
  // locale.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isAsciiLetter(char c) {
  return upperAscii(c) >= 'A' && upperAscii(c) <= 'Z';
}

std::string upperName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = upperAscii(c);
  return upper;
}

// NAME[:TYPE[:LENGTH[:DECIMALS]]]
std::optional<SourceError> parseColumnSpec(std::string_view header, SourcePosition at,
                                           SourceColumn& column) {
  std::vector<std::string_view> parts;
  // Stops at a fifth part, which is enough to know that there are too many. QWEST1:C:78 gives
  // three parts: the name, type C and length 78, with the decimals left unset.
  for (std::size_t start = 0; parts.size() <= 4;) {
    const std::size_t colon = header.find(':', start);
    // Without a further colon the count is huge and substr cuts it to the rest of the text.
    parts.push_back(header.substr(start, colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() > 4) {
    return SourceError{at,
                       tr("a field is NAME[:TYPE[:LENGTH[:DECIMALS]]], not {1}", inQuotes(header))};
  }
  column = SourceColumn{};
  column.at = at;
  column.name = std::string(parts[0]);
  // An empty part counts as not given: RNQ::1 has length 1 and no type.
  if (parts.size() > 1 && !parts[1].empty()) {
    if (parts[1].size() != 1) {
      return SourceError{at, tr("a field type is one letter, not {1}", inQuotes(parts[1]))};
    }
    column.type = upperAscii(parts[1][0]);
  }
  if (parts.size() > 2 && !parts[2].empty()) {
    if (!isDigits(parts[2])) {
      return SourceError{at, tr("field length {1} is not a number", inQuotes(parts[2]))};
    }
    column.length = std::stoi(std::string(parts[2]));
  }
  if (parts.size() > 3 && !parts[3].empty()) {
    if (!isDigits(parts[3])) {
      return SourceError{at, tr("decimal count {1} is not a number", inQuotes(parts[3]))};
    }
    column.decimals = std::stoi(std::string(parts[3]));
  }
  return std::nullopt;
}

// How a header row names the fields of a question bank, for a message about a source that has
// none.
std::string questionHeader(char separator) {
  std::string header;
  for (std::string_view name : question_table::kSessionFields) {
    if (!header.empty()) header += separator;
    header += name;
  }
  return header;
}

// Whether the first row may be a header row at all. A header cell is never empty and holds
// only ASCII; a row of question texts has Cyrillic letters or empty cells. So the row is data
// when some cell is not a field name and is empty or not ASCII, and no cell names a field that
// a question session reads. `firstBad` is then that cell.
bool looksLikeHeader(const CsvCells& row, std::size_t& firstBad) {
  // row.kept stands for "no bad cell", being one past the last index.
  firstBad = row.kept;
  for (std::size_t c = 0; c < row.kept; ++c) {
    const std::string_view cell = row.cells[c].text;
    const std::string_view name = cell.substr(0, cell.find(':'));
    for (std::string_view field : question_table::kSessionFields) {
      // One known name settles it for the whole row, even after a bad cell, so that a header with
      // a slip in it is not taken for data.
      if (question_table::sameFieldName(field, name)) return true;
    }
    const bool ascii = std::all_of(cell.begin(), cell.end(),
                                   [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    // Only the first such cell is kept, for the message. An ASCII cell that is no field name, such
    // as "12 AB", does not count against the row here.
    if (firstBad == row.kept && !isFieldName(name) && (cell.empty() || !ascii)) firstBad = c;
  }
  return firstBad == row.kept;
}

class CsvRecords final : public SourceRecords {
 public:
  CsvRecords(SourceText& text, std::optional<char> separator, SourceProblems* problems)
      : text_(text), given_(separator), separator_(separator.value_or(',')), problems_(problems) {
    reader_.emplace(text, separator_);
  }

  std::optional<SourceError> readColumns(std::vector<SourceColumn>& columns) override {
    if (!reader_->next(row_, kMaxFields + 1)) {
      if (!reader_->error()) {
        error_ = SourceError{{}, tr("no header row naming the fields")};
        return error();
      }
      if (given_) return error();
      // "QWEST1";"QWEST2";... as an office program saves with every cell quoted: the quotes
      // hide the semicolons from the look at the header's single cell below.
      SourceError unread = *reader_->error();
      separator_ = ';';
      rewind();
      if (error() || row_.count < 2) {
        separator_ = ',';
        unread.reason += tr(" (if the cells are separated by semicolons, give {1})",
                            optionWord("--separator ';'"));
        error_ = std::move(unread);
        return error();
      }
    }
    if (!given_ && row_.count == 1 && row_.cells[0].text.find(';') != std::string::npos) {
      separator_ = ';';  // a spreadsheet's CSV in a Russian locale
      rewind();
      if (error()) return error();
    }
    const auto holds = [&](char c) {
      return std::any_of(
          row_.cells.begin(), row_.cells.begin() + static_cast<long>(row_.kept),
          [&](const CsvCell& cell) { return cell.text.find(c) != std::string::npos; });
    };
    if (!given_ && row_.count > 1 && holds(';')) {
      return error_ = SourceError{row_.cells[0].at,
                                  tr("the header row has both commas and semicolons between its "
                                     "cells: give {1} or {2}",
                                     optionWord("--separator ';'"), optionWord("--separator ','"))};
    }
    if (row_.count > kMaxFields)
      return error_ = SourceError{row_.cells[kMaxFields].at, tooManyFields()};
    // A header in words: some cell is a text column's name, and every other a field's.
    const auto cells = std::span(row_.cells.data(), row_.kept);
    const bool inWords =
        std::any_of(cells.begin(), cells.end(),
                    [](const CsvCell& cell) { return textColumnNamed(cell.text).has_value(); }) &&
        std::all_of(cells.begin(), cells.end(), [](const CsvCell& cell) {
          return textColumnNamed(cell.text) ||
                 isFieldName(std::string_view(cell.text).substr(0, cell.text.find(':')));
        });
    if (std::size_t bad = 0; !inWords && !looksLikeHeader(row_, bad)) {
      std::string reason =
          tr("the first row is not a header row: {1} is no field name; the header row names the "
             "fields, e.g. {2}",
             inQuotes(row_.cells[bad].text), questionHeader(separator_));
      if (separator_ == ',' && holds(';')) {
        reason += tr(" (if the cells are separated by semicolons, give {1})",
                     optionWord("--separator ';'"));
      }
      return error_ = SourceError{row_.cells[0].at, std::move(reason)};
    }
    columns.resize(row_.kept);
    for (std::size_t c = 0; c < row_.kept; ++c) {
      if (const auto text = textColumnNamed(row_.cells[c].text)) {
        columns[c] = SourceColumn{};
        columns[c].name = row_.cells[c].text;
        columns[c].text = *text;
        columns[c].at = row_.cells[c].at;
        continue;
      }
      if (auto problem = parseColumnSpec(row_.cells[c].text, row_.cells[c].at, columns[c])) {
        return error_ = problem;
      }
    }
    columnCount_ = columns.size();
    return std::nullopt;
  }

  bool next(std::vector<SourceValue>& values) override {
    for (;;) {
      if (error_ || !reader_->next(row_, columnCount_)) return false;
      if (row_.count == columnCount_) break;
      SourceError wrong{row_.cells[0].at,
                        tr("the row has {1} cells, the header row {2}: give every field a cell, "
                           "an empty one where it is blank",
                           row_.count, columnCount_)};
      if (separator_ == ',' && !given_ && row_.count < columnCount_ &&
          std::any_of(
              row_.cells.begin(), row_.cells.begin() + static_cast<long>(row_.kept),
              [](const CsvCell& cell) { return cell.text.find(';') != std::string::npos; })) {
        wrong.reason +=
            tr(" (if its cells are separated by semicolons, so must the header's be, or "
               "give {1})",
               optionWord("--separator ';'"));
      }
      if (problems_ == nullptr) {
        error_ = std::move(wrong);
        return false;
      }
      problems_->add(std::move(wrong));
    }
    values.resize(columnCount_);
    for (std::size_t c = 0; c < columnCount_; ++c) {
      values[c].text.swap(row_.cells[c].text);
      values[c].at = row_.cells[c].at;
    }
    return true;
  }

  const std::optional<SourceError>& error() const override {
    return error_ ? error_ : reader_->error();
  }

  void rewind() override {
    // The text goes back before a reader is made on it. The header row is then read into row_, so
    // the next call of next() gives the first record; a failure here shows only in error().
    text_.rewind();
    reader_.emplace(text_, separator_);
    error_.reset();
    reader_->next(row_, kMaxFields + 1);  // the header row
  }

 private:
  SourceText& text_;
  std::optional<char> given_;
  char separator_;
  SourceProblems* problems_;
  std::optional<CsvReader> reader_;  // made again for each pass
  CsvCells row_;
  std::size_t columnCount_ = 0;
  std::optional<SourceError> error_;
};

class JsonRecords final : public SourceRecords {
 public:
  explicit JsonRecords(SourceText& text) : text_(text) { reader_.emplace(text); }

  std::optional<SourceError> readColumns(std::vector<SourceColumn>& columns) override {
    if (!start()) return error();
    if (!fromFields_) {
      // The fields are the records' keys (unless "fields" comes after "records"): one pass to
      // find them, then the records again from the first.
      collecting_ = true;
      // These values are thrown away: the pass is run for the columns that next() adds on its way,
      // and to reach a "fields" that may follow the records.
      std::vector<SourceValue> values;
      while (next(values)) {
      }
      if (error()) return error();
      collecting_ = false;
      // Too many keys matter only if no "fields" turned up by the end, since such a list replaces
      // the collected columns.
      if (!fromFields_ && tooManyAt_) return error_ = SourceError{*tooManyAt_, tooManyFields()};
      // The pass has used up the records, so the reader must be brought back before the first one.
      rewind();
      if (error()) return error();
    }
    columns = columns_;
    return std::nullopt;
  }

  bool next(std::vector<SourceValue>& values) override {
    if (error_ || !inRecords_) return false;
    if (!reader_->next(token_)) return false;
    if (token_.kind == JsonToken::Kind::kEndArray) {
      inRecords_ = false;
      // What follows the array is still checked: a "fields" there is read, and an unknown or
      // repeated member is an error. The result is false either way, and error() tells a clean end
      // from a failure.
      readMembers();
      return false;
    }
    if (token_.kind != JsonToken::Kind::kBeginObject) {
      return fail(token_.at, tr("a record is an object of field names and values"));
    }
    values.resize(columns_.size());
    given_.assign(columns_.size(), false);
    for (SourceValue& value : values) {
      value.text.clear();
      // Each value starts out empty at the record's place, which is what a field missing from the
      // record keeps. Clearing also removes the text of the record before.
      value.at = token_.at;
    }
    const SourcePosition recordAt = token_.at;
    for (;;) {
      if (!reader_->next(token_)) return false;
      if (token_.kind == JsonToken::Kind::kEndObject) return true;
      // Keys are matched without regard to ASCII case, so "rnq" and "RNQ" are the same field, and
      // both in one record count as a repeat.
      const auto found = byName_.find(upperName(token_.key));
      std::size_t column = found == byName_.end() ? columns_.size() : found->second;
      // An unknown key makes a new column while collecting, and is an error on a pass that
      // delivers records.
      if (column == columns_.size()) {
        if (!collecting_) return fail(token_.at, tr("no field is named {1}", inQuotes(token_.key)));
        if (columns_.size() == kMaxFields) {
          if (!tooManyAt_) tooManyAt_ = token_.at;
          // The value may be an array or object, so it is passed over whole; the pass goes on
          // because a later "fields" can still settle the columns.
          if (!reader_->skipValue(token_)) return false;
          continue;
        }
        addColumn(SourceColumn{token_.key, {}, {}, {}, token_.at});
        // values and given_ grow together with columns_, as the new index is used on both just
        // below.
        values.push_back(SourceValue{"", recordAt});
        given_.push_back(false);
      }
      if (given_[column]) {
        return fail(token_.at, tr("field {1} appears twice in the record", columns_[column].name));
      }
      given_[column] = true;
      switch (token_.kind) {
        case JsonToken::Kind::kString:
        case JsonToken::Kind::kNumber:
          // A number goes over as its text, so 1.50 is not rounded or rewritten.
          values[column].text.swap(token_.text);
          break;
        case JsonToken::Kind::kNull:
          values[column].text.clear();
          break;
        default:
          return fail(token_.at, tr("a field's value is a text, a number or null"));
      }
      values[column].at = token_.at;
    }
  }

  const std::optional<SourceError>& error() const override {
    return error_ ? error_ : reader_->error();
  }

  void rewind() override {
    text_.rewind();
    reader_.emplace(text_);
    // Cleared before start(), which may set a new error of its own.
    error_.reset();
    start();
  }

 private:
  bool fail(SourcePosition at, std::string reason) {
    // The first error stays; a later one does not replace it.
    if (!error_) error_ = SourceError{at, std::move(reason)};
    return false;
  }

  void addColumn(SourceColumn column) {
    // The index is the size before the column is added, so this line must come first.
    byName_.emplace(upperName(column.name), columns_.size());
    columns_.push_back(std::move(column));
  }

  // Reads the top object up to its "records" array (or its end).
  bool start() {
    // The flags belong to one pass. columns_ and fromFields_ are left alone, so a later pass keeps
    // the columns already found.
    seenFields_ = seenRecords_ = inRecords_ = false;
    if (!reader_->next(token_)) return false;
    if (token_.kind != JsonToken::Kind::kBeginObject) {
      return fail(token_.at, tr("the source is an object with \"records\" (and \"fields\")"));
    }
    topAt_ = token_.at;
    if (!readMembers()) return false;
    if (!seenRecords_) return fail(topAt_, tr("the source has no \"records\""));
    return true;
  }

  // Members of the top object until "records" opens or the object ends.
  bool readMembers() {
    for (;;) {
      if (!reader_->next(token_)) return false;
      if (token_.kind == JsonToken::Kind::kEndObject) {
        if (!reader_->next(token_)) return false;  // only white space may follow
        return seenRecords_ || fail(topAt_, tr("the source has no \"records\""));
      }
      const std::string key = token_.key;
      if (key != "fields" && key != "records") {
        return fail(token_.at, tr("the source has no {1} (it has \"fields\" and \"records\")",
                                  inQuotes(key, '"')));
      }
      bool& seen = key == "fields" ? seenFields_ : seenRecords_;
      // This also stops a second "records" array from being opened after the first has ended.
      if (seen) return fail(token_.at, tr("\"{1}\" appears twice", key));
      seen = true;
      if (token_.kind != JsonToken::Kind::kBeginArray) {
        return fail(token_.at, tr("\"{1}\" is an array", key));
      }
      if (key == "records") {
        // The reader now stands inside the array, and next() takes its items from there.
        inRecords_ = true;
        return true;
      }
      if (!readFields()) return false;
    }
  }

  bool readFields() {
    // On a later pass the list is parsed again to move the reader past it, but the columns stay as
    // first read. The first time, it replaces whatever keys were collected from the records.
    const bool keep = !fromFields_;
    if (keep) {
      columns_.clear();
      byName_.clear();
    }
    for (;;) {
      if (!reader_->next(token_)) return false;
      if (token_.kind == JsonToken::Kind::kEndArray) break;
      SourceColumn column;
      if (!readField(column)) return false;
      if (keep) {
        if (columns_.size() == kMaxFields) return fail(column.at, tooManyFields());
        addColumn(std::move(column));
      }
    }
    fromFields_ = true;
    return true;
  }

  bool readField(SourceColumn& column) {
    if (token_.kind == JsonToken::Kind::kString) {
      // A text here follows the same rules as a CSV header cell.
      if (auto problem = parseColumnSpec(token_.text, token_.at, column)) {
        return fail(problem->at, problem->reason);
      }
      return true;
    }
    if (token_.kind != JsonToken::Kind::kBeginObject) {
      return fail(token_.at,
                  tr("a field is an object {\"name\": ..., \"type\": ..., \"length\": ...} or a "
                     "text NAME:TYPE:LENGTH"));
    }
    column = SourceColumn{};
    column.at = token_.at;
    bool named = false;
    for (;;) {
      if (!reader_->next(token_)) return false;
      if (token_.kind == JsonToken::Kind::kEndObject) break;
      const std::string& key = token_.key;
      const bool text = token_.kind == JsonToken::Kind::kString;
      // 78 passes, while 1.5, -1 and a number of six digits do not.
      const bool whole = token_.kind == JsonToken::Kind::kNumber && isDigits(token_.text);
      if (key == "name" && text) {
        column.name = token_.text;
        named = true;
      } else if (key == "type" && text && token_.text.size() == 1) {
        column.type = upperAscii(token_.text[0]);
      } else if ((key == "length" || key == "decimals") && whole) {
        (key == "length" ? column.length : column.decimals) = std::stoi(token_.text);
      } else if (key == "name" || key == "type" || key == "length" || key == "decimals") {
        return fail(token_.at, key == "name"   ? tr("\"{1}\" is a text", key)
                               : key == "type" ? tr("\"{1}\" is a one-letter text", key)
                                               : tr("\"{1}\" is a whole number", key));
      } else {
        return fail(token_.at,
                    tr("a field has no {1} (it has \"name\", \"type\", \"length\", \"decimals\")",
                       inQuotes(key, '"')));
      }
    }
    // The members may come in any order, so a missing name is known only at the end of the object.
    if (!named) return fail(column.at, tr("the field has no \"name\""));
    return true;
  }

  SourceText& text_;
  std::optional<JsonReader> reader_;  // made again for each pass
  JsonToken token_;
  std::vector<SourceColumn> columns_;
  std::unordered_map<std::string, std::size_t> byName_;  // upper-case names
  std::vector<bool> given_;
  SourcePosition topAt_;
  bool fromFields_ = false;  // the columns are those of "fields"
  bool collecting_ = false;  // the columns grow with the keys of the records
  std::optional<SourcePosition> tooManyAt_;
  bool seenFields_ = false;
  bool seenRecords_ = false;
  bool inRecords_ = false;
  std::optional<SourceError> error_;
};

}  // namespace

bool isFieldName(std::string_view name) {
  const auto nameCharacter = [](char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
  };
  // A dBASE field descriptor has 11 bytes for the name with its closing zero, which leaves 10
  // characters.
  return !name.empty() && name.size() <= 10 && isAsciiLetter(name[0]) &&
         std::all_of(name.begin(), name.end(), nameCharacter);
}

// `text` and `problems` are kept by address, so both must outlive the records, and nothing else
// should move `text` while they are being read.
std::unique_ptr<SourceRecords> csvRecords(SourceText& text, std::optional<char> separator,
                                          SourceProblems* problems) {
  return std::make_unique<CsvRecords>(text, separator, problems);
}

// `text` must outlive the result here too, as it is rewound for each new pass.
std::unique_ptr<SourceRecords> jsonRecords(SourceText& text) {
  return std::make_unique<JsonRecords>(text);
}

}  // namespace trenazher::bank
