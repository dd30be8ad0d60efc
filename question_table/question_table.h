#pragma once
// The question table as a session sees it: the one open dBASE table, read only, and a current
// position that is a record, 1 to recordCount, or the end position just past the last record.
// Records are visited in file order; the deletion flag is not looked at.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "question_table/dbf_reader.h"

namespace trenazher::question_table {

class QuestionTable {
 public:
  // Opens the table with record 1 current (the end position when the table is empty).
  static Result<QuestionTable> open(const std::filesystem::path& path);
  // The table `name` of a bank's folder (empty: the current folder), named `name` in messages.
  static Result<QuestionTable> open(const std::filesystem::path& folder, const std::string& name);
  explicit QuestionTable(DbfReader reader);

  void goFirst();
  void goLast();
  // Moves `delta` records: forward past the last record to the end position, back no further
  // than record 1; from the end position, -1 is the last record.
  void skip(long delta);
  bool atEnd() const { return current_ > recordCount(); }
  // The current record's number; recordCount + 1 at the end position.
  std::uint32_t recordNumber() const { return current_; }
  std::uint32_t recordCount() const { return reader_ ? reader_->recordCount() : 0; }

  // The current record's field of that name (letter case ignored) as stored, at its full width;
  // at the end position, blanks of that width. Empty when the table has no such field.
  std::string fieldText(std::string_view name) const;
  // The current record's field read as a number: 0 when blank, unreadable or missing.
  double fieldNumber(std::string_view name) const;

  // Told, once, the first record that could not be read (it reads as blanks): the table has
  // shrunk since it was opened, or the read failed. "QWEST.DBF: record 7 is not in the table
  // any more: it holds 5 records now, 10 when it was opened; those questions show blank".
  void onUnreadableRecord(std::function<void(const std::string&)> report) {
    unreadableReport_ = std::move(report);
  }

  void close();
  bool isOpen() const { return reader_.has_value(); }
  const std::string& name() const { return name_; }
  // The open table's reader; the table must be open.
  const DbfReader& reader() const { return *reader_; }

 private:
  void moveTo(std::uint32_t number);
  std::string unreadableText(std::uint32_t number, const Error& error) const;

  std::optional<DbfReader> reader_;
  std::string name_;
  std::uint32_t current_ = 1;
  std::string record_;
  std::function<void(const std::string&)> unreadableReport_;
  bool unreadableSaid_ = false;
};

// The table's fields can serve a session; otherwise the first reason, naming the file:
// "QWEST.DBF: field RNQ is missing".
Status checkSessionLayout(const QuestionTable& table);

// The next question: the next record, after the last one the first.
void advance(QuestionTable& table);
// The previous question: the previous record, before the first one the last.
void stepBack(QuestionTable& table);

}  // namespace trenazher::question_table
