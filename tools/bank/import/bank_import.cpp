#include "tools/bank/import/bank_import.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>

#include "base/blanks.h"
#include "base/messages.h"
#include "platform/file/input_file.h"
#include "platform/file/output_file.h"
#include "question_table/dbf_reader.h"
#include "question_table/dbf_values.h"
#include "question_table/random_access_source.h"
#include "question_table/session_layout.h"
#include "tools/bank/lms/question_record.h"
#include "tools/bank/sources/source_problems.h"
#include "tools/bank/sources/source_rules.h"
#include "tools/bank/sources/spreadsheet.h"
#include "tools/bank/sources/text_columns.h"
#include "tools/bank/table/code_pages.h"

namespace trenazher::bank {
namespace {

constexpr int kMaxNumberLength = 20;
constexpr int kMaxDecimals = 15;
constexpr std::uint32_t kMaxRecords = std::numeric_limits<std::uint32_t>::max();

bool isNumberType(char type) {
  return type == 'N' || type == 'F';
}

char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// "QWEST1:C:78", as a header row gives the field.
std::string headerCell(const std::string& name, char type, std::optional<int> length) {
  std::string cell = name + ":" + type;
  if (length) cell += ":" + std::to_string(*length);
  return cell;
}

// Checks the fields and every value of a source, gives each field its length, and turns each
// value into the text the table stores. A line of the screen may be longer than the length its
// header gives, up to what the field can hold: the field widens to its longest text, so that a
// bank exported and edited imports again as it stands (the screen's own width is a rule of its
// own, QuestionRules). Every other field is held to the length given.
class TableBuilder {
 public:
  explicit TableBuilder(const std::vector<SourceColumn>& sources) {
    columns_.reserve(sources.size());
    for (const SourceColumn& source : sources) {
      columns_.emplace_back();
      columns_.back().source = source;
    }
  }

  // Adds every problem of the fields to `problems`.
  void checkColumns(SourceProblems& problems) {
    if (columns_.empty()) problems.add({{}, tr("the source names no fields")});
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      if (auto problem = checkColumn(c)) problems.add(std::move(*problem));
    }
    if (problems.empty()) {
      if (auto problem = checkRecordLength()) problems.add(std::move(*problem));
    }
  }

  // Whether every field has its length before the records are read (one that may widen
  // included).
  bool lengthsGiven() const {
    return std::all_of(columns_.begin(), columns_.end(),
                       [](const Column& column) { return column.length.has_value(); });
  }

  // Whether a text taken so far is longer than the length its widening field was given.
  bool widened() const {
    return std::any_of(columns_.begin(), columns_.end(), [](const Column& column) {
      return column.widens && column.longest > static_cast<std::size_t>(*column.length);
    });
  }

  // After a pass over every record: the fields measured get their lengths.
  void fixLengths(SourceProblems& problems) {
    recordLength_ = 1;
    for (Column& column : columns_) {
      if (!column.length || column.widens) {
        const auto longest = static_cast<int>(std::max<std::size_t>(1, column.longest));
        column.length = std::max(column.length.value_or(0), longest);
        column.widens = false;
        if (auto problem = checkDecimals(column)) problems.add(std::move(*problem));
      }
      recordLength_ += static_cast<std::size_t>(*column.length);
    }
    if (auto problem = checkRecordLength()) problems.add(std::move(*problem));
  }

