/*
 * Builds a dBASE table from CSV or JSON, either in memory or as a file. The function build drives
 * the work: it reads the columns, lets a TableBuilder check them, and passes each checked record
 * to a TableSink. If a field has no length, the records are read once just to measure them, the
 * source is rewound, and a second pass does the storing. Sinks rely on the order begin, add for
 * each record, finish.
 */
#include "tools/bank/bank_import.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "app/question_table/dbf_reader.h"
#include "app/question_table/dbf_values.h"
#include "platform/blanks.h"
#include "platform/file/input_file.h"
#include "tools/bank/table_file.h"

namespace trenazher::bank {
namespace {

// Field lengths end up in a std::uint8_t in TableBuilder::fields(), so none of these limits may go
// above 255.
constexpr int kMaxCharacterLength = 254;
constexpr int kMaxNumberLength = 20;
constexpr int kMaxDecimals = 15;
constexpr std::uint32_t kMaxRecords = std::numeric_limits<std::uint32_t>::max();

bool isNumberType(char type) {
  return type == 'N' || type == 'F';
}

// Changes a to z only and ignores the locale, so the bytes of non-ASCII characters pass unchanged.
char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isAsciiLetter(char c) {
  return upperAscii(c) >= 'A' && upperAscii(c) <= 'Z';
}
bool isNameCharacter(char c) {
  return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// Checks the fields and every value of a source, gives each field its length, and turns each
// value into the text the table stores.
class TableBuilder {
 public:
  explicit TableBuilder(const std::vector<SourceColumn>& sources) {
    columns_.reserve(sources.size());
    for (const SourceColumn& source : sources) {
      // The columns keep the order of the source, and take() relies on it to match values to
      // columns by index.
      columns_.emplace_back();
      columns_.back().source = source;
    }
  }

  // Settles the type, limit and, where possible, the length of each column, and returns the first
  // problem found. The other methods depend on what it sets.
  std::optional<SourceError> checkColumns() {
    if (columns_.empty()) return SourceError{{}, "the source names no fields"};
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      Column& column = columns_[c];
      const SourceColumn& source = column.source;
      const std::string& name = source.name;
      const bool goodName = !name.empty() && name.size() <= 10 && isAsciiLetter(name[0]) &&
                            std::all_of(name.begin(), name.end(), isNameCharacter);
      if (!goodName) {
        return SourceError{source.at, "field name " + inQuotes(name) +
                                          " is not 1 to 10 letters, digits and _ after a letter"};
      }
      // Comparing with the earlier columns only is enough to meet each pair once, and it puts the
      // error at the second of the two fields.
      for (std::size_t other = 0; other < c; ++other) {
        if (app::sameFieldName(columns_[other].source.name, name)) {
          return SourceError{source.at, "two fields are named " + name};
        }
      }
      // A source that gives no type gets character fields, except for RNQ, which becomes numeric.
      column.type = source.type.value_or(app::sameFieldName(name, "RNQ") ? 'N' : 'C');
      const std::string type(1, column.type);
      if (std::string_view("CNFDL").find(column.type) == std::string_view::npos) {
        return SourceError{source.at, "field " + name + ": type " + excerpt(type) +
                                          " is not one this tool writes (C, N, F, D or L)"};
      }
      column.number = isNumberType(column.type);
      // Zero decimals are accepted for any type; only a count above zero needs a numeric field.
      if (source.decimals.value_or(0) > 0 && !column.number) {
        return SourceError{source.at, "field " + name + ": only a numeric field has decimals"};
      }
      column.limit = column.number ? kMaxNumberLength : kMaxCharacterLength;
      if (source.length) {
        const int length = *source.length;
        const bool fits = column.type == 'D'   ? length == 8
                          : column.type == 'L' ? length == 1
                                               : length >= 1 && length <= column.limit;
        if (!fits) {
          return SourceError{source.at, "field " + name + ": a length of " +
                                            std::to_string(length) +
                                            " is not one a field of type " + type + " can have"};
        }
        column.length = length;
      } else if (column.type == 'D' || column.type == 'L') {
        // Dates and logical values have one possible length, so they never force a measuring pass.
        column.length = column.type == 'D' ? 8 : 1;
      }
      // A column still without a length waits for fixLengths, which does the same check and adds
      // to the same sum.
      if (column.length) {
        if (auto problem = checkDecimals(column)) return problem;
        recordLength_ += static_cast<std::size_t>(*column.length);
      }
    }
    // The sum may still lack the columns to be measured, but if it is already too large the source
    // need not be read at all.
    return checkRecordLength();
  }

  bool lengthsKnown() const {
    return std::all_of(columns_.begin(), columns_.end(),
                       [](const Column& column) { return column.length.has_value(); });
  }

  // After a pass over every record: the fields measured get their lengths.
  std::optional<SourceError> fixLengths() {
    for (Column& column : columns_) {
      if (column.length) continue;
      // A column that is empty in every record still gets a length of 1. The cast cannot overflow,
      // because take() has refused values over the column's limit.
      column.length = static_cast<int>(std::max<std::size_t>(1, column.longest));
      recordLength_ += static_cast<std::size_t>(*column.length);
      if (auto problem = checkDecimals(column)) return problem;
    }
    return checkRecordLength();
  }

  // Checks the values of a record and makes each the text the table stores.
  std::optional<SourceError> take(std::vector<SourceValue>& values) {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      Column& column = columns_[c];
      SourceValue& value = values[c];
      std::string& text = value.text;
      // Trailing blanks go before the size is taken, so padding in the source neither widens a
      // field nor makes a value too long.
      text.resize(platform::dropTrailingBlanks(text).size());
      const std::string& name = column.source.name;
      if (column.number) {
        const std::size_t blanks = text.find_first_not_of(' ');
        // Text that is all spaces has no first character to keep and is erased whole; an empty
        // number is allowed and stays blank.
        text.erase(0, blanks == std::string::npos ? text.size() : blanks);
        if (!text.empty() && !app::readDbfNumber(text)) {
          return SourceError{value.at, name + ": " + inQuotes(text) + " is not a number"};
        }
        if (const std::size_t point = text.find('.'); point != std::string::npos) {
          // "3.14" has 4 characters with the point at index 1, so 4 - 1 - 1 gives 2 decimals; the
          // column keeps the largest count.
          column.decimals = std::max(column.decimals, static_cast<int>(text.size() - point - 1));
        }
      }
      const std::size_t size = text.size();
      // Applies once the length is known. During a measuring pass the limit of the type, tested
      // next, is the only bound.
      if (column.length && size > static_cast<std::size_t>(*column.length)) {
        return SourceError{value.at, name + ": " + std::to_string(size) +
                                         " characters, longer than the field (" +
                                         std::to_string(*column.length) + ")"};
      }
      if (size > static_cast<std::size_t>(column.limit)) {
        return SourceError{value.at, name + ": " + std::to_string(size) +
                                         " characters; a field of type " +
                                         std::string(1, column.type) + " holds at most " +
                                         std::to_string(column.limit)};
      }
      column.longest = std::max(column.longest, size);
    }
    return std::nullopt;
  }

