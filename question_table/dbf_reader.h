#pragma once
// A reader of dBASE III tables: the header and the field descriptors are read when the table
// is opened, each record only when it is asked for, so memory does not grow with the table.
//
// Layout: a 32-byte header (version, date of the last change, record count, header length,
// record length), 32-byte field descriptors up to a 0x0D byte, then the records from the header
// length on, each a deletion flag ('*' when deleted) and the fields' stored text side by side.
// Writers end the file with a 0x1A byte.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "question_table/random_access_source.h"

namespace trenazher::question_table {

struct DbfHeader {
  std::uint8_t version = 0;
  int year = 0;  // of the last change; the file stores the year - 1900
  int month = 0;
  int day = 0;
  std::uint32_t recordCount = 0;  // as the header says; see DbfReader::recordCount
  std::uint16_t headerLength = 0;
  std::uint16_t recordLength = 0;
  std::uint8_t codePageMark = 0;  // byte 29; 0x26 and 0x65 mark CP866
};

struct DbfField {
  std::string name;  // up to the first NUL of the 11 bytes, trailing spaces dropped
  char type = 'C';
  std::uint8_t length = 0;
  std::uint8_t decimals = 0;
  std::uint32_t offset = 0;  // in the record; byte 0 is the deletion flag
};

// Damage that the reader works around, so that a tool can report it.
enum class DbfNoteKind {
  kNoTerminator,            // descriptors end at the header length without a 0x0D
  kRecordLongerThanFields,  // bytes of every record that no field covers
  kDuplicateFieldName,      // only the first field of a name is found
  kRecordCountTooLarge,     // the header counts more records than the file holds
  kLastRecordCut,           // the file ends inside a record, which is not read
  kEndMarkerCounted,        // the header counts the 0x1A end marker as a record
  kBytesAfterRecords,       // more than the end marker follows the records counted
};

struct DbfNote {
  DbfNoteKind kind = DbfNoteKind::kNoTerminator;
  std::string text;
};

class DbfReader {
 public:
  // `name` is how messages name the table, normally the path as the user gave it.
  static Result<DbfReader> open(std::unique_ptr<RandomAccessSource> source, std::string name);
  static Result<DbfReader> openFile(const std::filesystem::path& path);

  const std::string& name() const { return name_; }
  const DbfHeader& header() const { return header_; }
  std::span<const DbfField> fields() const { return fields_; }
  std::span<const DbfNote> notes() const { return notes_; }
  // The whole records the file holds, at most the header's count, the end marker not counted.
  std::uint32_t recordCount() const { return recordCount_; }
  // The whole records the file holds now, at most recordCount: fewer when it has shrunk since
  // it was opened.
  std::uint32_t recordsNow() const;

  // The first field of that name, letter case ignored; nullptr when there is none.
  const DbfField* findField(std::string_view fieldName) const;

  // Reads record `number` (1 to recordCount) into `record`, which becomes recordLength bytes.
  Status readRecord(std::uint32_t number, std::string& record);

 private:
  DbfReader() = default;

  // The steps of open, in file order; each fails with why the table cannot be read.
  Status readHeader();
  Status readFields();
  Status placeFields();
  Status countRecords();
  // Lowers `count` to the whole records the file holds; true when a last record is cut short.
  Result<bool> dropMissingRecords(std::uint64_t& count);
  Status noteBytesAfterRecords();
  // The deletion flag of record `index` + 1: 0, or the errno.
  int readFlag(std::uint64_t index, char& flag);
  Error unusable(const std::string& reason) const;
  Error readFailed(int error) const;

  std::unique_ptr<RandomAccessSource> source_;
  std::string name_;
  DbfHeader header_;
  std::vector<DbfField> fields_;
  std::vector<DbfNote> notes_;
  std::uint32_t recordCount_ = 0;
};

// The stored text of a field in a record read by readRecord (empty if the record is too short,
// which readRecord never gives).
std::string_view fieldBytes(std::string_view record, const DbfField& field);
bool isDeletedRecord(std::string_view record);
// Names compare with ASCII letters matched regardless of case.
bool sameFieldName(std::string_view a, std::string_view b);

// A reason or note of the reader, or a problem of the session layout, kept in the trainer's
// English (its screen shows them so), in the user's language, for a tool's or the terminal's
// message; any other text as it is. It may start with its subject ("QWEST.DBF: ...").
std::string tableMessageInUsersLanguage(std::string_view message);

}  // namespace trenazher::question_table