  // Checks the values of a record and makes each the text the table stores.
  void take(std::vector<SourceValue>& values, SourceProblems& problems) {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      Column& column = columns_[c];
      SourceValue& value = values[c];
      std::string& text = value.text;
      text.resize(base::dropTrailingBlanks(text).size());
      const std::string& name = column.source.name;
      if (column.number) {
        const std::size_t blanks = text.find_first_not_of(' ');
        text.erase(0, blanks == std::string::npos ? text.size() : blanks);
        if (!text.empty() && !question_table::readDbfNumber(text)) {
          problems.add({value.at, tr("{1}: {2} is not a number", name, inQuotes(text))});
          continue;
        }
        if (const std::size_t point = text.find('.'); point != std::string::npos) {
          column.decimals = std::max(column.decimals, static_cast<int>(text.size() - point - 1));
        }
      }
      const std::size_t size = text.size();
      if (size > static_cast<std::size_t>(column.limit)) {
        problems.add({value.at, tr("{1}: {2} characters; a field of type {3} holds at most {4}",
                                   name, size, std::string(1, column.type), column.limit)});
      } else if (column.length && !column.widens &&
                 size > static_cast<std::size_t>(*column.length)) {
        const SourceColumn& source = column.source;
        const bool sourceHasHeader = source.length.has_value();
        problems.add(
            {value.at,
             sourceHasHeader
                 ? tr("{1}: {2} characters, longer than the field's {3}: make the header's {4} "
                      "({5}) {6}, or shorten the text",
                      name, size, *column.length, headerCell(name, column.type, source.length),
                      describePosition(source.at),
                      headerCell(name, column.type, static_cast<int>(size)))
                 : tr("{1}: {2} characters, longer than the field's {3}", name, size,
                      *column.length)});
      }
      column.longest = std::max(column.longest, size);
    }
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
    int limit = kMaxCharacterFieldLength;
    std::optional<int> length;  // given, fixed by the type, or measured
    bool widens = false;        // the length given is the least, a longer text widens it
    std::size_t longest = 0;
    int decimals = 0;  // the most any value has
  };

  std::optional<SourceError> checkColumn(std::size_t c) {
    Column& column = columns_[c];
    const SourceColumn& source = column.source;
    const std::string& name = source.name;
    if (!isFieldName(name)) {
      return SourceError{
          source.at,
          tr("field name {1} is not 1 to 10 letters, digits and _ after a letter", inQuotes(name))};
    }
    for (std::size_t other = 0; other < c; ++other) {
      if (question_table::sameFieldName(columns_[other].source.name, name)) {
        return SourceError{source.at, tr("two fields are named {1}", name)};
      }
    }
    column.type = source.type.value_or(question_table::sameFieldName(name, "RNQ") ? 'N' : 'C');
    const std::string type(1, column.type);
    if (std::string_view("CNFDL").find(column.type) == std::string_view::npos) {
      return SourceError{
          source.at, tr("field {1}: type {2} is not one this tool writes (C, N, F, D or L)", name,
                        excerpt(type))};
    }
    column.number = isNumberType(column.type);
    if (source.decimals.value_or(0) > 0 && !column.number) {
      return SourceError{source.at, tr("field {1}: only a numeric field has decimals", name)};
    }
    column.limit = column.number ? kMaxNumberLength : kMaxCharacterFieldLength;
    if (source.length) {
      const int length = *source.length;
      const bool fits = column.type == 'D'   ? length == 8
                        : column.type == 'L' ? length == 1
                                             : length >= 1 && length <= column.limit;
      if (!fits) {
        return SourceError{source.at,
                           tr("field {1}: a length of {2} is not one a field of type {3} can have",
                              name, length, type)};
      }
      column.length = length;
      column.widens = column.type == 'C' && isScreenLine(name);
    } else if (column.type == 'D' || column.type == 'L') {
      column.length = column.type == 'D' ? 8 : 1;
    }
    if (column.length) {
      if (auto problem = checkDecimals(column)) return problem;
      recordLength_ += static_cast<std::size_t>(*column.length);
    }
    return std::nullopt;
  }

  static std::optional<SourceError> checkDecimals(const Column& column) {
    if (!column.source.decimals) return std::nullopt;
    const int decimals = *column.source.decimals;
    if (decimals > kMaxDecimals || (decimals > 0 && decimals > *column.length - 2)) {
      return SourceError{column.source.at, tr("field {1}: {2} decimals do not fit a length of {3}",
                                              column.source.name, decimals, *column.length)};
    }
    return std::nullopt;
  }