  // The fields, once every length is known.
  std::vector<TableField> fields() const {
    std::vector<TableField> fields;
    for (const Column& column : columns_) {
      const int decimals = column.source.decimals.value_or(column.decimals);
      fields.push_back({column.source.name, column.type, static_cast<std::uint8_t>(*column.length),
                        static_cast<std::uint8_t>(column.number ? decimals : 0)});
    }
    return fields;
  }

 private:
  struct Column {
    SourceColumn source;
    char type = 'C';
    bool number = false;
    int limit = kMaxCharacterLength;
    std::optional<int> length;  // given, fixed by the type, or measured
    std::size_t longest = 0;
    int decimals = 0;  // the most any value has
  };

  // Needs the column's length. Two places are kept for a digit and the point: a length of 5 takes
  // 3 decimals, as in 1.234, and refuses 4.
  static std::optional<SourceError> checkDecimals(const Column& column) {
    if (!column.source.decimals) return std::nullopt;
    const int decimals = *column.source.decimals;
    if (decimals > kMaxDecimals || (decimals > 0 && decimals > *column.length - 2)) {
      return SourceError{column.source.at,
                         "field " + column.source.name + ": " + std::to_string(decimals) +
                             " decimals do not fit a length of " + std::to_string(*column.length)};
    }
    return std::nullopt;
  }

  std::optional<SourceError> checkRecordLength() const {
    if (recordLength_ <= 0xFFFF) return std::nullopt;
    // columns_ has a first element here, because checkColumns refuses an empty list before it gets
    // this far.
    return SourceError{columns_[0].source.at,
                       "the fields come to " + std::to_string(recordLength_) +
                           " bytes a record; a dBASE record holds at most 65535"};
  }

