// Damaged and hostile tables: each case damages one thing in a small valid table and says what
// a careful reader makes of it, a reason or the records that can still be read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "question_table/dbf_reader.h"
#include "testing/dbf_bytes.h"

namespace trenazher::question_table {
namespace {

using testing::putLe16;
using testing::putLe32;

// Fields A C(3) and N N(2); record 2 is deleted, which changes nothing for the reader.
// Header 32 bytes, descriptors at 32 and 64, 0x0D at 96; records of 6 bytes from 97; 0x1A at 115.
std::string baseTable() {
  // A record is a deletion flag, 3 bytes of A and 2 of N, so 6 bytes. Three records from 97 end at
  // 115, and the end mark there makes the file 116 bytes long, the size quoted in the expected
  // errors.
  const std::vector<testing::FixtureField> fields = {{"A", 'C', 3}, {"N", 'N', 2}};
  const std::vector<testing::FixtureRecord> records = {
      {{"ab", "1"}}, {{"cd", "2"}, true}, {{"ef", "3"}}};
  return testing::dbfBytes(fields, records);
}

struct DamageCase {
  const char* name;
  // Edits the intact table's bytes in place before they are opened.
  std::function<void(std::string&)> damage;
  std::string error;                    // empty when the table opens
  std::vector<std::string> aValues;     // field A of every record read
  std::vector<DbfNoteKind> notes = {};  // what the reader worked around
  std::string noteText = "";            // part of the first note's text, when given
};
// GoogleTest finds this overload by the argument's type and prints the case's name instead of a
// dump of its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

// Values keep the blanks that pad them to the field's 3 bytes. This must stay above kCases, which
// copies it during initialisation, in order of definition.
const std::vector<std::string> kAllThree = {"ab ", "cd ", "ef "};

// Offsets the cases write to: 4 is the record count (4 bytes), 8 the header length and 10 the
// record length (2 bytes each), all little-endian. Within a descriptor, the name is at 0, the type
// at 11 and the length at 16.
const DamageCase kCases[] = {
    {"Intact", [](std::string&) {}, "", kAllThree},
    {"EmptyFile", [](std::string& b) { b.clear(); }, "t.dbf: the file is empty", {}},
    {"ShorterThanItsHeader",
     [](std::string& b) { b.resize(20); },
     "t.dbf: the file is 20 bytes long, too short for a dBASE table",
     {}},
    {"CsvText",
     [](std::string& b) { b = "QWEST1,QWEST2,VAR11,VAR12,VAR21,VAR22\r\n"; },
     "t.dbf: not a dBASE table (first byte 0x51)",
     {}},
    {"VersionByteThenText",
     [](std::string& b) { b.replace(1, 3, "abc"); },
     "t.dbf: not a dBASE table (bytes 1 to 3 are not a date)",
     {}},
    {"MonthAndDayThatAreNoDate",
     [](std::string& b) {
       // The month is valid, so the day alone makes this no date.
       b[2] = 5;
       b[3] = 40;
     },
     "t.dbf: not a dBASE table (bytes 1 to 3 are not a date)",
     {}},
    {"HeaderLongerThanFile",
     [](std::string& b) { testing::putLe16(b, 8, 500); },
     "t.dbf: the file (116 bytes) is shorter than its header (500 bytes)",
     {}},
    {"HeaderLengthBelowHeader",
     [](std::string& b) { testing::putLe16(b, 8, 20); },
     "t.dbf: header length 20 is too small for a dBASE header",
     {}},
    {"HeaderLengthCutsADescriptor",
     [](std::string& b) { testing::putLe16(b, 8, 80); },
     "t.dbf: header length 80 is too small for the field descriptors (descriptor 2 is cut)",
     {}},
    {"HeaderLengthOneShortOfTerminator",
     [](std::string& b) { testing::putLe16(b, 8, 96); },
     "t.dbf: header length 96 is too small for the field descriptors (their terminator is at "
     "byte 96)",
     {}},
    {"MissingTerminatorStopsAtHeaderLength",
     [](std::string& b) {
       // The header length drops from 97 to 96 along with the erased byte; otherwise the records
       // would be read one byte late.
       b.erase(96, 1);
       testing::putLe16(b, 8, 96);
     },
     "",
     kAllThree,
     {DbfNoteKind::kNoTerminator}},
    {"NoFields",
     [](std::string& b) {
       // A terminator where the first descriptor would start leaves a header of 32 + 1 bytes.
       b[32] = 0x0D;
       testing::putLe16(b, 8, 33);
     },
     "t.dbf: the table has no fields",
     {}},
    {"DescriptorWithoutName",
     [](std::string& b) { b[64] = '\0'; },
     "t.dbf: field descriptor 2 has no name",
     {}},
    {"DescriptorWithoutType",
     [](std::string& b) { b[64 + 11] = '\0'; },
     "t.dbf: field N has no field type (type byte 0x00)",
     {}},
    {"DescriptorTypeABlank",
     [](std::string& b) { b[64 + 11] = ' '; },
     "t.dbf: field N has no field type (type byte 0x20)",
     {}},
    {"RecordLengthZero",
     [](std::string& b) { testing::putLe16(b, 10, 0); },
     "t.dbf: record length is 0",
     {}},
    {"RecordLengthBelowFields",
     [](std::string& b) { testing::putLe16(b, 10, 5); },
     "t.dbf: field N (bytes 4 to 6) reaches past the 5-byte record",
     {}},
    {"FieldReachesPastRecord",
     [](std::string& b) { b[32 + 16] = static_cast<char>(200); },
     "t.dbf: field A (bytes 1 to 201) reaches past the 6-byte record",
     {}},
    {"RecordLongerThanFields",
     [](std::string& b) {
       // Goes from the last record to the first, inserting at 115, 109 and 103, so that no
       // insertion shifts a place still to be used.
       testing::putLe16(b, 10, 8);
       for (int r = 2; r >= 0; --r) b.insert(97 + 6 * r + 6, "xx");
     },
     "",
     kAllThree,
     {DbfNoteKind::kRecordLongerThanFields}},
    {"RecordCountFarTooLarge",
     [](std::string& b) { testing::putLe32(b, 4, 0xFFFFFFFF); },
     "",
     kAllThree,
     {DbfNoteKind::kRecordCountTooLarge}},
    {"LastRecordCutShort",
     [](std::string& b) { b.resize(97 + 12 + 4); },
     "",
     {"ab ", "cd "},
     {DbfNoteKind::kLastRecordCut}},
    {"CutShortAndCountedTooMany",
     [](std::string& b) {
       b.resize(97 + 12 + 4);
       testing::putLe32(b, 4, 9);
     },
     "",
     {"ab ", "cd "},
     {DbfNoteKind::kLastRecordCut, DbfNoteKind::kRecordCountTooLarge}},
    {"EndMarkerCountedAsARecord",
     [](std::string& b) {
       // Record 4 would start at 115, on the end mark. With the 5 bytes added, a full 6 bytes
       // stand there, so the file's size alone does not rule the record out; the mark in its first
       // byte does.
       testing::putLe32(b, 4, 4);
       b += "junk!";
     },
     "",
     kAllThree,
     {DbfNoteKind::kEndMarkerCounted}},
    {"CountOneTooManyBeforeEndMarker",
     [](std::string& b) { testing::putLe32(b, 4, 4); },
     "",
     kAllThree,
     {DbfNoteKind::kRecordCountTooLarge}},
    {"NoEndMarker", [](std::string& b) { b.pop_back(); }, "", kAllThree},
    {"RecordsTheHeaderDoesNotCount",
     [](std::string& b) { testing::putLe32(b, 4, 2); },
     "",
     {"ab ", "cd "},
     {DbfNoteKind::kBytesAfterRecords}},
    {"StrayBytesAfterTheCountedRecords",
     [](std::string& b) {
       b.pop_back();  // the end mark
       // The count stays 3, and 5 bytes are one too few for another record.
       b += "junk!";
     },
     "",
     kAllThree,
     {DbfNoteKind::kBytesAfterRecords},
     "5 bytes follow record 3"},
    {"DuplicateFieldName",
     [](std::string& b) { b[64] = 'A'; },
     "",
     kAllThree,
     {DbfNoteKind::kDuplicateFieldName}},
    {"MemoVersionByte", [](std::string& b) { b[0] = static_cast<char>(0x83); }, "", kAllThree},
};

class DbfDamage : public ::testing::TestWithParam<DamageCase> {};

// A case with an error must fail to open with exactly that message. The others must open, report
// the expected notes in order, and give field A of each record that can be read.
TEST_P(DbfDamage, GivesTheReasonOrTheWholeRecords) {
  const DamageCase& c = GetParam();
  std::string bytes = baseTable();
  c.damage(bytes);
  auto opened = testing::openBytes(bytes);
  if (!c.error.empty()) {
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message(), c.error);
    // No system call failed: the fault is in the bytes.
    EXPECT_EQ(opened.error().osError, 0);
    EXPECT_EQ(opened.error().kind, ErrorKind::kUnusable);
    return;
  }
  ASSERT_TRUE(opened) << opened.error().message();
  DbfReader& reader = *opened;
  std::vector<DbfNoteKind> notes;
  for (const DbfNote& note : reader.notes()) notes.push_back(note.kind);
  EXPECT_EQ(notes, c.notes);
  // The comparison above does not stop the test, so the list may still be empty here.
  if (!c.noteText.empty() && !reader.notes().empty()) {
    EXPECT_NE(reader.notes().front().text.find(c.noteText), std::string::npos)
        << reader.notes().front().text;
  }
  // Asks in lower case for a field stored as "A". When both fields are named A, the first must be
  // returned, or the values would be those of N.
  const DbfField* a = reader.findField("a");
  ASSERT_NE(a, nullptr);
  std::vector<std::string> values;
  std::string record;
  // Records count from 1. The limit is the reader's own count, so a header claiming 0xFFFFFFFF
  // still gives three rounds.
  for (std::uint32_t n = 1; n <= reader.recordCount(); ++n) {
    ASSERT_TRUE(reader.readRecord(n, record));
    values.emplace_back(fieldBytes(record, *a));
  }
  EXPECT_EQ(values, c.aValues);
  // Also covers a record that is cut short, and one that is whole but not counted by the header.
  EXPECT_FALSE(reader.readRecord(reader.recordCount() + 1, record));
}

// Case names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, DbfDamage, ::testing::ValuesIn(kCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(DbfNotes, SayWhatWasWorkedAround) {
  std::string bytes = baseTable();
  testing::putLe32(bytes, 4, 7);
  // Leaves 16 bytes of records: two whole ones and 4 bytes of the third. The cut record is not
  // counted, so the second note says 2, not 3.
  bytes.resize(97 + 12 + 4);
  auto opened = testing::openBytes(bytes);
  ASSERT_TRUE(opened);
  const auto notes = opened->notes();
  // Stops the test here if a note is missing, as both are indexed below.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].text, "record 3 is cut short (4 of 6 bytes) and is not read");
  EXPECT_EQ(notes[1].text, "the header counts 7 records, the file holds 2");
}

}  // namespace
}  // namespace trenazher::question_table
