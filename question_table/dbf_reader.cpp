/*
 * Opens a dBASE table through a random-access source and reads its records by number. Opening runs
 * a chain of steps that check the header, read the field descriptors, give the fields their places
 * and settle how many records can be read. Damage that makes the table unusable ends the chain
 * with an error, while damage that can be read around is collected in notes_. From then on
 * recordCount_, not the header's own count, limits what readRecord and recordsNow accept or
 * report.
 */
#include "question_table/dbf_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "base/little_endian.h"
#include "base/messages.h"
#include "question_table/code_pages.h"

namespace trenazher::question_table {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameSize = 11;
constexpr char kTerminator = 0x0D;
constexpr char kEndMarker = 0x1A;

// The reasons and notes, in English as the trainer's screen shows them; a tool says them in the
// user's language (dbfMessageInUsersLanguage).
constexpr const char* kFileEmpty = trNoop("the file is empty");
constexpr const char* kFileTooShort =
    trNoop("the file is {1} bytes long, too short for a dBASE table");
constexpr const char* kNotDbaseVersion = trNoop("not a dBASE table (first byte {1})");
constexpr const char* kNotDbaseDate = trNoop("not a dBASE table (bytes 1 to 3 are not a date)");
constexpr const char* kHeaderTooShort = trNoop("header length {1} is too small for a dBASE header");
constexpr const char* kFileShorterThanHeader =
    trNoop("the file ({1} bytes) is shorter than its header ({2} bytes)");
constexpr const char* kDescriptorCut =
    trNoop("header length {1} is too small for the field descriptors (descriptor {2} is cut)");
// The same number serves twice: the header length is also the offset of the first byte after the
// header.
constexpr const char* kTerminatorOutside = trNoop(
    "header length {1} is too small for the field descriptors (their terminator is at byte {1})");
constexpr const char* kNoName = trNoop("field descriptor {1} has no name");
constexpr const char* kNoType = trNoop("field {1} has no field type (type byte {2})");
constexpr const char* kNoFields = trNoop("the table has no fields");
constexpr const char* kNoRecordLength = trNoop("record length is 0");
constexpr const char* kPastRecord =
    trNoop("field {1} (bytes {2} to {3}) reaches past the {4}-byte record");
constexpr const char* kNoTerminator =
    trNoop("no 0x0D after the field descriptors; they end at the header length");
constexpr const char* kRecordLonger =
    trNoop("record length {1} is more than the fields need ({2} bytes)");
constexpr const char* kDuplicateName = trNoop("two fields are named {1}; the first one is read");
constexpr const char* kEndMarkerCounted = trNoop("record {1} is the 0x1A end marker, not a record");
constexpr const char* kRecordCut =
    trNoop("record {1} is cut short ({2} of {3} bytes) and is not read");
constexpr const char* kCountTooLarge = trNoop("the header counts {1} records, the file holds {2}");
constexpr const char* kBytesAfterHeader =
    trNoop("{1} bytes follow the header, which counts no records");
constexpr const char* kBytesAfterLast =
    trNoop("{1} bytes follow record {2}, the last one the header counts");
constexpr const char* kNoSuchRecord = trNoop("no such record");

// char may be signed, and 0x83 would then compare as -125; the cast keeps bytes in 0 to 255.
std::uint8_t byteAt(std::span<const char> bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// Version bytes of the dBASE family whose header and descriptors have the dBASE III layout:
// dBASE III (with a memo file: 0x83), dBASE IV, FoxPro and Visual FoxPro.
bool isDbaseVersion(std::uint8_t version) {
  constexpr std::array<std::uint8_t, 10> kVersions = {0x03, 0x83, 0x43, 0x63, 0x8B,
                                                      0xCB, 0xF5, 0xFB, 0x30, 0x31};
  return std::find(kVersions.begin(), kVersions.end(), version) != kVersions.end();
}

// Only ASCII letters change, whatever the locale; bytes from 0x80 up stay as they are.
char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads the descriptors of [32, header length). A descriptor must lie wholly inside the
// header; the 0x0D terminator may be missing when they fill the header exactly.
Result<std::vector<DbfField>> readDescriptors(std::span<const char> area,
                                              std::uint16_t headerLength, bool& terminated) {
  std::vector<DbfField> fields;
  terminated = false;
  for (std::size_t at = 0; at < area.size(); at += kDescriptorSize) {
    // The terminator is looked for only where a descriptor would start, so a 0x0D inside one, such
    // as a field length of 13, does not end the list.
    if (area[at] == kTerminator) {
      terminated = true;
      break;
    }
    const std::string number = std::to_string(fields.size() + 1);
    // With a header length of 80 the area has 48 bytes: the first descriptor takes 32, and a
    // second would need 64, so it is reported as cut.
    if (at + kDescriptorSize > area.size()) {
      return failure({}, fillPlaceholders(kDescriptorCut, {headerLength, number}));
    }
    const auto descriptor = area.subspan(at, kDescriptorSize);
    DbfField field;
    const std::string_view rawName(descriptor.data(), kNameSize);
    // The name ends at the first zero byte; without one, find returns npos and all 11 bytes are
    // taken. Padding blanks are removed next.
    field.name = std::string(rawName.substr(0, rawName.find('\0')));
    while (!field.name.empty() && field.name.back() == ' ') field.name.pop_back();
    if (field.name.empty()) return failure({}, fillPlaceholders(kNoName, {number}));
    const std::uint8_t type = byteAt(descriptor, 11);
    // A type has to be a visible ASCII character; a blank, a control byte or a byte from 0x7F up
    // is refused.
    if (type <= 0x20 || type >= 0x7F) {
      return failure({}, fillPlaceholders(kNoType, {field.name, hexByte(type)}));
    }
    field.type = static_cast<char>(type);
    // Each length is a single byte, so a field has at most 255. Its offset is not set here but in
    // placeFields.
    field.length = byteAt(descriptor, 16);
    field.decimals = byteAt(descriptor, 17);
    fields.push_back(std::move(field));
  }
  return fields;
}

}  // namespace

bool sameFieldName(std::string_view a, std::string_view b) {
  // The form of equal with both ends also compares lengths, so "NAME" does not match "NAME1".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string_view fieldBytes(std::string_view record, const DbfField& field) {
  // substr throws when it starts past the end, hence the test. A record that ends inside the field
  // gives the bytes that are there.
  if (field.offset > record.size()) return {};
  return record.substr(field.offset, field.length);
}

bool isDeletedRecord(std::string_view record) {
  // Byte 0 of a record is its deletion flag, and '*' marks it deleted.
  return !record.empty() && record[0] == '*';
}

Result<DbfReader> DbfReader::openFile(const std::filesystem::path& path) {
  auto source = RandomAccessFile::open(path);
  if (!source) return source.error();
  return open(std::move(*source), path.string());
}

Result<DbfReader> DbfReader::open(std::unique_ptr<RandomAccessSource> source, std::string name) {
  DbfReader reader;
  reader.source_ = std::move(source);
  reader.name_ = std::move(name);
  // The order matters: readFields needs a header length of at least 33 that lies within the file,
  // placeFields needs the fields, and countRecords divides by the record length, which placeFields
  // has found not to be 0.
  for (auto step : {&DbfReader::readHeader, &DbfReader::readFields, &DbfReader::placeFields,
                    &DbfReader::countRecords}) {
    if (Status done = (reader.*step)(); !done) return done.error();
  }
  return reader;
}

Error DbfReader::unusable(const std::string& reason) const {
  return failure(name_, reason);
}

Error DbfReader::readFailed(int error) const {
  return osFailure(name_, error);
}

Status DbfReader::readHeader() {
  const std::uint64_t fileSize = source_->size();
  if (fileSize == 0) return unusable(kFileEmpty);
  if (fileSize < kHeaderSize) {
    return unusable(fillPlaceholders(kFileTooShort, {fileSize}));
  }
  std::array<char, kHeaderSize> head{};
  // read returns 0 on success, otherwise an error number for osFailure.
  if (const int error = source_->read(0, head)) return readFailed(error);

  DbfHeader& header = header_;
  header.version = byteAt(head, 0);
  // The year byte counts from 1900: 95 is 1995 and 124 is 2024.
  header.year = 1900 + byteAt(head, 1);
  header.month = byteAt(head, 2);
  header.day = byteAt(head, 3);
  header.recordCount = base::little32(head, 4);
  header.headerLength = base::little16(head, 8);
  header.recordLength = base::little16(head, 10);
  header.codePageMark = byteAt(head, 29);
  // The version is judged before the lengths, so a file of another kind is reported as no table
  // and not as one with a bad header.
  if (!isDbaseVersion(header.version)) {
    return unusable(fillPlaceholders(kNotDbaseVersion, {hexByte(header.version)}));
  }
  // Month 0 and day 0 pass, so a table whose date was left blank can still be opened.
  if (header.month > 12 || header.day > 31) {
    return unusable(kNotDbaseDate);
  }
  // One byte more than the fixed part is the least that can hold a terminator. It also keeps the
  // subtraction in readFields above 0.
  if (header.headerLength < kHeaderSize + 1) {
    return unusable(fillPlaceholders(kHeaderTooShort, {header.headerLength}));
  }
  // The later steps subtract the header length from the file size without a sign, which this test
  // keeps from wrapping around.
  if (header.headerLength > fileSize) {
    return unusable(fillPlaceholders(kFileShorterThanHeader, {fileSize, header.headerLength}));
  }
  return {};
}

Status DbfReader::readFields() {
  const std::uint16_t headerLength = header_.headerLength;
  // A header length of 97 leaves 65 bytes: two descriptors of 32 and the terminator.
  std::vector<char> area(headerLength - kHeaderSize);
  if (const int error = source_->read(kHeaderSize, area)) return readFailed(error);
  bool terminated = false;
  auto descriptors = readDescriptors(area, headerLength, terminated);
  // Only the reason is taken over, since readDescriptors does not know the file's name; unusable
  // adds it.
  if (!descriptors) return unusable(descriptors.error().reason);
  fields_ = std::move(*descriptors);
  if (fields_.empty()) return unusable(kNoFields);
  if (terminated) return {};
  // Records start with a deletion flag, never 0x0D: a terminator right after the header says
  // that the header length is one byte short, and every record would be read shifted.
  char next = 0;
  // When the file ends with its header there is no byte to look at; `next` stays 0 and the table
  // is accepted with the note below.
  if (headerLength < source_->size()) {
    if (const int error = source_->read(headerLength, {&next, 1})) return readFailed(error);
  }
  if (next == kTerminator) {
    return unusable(fillPlaceholders(kTerminatorOutside, {headerLength}));
  }
  notes_.push_back({DbfNoteKind::kNoTerminator, kNoTerminator});
  return {};
}

Status DbfReader::placeFields() {
  const std::uint16_t recordLength = header_.recordLength;
  if (recordLength == 0) return unusable(kNoRecordLength);
  // Byte 0 is the deletion flag, so the first field starts at 1. Fields of 10 and 5 bytes get
  // offsets 1 and 11 and need a record length of 16.
  std::uint32_t offset = 1;
  for (DbfField& field : fields_) {
    field.offset = offset;
    offset += field.length;
    if (offset > recordLength) {
      return unusable(fillPlaceholders(
          kPastRecord, {field.name, field.offset, field.offset + field.length, recordLength}));
    }
  }
  // The spare bytes at the end are read with each record but belong to no field, so a note is
  // enough.
  if (offset < recordLength) {
    notes_.push_back({DbfNoteKind::kRecordLongerThanFields,
                      fillPlaceholders(kRecordLonger, {recordLength, offset})});
  }
  for (const DbfField& field : fields_) {
    // findField returns the first field of a name, so a different address means that an earlier
    // field has it already. Three fields of one name give two notes.
    if (findField(field.name) != &field) {
      notes_.push_back(
          {DbfNoteKind::kDuplicateFieldName, fillPlaceholders(kDuplicateName, {field.name})});
    }
  }
  return {};
}

int DbfReader::readFlag(std::uint64_t index, char& flag) {
  // `index` counts from 0, so passing the number of records reads the byte right after the last
  // one. The 64-bit index keeps the product from overflowing in a large file.
  return source_->read(header_.headerLength + index * header_.recordLength, {&flag, 1});
}

// Whole records only; a 0x1A in place of a deletion flag is the end marker.
Status DbfReader::countRecords() {
  std::uint64_t count = header_.recordCount;
  // This comes first, so that the loop below reads flags only of records that lie wholly in the
  // file.
  const auto cut = dropMissingRecords(count);
  if (!cut) return cut.error();
  const std::uint64_t counted = count;
  // Works back from the last record and stops at the first that has another flag. If 10 are
  // counted and records 9 and 10 start with 0x1A, 8 remain and the note names record 9.
  for (char flag = 0; count > 0; --count) {
    if (const int error = readFlag(count - 1, flag)) return readFailed(error);
    if (flag != kEndMarker) break;
  }
  // The count starts from a 32-bit header value and only goes down, so the cast loses nothing.
  recordCount_ = static_cast<std::uint32_t>(count);
  if (count < counted) {
    notes_.push_back(
        {DbfNoteKind::kEndMarkerCounted, fillPlaceholders(kEndMarkerCounted, {count + 1})});
    return {};
  }
  // A cut record has already been noted, and its bytes are not to be reported again as bytes after
  // the last record.
  return *cut ? Status{} : noteBytesAfterRecords();
}

Result<bool> DbfReader::dropMissingRecords(std::uint64_t& count) {
  const std::uint64_t recordLength = header_.recordLength;
  const std::uint64_t dataBytes = source_->size() - header_.headerLength;
  // With 100-byte records, 250 data bytes hold 2 whole records and a rest of 50.
  const std::uint64_t whole = dataBytes / recordLength;
  const std::uint64_t rest = dataBytes % recordLength;
  // The file holds all that the header counts; what lies beyond is left to noteBytesAfterRecords.
  if (count <= whole) return false;
  bool cut = false;
  if (rest > 0) {
    char flag = 0;
    if (const int error = readFlag(whole, flag)) return readFailed(error);
    // A single 0x1A after the last whole record is the usual end marker, not the start of a cut
    // record.
    cut = !(rest == 1 && flag == kEndMarker);
  }
  if (cut) {
    notes_.push_back({DbfNoteKind::kLastRecordCut,
                      fillPlaceholders(kRecordCut, {whole + 1, rest, recordLength})});
  }
  // The cut record is one of those the header counts. With 2 whole records and a cut one, a count
  // of 3 gives just the note above, while 5 gives this one as well.
  if (count > whole + (cut ? 1 : 0)) {
    notes_.push_back(
        {DbfNoteKind::kRecordCountTooLarge, fillPlaceholders(kCountTooLarge, {count, whole})});
  }
  count = whole;
  return cut;
}

Status DbfReader::noteBytesAfterRecords() {
  const std::uint64_t count = recordCount_;
  const std::uint64_t dataBytes = source_->size() - header_.headerLength;
  // dropMissingRecords has limited the count to whole records in the file, so this cannot go below
  // 0.
  const std::uint64_t after = dataBytes - count * header_.recordLength;
  // Starting as the end marker lets a file that ends exactly with its last record pass without a
  // note.
  char flag = kEndMarker;
  if (after > 0) {
    if (const int error = readFlag(count, flag)) return readFailed(error);
  }
  // No byte or a lone 0x1A is a normal end. One byte of another value is noted, and so are two or
  // more whatever they hold.
  if (after > 1 || flag != kEndMarker) {
    notes_.push_back({DbfNoteKind::kBytesAfterRecords,
                      count == 0 ? fillPlaceholders(kBytesAfterHeader, {after})
                                 : fillPlaceholders(kBytesAfterLast, {after, count})});
  }
  return {};
}

// The pointer leads into fields_, so it must not be used after the reader is gone. The result is
// null when no field has the name.
const DbfField* DbfReader::findField(std::string_view fieldName) const {
  for (const DbfField& field : fields_) {
    if (sameFieldName(field.name, fieldName)) return &field;
  }
  return nullptr;
}

// Uses the source's present size, as a file can shrink after it was opened. A header of 97 bytes,
// records of 100 and a size of 497 give 4; growth does not raise the result above recordCount_.
std::uint32_t DbfReader::recordsNow() const {
  const std::uint64_t size = source_->sizeNow();
  if (header_.recordLength == 0 || size <= header_.headerLength) return 0;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(recordCount_, (size - header_.headerLength) / header_.recordLength));
}