  std::vector<Column> columns_;
  std::size_t recordLength_ = 1;  // the deletion flag
};

// Where the records of a table go.
class TableSink {
 public:
  virtual ~TableSink() = default;
  virtual Status begin(const std::vector<TableField>& fields) = 0;
  virtual Status add(const std::vector<SourceValue>& values) = 0;
  virtual Status finish(const std::vector<TableField>& fields, std::uint32_t count) = 0;
};

// When `source` is set, the input is at fault and `table` is only a blank error; otherwise `table`
// tells why the sink failed.
struct BuildFailure {
  std::optional<SourceError> source;
  Error table;
};

// Reads the records, twice when a length must be measured, into the sink.
std::optional<BuildFailure> build(SourceRecords& records, TableSink& sink) {
  const auto sourceFailure = [](const SourceError& error) { return BuildFailure{error, Error{}}; };
  std::vector<SourceColumn> columns;
  if (auto error = records.readColumns(columns)) return sourceFailure(*error);
  TableBuilder builder(columns);
  if (auto error = builder.checkColumns()) return sourceFailure(*error);
  std::vector<SourceValue> values;
  if (!builder.lengthsKnown()) {
    while (records.next(values)) {
      if (auto error = builder.take(values)) return sourceFailure(*error);
    }
    // next() gives false at the end and on an error alike, so each loop is followed by a look at
    // error(); without it a broken source would pass for a shorter one.
    if (records.error()) return sourceFailure(*records.error());
    if (auto error = builder.fixLengths()) return sourceFailure(*error);
    records.rewind();
  }
  // Must wait until here, because builder.fields() needs every length.
  if (Status begun = sink.begin(builder.fields()); !begun) return BuildFailure{{}, begun.error()};
  std::uint32_t count = 0;
  while (records.next(values)) {
    if (auto error = builder.take(values)) return sourceFailure(*error);
    // Tested before the count is raised, so the 32-bit count cannot wrap round to 0.
    if (count == kMaxRecords) {
      return sourceFailure(
          SourceError{values.front().at,
                      "a dBASE table holds at most " + std::to_string(kMaxRecords) + " records"});
    }
    ++count;
    if (Status added = sink.add(values); !added) return BuildFailure{{}, added.error()};
  }
  if (records.error()) return sourceFailure(*records.error());
  if (Status done = sink.finish(builder.fields(), count); !done) {
    return BuildFailure{{}, done.error()};
  }
  return std::nullopt;
}

// Collects the records as trimmed text, not padded to the field length. The fields are taken in
// finish, when their decimals are final. None of its methods returns a failure.
class MemorySink final : public TableSink {
 public:
  explicit MemorySink(BuiltTable& table) : table_(table) {}
  Status begin(const std::vector<TableField>&) override { return {}; }
  Status add(const std::vector<SourceValue>& values) override {
    auto& record = table_.records.emplace_back();
    for (const SourceValue& value : values) record.push_back(value.text);
    return {};
  }
  Status finish(const std::vector<TableField>& fields, std::uint32_t) override {
    table_.fields = fields;
    return {};
  }

 private:
  BuiltTable& table_;
};

// Writes the table through a borrowed TableFile, which must outlive it.
class FileSink final : public TableSink {
 public:
  FileSink(TableFile& file, TableDate date) : file_(file), date_(date) {}
  Status begin(const std::vector<TableField>& fields) override {
    fields_ = fields;
    // This header has a record count of 0 and only holds the place; finish writes the real one
    // over it.
    file_.buffer() += dbfHeader(fields_, 0, date_);
    return file_.written();
  }
  Status add(const std::vector<SourceValue>& values) override {
    std::string& out = file_.buffer();
    // The deletion flag that opens each record; a space means not deleted.
    out += ' ';
    for (std::size_t i = 0; i < fields_.size(); ++i)
      appendDbfValue(out, fields_[i], values[i].text);
    return file_.written();
  }
  Status finish(const std::vector<TableField>& fields, std::uint32_t count) override {
    file_.buffer() += kDbfEnd;
    // Goes to offset 0, over the first header, with the final count and decimals. The number of
    // fields is the same as in begin, so the records after it stay where they are.
    if (Status header = file_.writeAt(0, dbfHeader(fields, count, date_)); !header) return header;
    // Comes last, so a table whose header could not be rewritten is not committed.
    return file_.commit();
  }

 private:
  TableFile& file_;
  TableDate date_;
  std::vector<TableField> fields_;
};

std::unique_ptr<SourceRecords> recordsOf(SourceFormat format, SourceText& text) {
  return format == SourceFormat::kCsv ? csvRecords(text) : jsonRecords(text);
}

}  // namespace

std::variant<BuiltTable, SourceError> buildTable(SourceFormat format, std::string_view utf8) {
  SourceText text = SourceText::utf8(utf8);
  const auto records = recordsOf(format, text);
  BuiltTable table;
  MemorySink sink(table);
  // The source error can be taken without a test: MemorySink never fails, so a failure here can
  // only come from the source.
  if (auto failure = build(*records, sink)) return *failure->source;
  return table;
}

// Letter case does not matter, so bank.Csv is CSV; other extensions give nothing and leave the
// choice to the caller.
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
  const std::string tableName = table.string();
  // The source is read twice, so it must be a file that ends and stays: a regular file.
  auto input = platform::InputFile::open(source);
  if (!input) return input.error();
  // Asked before the table is created, so that `replace` cannot turn the source itself into the
  // target.
  if (input->isSameFile(table)) {
    return failure(tableName, "the same file as the source; the table must go elsewhere");
  }
  auto file = TableFile::create(table, replace);
  if (!file) return Error{tableName, file.error().reason, file.error().osError};

  SourceText text = SourceText::utf8File(*input);
  const auto records = recordsOf(format, text);
  FileSink sink(**file, date);
  if (auto failed = build(*records, sink)) {
    // Errors in the data are reported under the source's name, with what describe() says about
    // them; errors in writing go under the table's name and keep their system error code.
    if (failed->source) return failure(sourceName, failed->source->describe());
    return Error{tableName, failed->table.reason, failed->table.osError};
  }
  return {};
}

}  // namespace trenazher::bank
