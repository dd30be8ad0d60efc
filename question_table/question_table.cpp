/*
 * Keeps a position in an open table together with a buffer of that record's bytes, which the field
 * getters slice without going back to the file. Each change of position goes through moveTo, which
 * refills the buffer. At the end position or after a failed read the buffer holds spaces, so the
 * getters need no case of their own for either.
 */
#include "question_table/question_table.h"

#include "question_table/dbf_values.h"
#include "question_table/random_access_source.h"
#include "question_table/session_layout.h"

namespace trenazher::question_table {

Result<QuestionTable> QuestionTable::open(const std::filesystem::path& path) {
  auto reader = DbfReader::openFile(path);
  if (!reader) return reader.error();
  return QuestionTable(std::move(*reader));
}

Result<QuestionTable> QuestionTable::open(const std::filesystem::path& folder,
                                          const std::string& name) {
  auto source = RandomAccessFile::open(folder / name);
  if (!source) {
    Error error = source.error();
    // Messages then name the table as the caller did, without the folder.
    error.subject = name;
    return error;
  }
  auto reader = DbfReader::open(std::move(*source), name);
  if (!reader) return reader.error();
  return QuestionTable(std::move(*reader));
}

QuestionTable::QuestionTable(DbfReader reader) : reader_(std::move(reader)) {
  // A copy, so that the name can still be asked for after close has dropped the reader.
  name_ = reader_->name();
  goFirst();
}

// Does not check the range: callers pass 1 to recordCount + 1.
void QuestionTable::moveTo(std::uint32_t number) {
  current_ = number;
  if (!reader_) {
    record_.clear();
    return;
  }
  if (!atEnd()) {
    // A record that cannot be read reads as blanks.
    const Status read = reader_->readRecord(number, record_);
    if (read) return;
    // The flag is set only when there is a function to tell, so a failure before one is installed,
    // as in the constructor, does not use up the single report.
    if (unreadableReport_ && !unreadableSaid_) {
      unreadableSaid_ = true;
      unreadableReport_(unreadableText(number, read.error()));
    }
  }
  record_.assign(reader_->header().recordLength, ' ');
}

std::string QuestionTable::unreadableText(std::uint32_t number, const Error& error) const {
  const std::uint32_t now = reader_->recordsNow();
  // The file still holds this record, so shrinking is not the cause and the read's own error is
  // given.
  if (now >= number) return error.message() + "; the question shows blank";
  const auto records = [](std::uint32_t n) {
    return std::to_string(n) + (n == 1 ? " record" : " records");
  };
  return name_ + ": record " + std::to_string(number) + " is not in the table any more: it holds " +
         records(now) + " now, " + std::to_string(recordCount()) +
         " when it was opened; those questions show blank";
}

void QuestionTable::goFirst() {
  moveTo(1);
}

void QuestionTable::goLast() {
  // In an empty table 1 is already the end position.
  moveTo(recordCount() == 0 ? 1 : recordCount());
}

void QuestionTable::skip(long delta) {
  // With 10 records end is 11: from record 9, skip(5) aims at 14 and stops at 11, and skip(-20)
  // stops at 1. A target equal to the current position reads nothing.
  const long long end = static_cast<long long>(recordCount()) + 1;
  long long target = static_cast<long long>(current_) + delta;
  if (target > end) target = end;
  if (target < 1) target = 1;
  if (target != current_) moveTo(static_cast<std::uint32_t>(target));
}

std::string QuestionTable::fieldText(std::string_view name) const {
  if (!reader_) return {};
  const DbfField* field = reader_->findField(name);
  if (field == nullptr) return {};
  return std::string(fieldBytes(record_, *field));
}

double QuestionTable::fieldNumber(std::string_view name) const {
  return dbfNumberValue(fieldText(name));
}

void QuestionTable::close() {
  // The reader goes first, so that moveTo clears the buffer instead of reading record 1.
  reader_.reset();
  moveTo(1);
}

Status checkSessionLayout(const QuestionTable& table) {
  if (!table.isOpen()) return failure(table.name(), "the table is not open");
  const auto problems = sessionLayoutProblems(table.reader().fields());
  if (problems.empty()) return {};
  return failure(table.name(), problems.front());
}

void advance(QuestionTable& table) {
  table.skip(1);
  if (table.atEnd()) table.goFirst();
}

void stepBack(QuestionTable& table) {
  // skip stops at record 1, so the wrap to the last record has to be made here.
  if (table.recordNumber() == 1) {
    table.goLast();
  } else {
    table.skip(-1);
  }
}

}  // namespace trenazher::question_table