  std::optional<SourceError> checkRecordLength() const {
    if (recordLength_ <= 0xFFFF) return std::nullopt;
    return SourceError{columns_[0].source.at,
                       tr("the fields come to {1} bytes a record; a dBASE record holds at most "
                          "65535",
                          recordLength_)};
  }

  std::vector<Column> columns_;
  std::size_t recordLength_ = 1;  // the deletion flag
};

// A question bank's source with the session fields it lacks added, blank, as wide as the
// screen takes them: a source needs only the fields it uses. A source that names no session
// field is no question bank and stays as it is.
class CompletedRecords final : public SourceRecords {
 public:
  CompletedRecords(SourceRecords& inner, bool keepFaults, ImportReport* report)
      : inner_(inner), keepFaults_(keepFaults), report_(report) {}

  std::optional<SourceError> readColumns(std::vector<SourceColumn>& columns) override {
    if (auto error = inner_.readColumns(columns)) return error;
    given_ = columns.size();
    const auto names = [&](std::string_view field) {
      return std::any_of(columns.begin(), columns.begin() + static_cast<long>(given_),
                         [&](const SourceColumn& column) {
                           return question_table::sameFieldName(column.name, field);
                         });
    };
    if (std::none_of(question_table::kSessionFields.begin(), question_table::kSessionFields.end(),
                     names)) {
      return std::nullopt;
    }
    if (!names("RNQ") && !keepFaults_) {
      return SourceError{columns.front().at,
                         tr("the source has no RNQ: give each question the number of its right "
                            "variant in a column RNQ (or {1} writes it blank)",
                            optionWord("--keep-faults"))};
    }
    for (const TableField& field : importedTableFields()) {
      if (names(field.name)) continue;
      SourceColumn added;
      added.name = field.name;
      added.type = field.type;
      added.length = field.length;
      added.at = columns.front().at;
      columns.push_back(std::move(added));
      if (report_ != nullptr) report_->addedFields.push_back(field.name);
    }
    total_ = columns.size();
    return std::nullopt;
  }
  bool next(std::vector<SourceValue>& values) override {
    if (!inner_.next(values)) return false;
    if (total_ > given_) {
      const SourcePosition at = values.empty() ? SourcePosition{} : values.front().at;
      values.resize(total_);
      for (std::size_t c = given_; c < total_; ++c) {
        values[c].text.clear();
        values[c].at = at;
      }
    }
    return true;
  }
  const std::optional<SourceError>& error() const override { return inner_.error(); }
  void rewind() override { inner_.rewind(); }

 private:
  SourceRecords& inner_;
  bool keepFaults_;
  ImportReport* report_;
  std::size_t given_ = 0;
  std::size_t total_ = 0;
};

// The table being written, read back for the check before it is put in place.
class WrittenTable final : public question_table::RandomAccessSource {
 public:
  explicit WrittenTable(platform::OutputFile& file) : file_(file) {}
  std::uint64_t size() const override { return file_.size(); }
  int read(std::uint64_t offset, std::span<char> out) override { return file_.readAt(offset, out); }

 private:
  platform::OutputFile& file_;
};

// Where the records of a table go.
class TableSink {
 public:
  virtual ~TableSink() = default;
  virtual Status begin(const std::vector<TableField>& fields) = 0;
  // Forgets every record added, for begin() again.
  virtual Status restart() = 0;
  virtual Status add(const std::vector<SourceValue>& values) = 0;
  virtual Status finish(const std::vector<TableField>& fields, std::uint32_t count) = 0;
};