Status DbfReader::readRecord(std::uint32_t number, std::string& record) {
  // The name is made only for a failure: a tool reads every record of a large table.
  const auto where = [&] { return name_ + ": record " + std::to_string(number); };
  // Records are numbered from 1, so 0 is refused here before `number - 1` could wrap around.
  if (number < 1 || number > recordCount_) return Error{where(), kNoSuchRecord, EINVAL};
  // The string receives the whole record with its deletion flag at byte 0, as the field offsets
  // and isDeletedRecord expect.
  record.resize(header_.recordLength);
  // Widened before multiplying: record 100000 at 50000 bytes each starts almost 5 billion bytes
  // in, more than 32 bits can hold.
  const std::uint64_t at = header_.headerLength + std::uint64_t{number - 1} * header_.recordLength;
  if (const int error = source_->read(at, record)) return osFailure(where(), error);
  return {};
}

std::string tableMessageInUsersLanguage(std::string_view message) {
  // The list repeats the patterns from which the messages were filled, so a reason or note added
  // to this reader belongs here too.
  return translateFilled(
      message, {kFileEmpty, kFileTooShort, kNotDbaseVersion, kNotDbaseDate, kHeaderTooShort,
                kFileShorterThanHeader, kDescriptorCut, kTerminatorOutside, kNoName, kNoType,
                kNoFields, kNoRecordLength, kPastRecord, kNoTerminator, kRecordLonger,
                kDuplicateName, kEndMarkerCounted, kRecordCut, kCountTooLarge, kBytesAfterHeader,
                kBytesAfterLast, kNoSuchRecord,
                // The session layout's (session_layout.cpp).
                trNoop("field {1} is missing"), trNoop("field {1} is not a character field"),
                trNoop("field {1} is not a numeric field")});
}

}  // namespace trenazher::question_table