// Reads the records into the sink: once when every field has its length and no line of the
// screen grows past the length given; twice when a length must be measured first, or when a
// line grew (the sink then starts again with the lengths measured). What is wrong in the
// source goes to `problems`, all of it (the reading goes on past a wrong value); the sink gets
// nothing more once there is a problem, and is not finished. The error is the sink's.
Status build(SourceRecords& records, TableSink& sink, bool keepFaults, SourceProblems& problems,
             std::vector<std::uint32_t>* recordLines) {
  const auto sourceFailed = [&](const std::optional<SourceError>& error) {
    if (error) problems.add(*error);
    return !problems.empty();
  };
  std::vector<SourceColumn> columns;
  if (sourceFailed(records.readColumns(columns))) return {};
  TableBuilder builder(columns);
  builder.checkColumns(problems);
  if (!problems.empty()) return {};
  const QuestionRules rules(columns);
  std::vector<SourceValue> values;
  std::uint64_t count = 0;
  // The next record, whose problems are told as its own.
  const auto next = [&]() {
    problems.beginRecord(static_cast<std::size_t>(count) + 1);
    return records.next(values);
  };
  const auto take = [&]() {
    if (recordLines != nullptr && recordLines->size() == count && !values.empty()) {
      recordLines->push_back(static_cast<std::uint32_t>(values.front().at.line));
    }
    builder.take(values, problems);
    if (!keepFaults) rules.check(values, problems);
    if (++count == std::uint64_t{kMaxRecords} + 1) {
      problems.add(SourceError{values.front().at,
                               tr("a dBASE table holds at most {1} records", kMaxRecords)});
    }
  };
  // The pass that measures: every value is checked, nothing goes to the sink.
  const auto measure = [&]() -> bool {
    while (count <= kMaxRecords && next()) take();
    const bool failed = sourceFailed(records.error());
    problems.beginRecord(0);
    if (failed) return false;
    builder.fixLengths(problems);
    if (!problems.empty()) return false;
    records.rewind();
    count = 0;
    return true;
  };
  // The pass that writes, after one that measured: its values were checked then.
  const auto write = [&]() -> Status {
    if (Status begun = sink.begin(builder.fields()); !begun) return begun;
    while (count <= kMaxRecords && records.next(values)) {
      builder.take(values, problems);  // as in the first pass: no new problems
      ++count;
      if (!problems.empty()) continue;
      if (Status added = sink.add(values); !added) return added;
    }
    if (sourceFailed(records.error())) return {};
    return sink.finish(builder.fields(), static_cast<std::uint32_t>(count));
  };
  if (!builder.lengthsGiven()) return measure() ? write() : Status{};

  // Every length given: written as read, unless a line of the screen grows past its length.
  if (Status begun = sink.begin(builder.fields()); !begun) return begun;
  bool grown = false;
  while (count <= kMaxRecords && next()) {
    take();
    if (!problems.empty()) continue;  // read on for the problems still to tell
    grown = grown || builder.widened();
    if (grown) continue;  // the sink waits for the lengths measured
    if (Status added = sink.add(values); !added) return added;
  }
  const bool failed = sourceFailed(records.error());
  problems.beginRecord(0);
  if (failed) return {};
  if (!grown) return sink.finish(builder.fields(), static_cast<std::uint32_t>(count));
  builder.fixLengths(problems);
  if (!problems.empty()) return {};
  records.rewind();
  count = 0;
  if (Status restarted = sink.restart(); !restarted) return restarted;
  return write();
}

class MemorySink final : public TableSink {
 public:
  explicit MemorySink(BuiltTable& table) : table_(table) {}
  Status begin(const std::vector<TableField>&) override { return {}; }
  Status restart() override {
    table_.records.clear();
    return {};
  }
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

class FileSink final : public TableSink {
 public:
  FileSink(platform::OutputFile& file, TableDate date) : table_(file, date) {}
  Status begin(const std::vector<TableField>& fields) override { return table_.begin(fields); }
  Status restart() override { return table_.restart(); }
  Status add(const std::vector<SourceValue>& values) override {
    return table_.add([&](std::size_t i) -> std::string_view { return values[i].text; });
  }
  Status finish(const std::vector<TableField>& fields, std::uint32_t count) override {
    return table_.finish(fields, count);
  }

 private:
  DbfFileWriter table_;
};

std::unique_ptr<SourceRecords> recordsOf(SourceFormat format, SourceText& text,
                                         const SourceOptions& options, SourceProblems& problems) {
  text.reportTo(&problems, options.strict);
  if (format == SourceFormat::kSpreadsheet) return csvRecords(text, ',', &problems);
  return format == SourceFormat::kCsv ? csvRecords(text, options.separator, &problems)
                                      : jsonRecords(text);
}

// The records, with the fields a question bank lacks when the options ask for them.
Status buildFrom(SourceRecords& source, TableSink& sink, const SourceOptions& options,
                 SourceProblems& problems, ImportReport* report) {
  std::vector<std::uint32_t>* recordLines = report != nullptr ? &report->recordLines : nullptr;
  LaidOutRecords laidOut(source, problems);  // a header in words: its texts into the lines
  NumberedVariants::Numbered numbered;
  NumberedVariants numberedVariants(laidOut, numbered);
  SourceRecords& records =
      options.keepVariants ? static_cast<SourceRecords&>(laidOut) : numberedVariants;
  const auto reported = [&](Status status) {
    if (report != nullptr) {
      report->numberedLines = numbered.lines;
      report->numberedCount = numbered.count;
    }
    return status;
  };
  if (!options.addMissingFields) {
    return reported(build(records, sink, options.keepFaults, problems, recordLines));
  }
  CompletedRecords completed(records, options.keepFaults, report);
  return reported(build(completed, sink, options.keepFaults, problems, recordLines));
}

// A spreadsheet's places as its cells, or the CSV's lines and columns.
SourceProblems::PlaceNames placeNames(const std::optional<SheetCsv>& sheet) {
  if (!sheet) return {};
  return [&places = sheet->places](SourcePosition at, std::size_t record) {
    return places.describe(at, record);
  };
}

// The report's lines of the CSV made of a sheet as the sheet's rows.
void rowsOfLines(const SheetPlaces& places, ImportReport& report) {
  for (std::size_t& line : report.numberedLines) line = places.rowOfLine(line);
  for (std::uint32_t& line : report.recordLines) {
    line = static_cast<std::uint32_t>(places.rowOfLine(line));
  }
  report.sheetRows = true;
}

}  // namespace

Result<BuiltTable> buildTable(SourceFormat format, std::string_view bytes,
                              const SourceOptions& options, ImportReport* report) {
  std::optional<SheetCsv> sheet;
  if (format == SourceFormat::kSpreadsheet) {
    auto read = readSheet(bytes, options.sheet);
    if (!read) return read.error();
    sheet = sheetCsv(*read);
    bytes = sheet->csv;
  }
  SourceText text = SourceText::ofBytes(bytes, options.page ? &*options.page : nullptr);
  SourceProblems problems;
  const auto records = recordsOf(format, text, options, problems);
  BuiltTable table;
  MemorySink sink(table);
  const Status built = buildFrom(*records, sink, options, problems, report);
  if (!problems.empty()) return failure("", problems.describe("", placeNames(sheet)));
  if (!built) return built.error();
  if (report != nullptr && sheet) rowsOfLines(sheet->places, *report);
  if (report != nullptr) report->replacements = text.replacements().describe();
  return table;
}

std::optional<SourceFormat> formatOfSource(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = upperAscii(c);
  if (extension == ".CSV") return SourceFormat::kCsv;
  if (extension == ".JSON") return SourceFormat::kJson;
  if (extension == ".XLSX" || extension == ".ODS") return SourceFormat::kSpreadsheet;
  return std::nullopt;
}

Status importBank(const std::filesystem::path& source, SourceFormat format,
                  const std::filesystem::path& table, bool replace, TableDate date,
                  const SourceOptions& options, const TableVet& vet, ImportReport* report) {
  const std::string sourceName = source.string();
  const std::string tableName = table.string();
  // The source is read twice, so it must be a file that ends and stays: a regular file.
  auto input = platform::InputFile::open(source);
  if (!input) return input.error();
  if (input->isSameFile(table)) {
    return failure(tableName, tr("the same file as the source; the table must go elsewhere"));
  }
  auto file = platform::OutputFile::create(table, replace);
  if (!file) return file.error().about(tableName);

  std::optional<SheetCsv> sheet;  // a spreadsheet's, as CSV
  if (format == SourceFormat::kSpreadsheet) {
    auto csv = sheetFileAsCsv(*input, options.sheet);
    if (!csv) return csv.error().about(sourceName);
    sheet = std::move(*csv);
  }
  SourceText text = sheet ? SourceText::ofBytes(sheet->csv)
                          : SourceText::ofFile(*input, options.page ? &*options.page : nullptr);
  SourceProblems problems;
  const auto records = recordsOf(format, text, options, problems);
  FileSink sink(**file, date);
  const Status built = buildFrom(*records, sink, options, problems, report);
  // Unfinished, the table file goes with its object, leaving any table there as it was.
  if (!problems.empty()) return failure("", problems.describe(sourceName, placeNames(sheet)));
  if (!built) return built.error().about(tableName);
  if (report != nullptr && sheet) rowsOfLines(sheet->places, *report);
  if (report != nullptr) report->replacements = text.replacements().describe();
  if (vet) {
    auto reader =
        question_table::DbfReader::open(std::make_unique<WrittenTable>(**file), tableName);
    if (!reader) return reader.error();
    if (!vet(*reader)) return {};
  }
  if (Status committed = (*file)->commit(); !committed) return committed.error().about(tableName);
  return {};
}

Result<SourceOptions> sourceOptionsOf(const std::optional<std::string>& encoding,
                                      const std::optional<std::string>& separator, bool keepFaults,
                                      bool strict) {
  SourceOptions options;
  options.keepFaults = keepFaults;
  options.strict = strict;
  options.addMissingFields = true;
  if (separator && !separator->empty()) options.separator = (*separator)[0];
  if (encoding) {
    std::string upper = *encoding;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "UTF-8" || upper == "UTF8") return options;
    auto page = pageNamed(*encoding);
    if (!page) return failure(optionWord("--encoding"), page.error().reason);
    options.page = *page;
  }
  return options;
}

std::vector<std::string> importReportLines(const std::string& table, const ImportReport& report) {
  std::vector<std::string> lines;
  if (!report.addedFields.empty()) {
    std::string added;
    for (const std::string& field : report.addedFields) {
      added += (added.empty() ? "" : ", ") + field;
    }
    lines.push_back(table + ": " + tr("added blank, as the source does not give them: {1}", added));
  }
  if (!report.replacements.empty()) {
    lines.push_back(table + ": " + tr("replaced: {1}", report.replacements));
  }
  if (report.numberedCount > 0) {
    std::string where;
    for (std::size_t line : report.numberedLines) {
      where += (where.empty() ? "" : ", ") + std::to_string(line);
    }
    if (report.numberedCount > report.numberedLines.size()) {
      where += tr(" and {1} more", report.numberedCount - report.numberedLines.size());
    }
    lines.push_back(table + ": " + tr("warning: ") +
                    trn("a variant without its number (\"1. \") is given it, on line {2} "
                        "(--keep-variants keeps variants as written)",
                        "variants without their numbers (\"1. \") are given them, on lines {2} "
                        "(--keep-variants keeps variants as written)",
                        report.numberedCount, report.numberedCount, where));
  }
  return lines;
}

}  // namespace trenazher::bank
