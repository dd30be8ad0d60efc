/*
 * Turns the character fields of a table into CP866 and copies the rest through, apart from the
 * header's code page mark and, for a cut table, its record count. Both entry points open a
 * DbfReader and pass it to recodeStream with two callbacks, one reading raw bytes and one taking
 * output, so tables in memory and in files share one path: header, records one by one, then what
 * follows them. Each record is rewritten at unchanged width, which keeps the field offsets and the
 * header's lengths true. The first failure ends the stream, and a file is committed only after the
 * whole stream succeeded.
 */
#include "tools/bank/table/recode.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>

#include "base/cp866.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "platform/file/input_file.h"
#include "platform/file/name_resolver.h"
#include "platform/file/output_file.h"
#include "question_table/dbf_reader.h"
#include "question_table/random_access_source.h"
#include "tools/bank/table/short_table.h"

namespace trenazher::bank {
namespace {

constexpr std::size_t kMarkOffset = 29;

// Four hex digits up to U+FFFF and six above: U+0416 starts at shift 12 and gives 0, 4, 1, 6,
// while U+1F600 starts at shift 20 and gives U+01F600.
std::string codePoint(char32_t c) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text = "U+";
  for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) text += kDigits[(c >> shift) & 15];
  return text;
}

// A character field's UTF-8 text in CP866, blank-padded to the field's width (CP866 being one
// byte a character, the text can only shrink); a sequence cut at the field's end is dropped.
// The error's reason names the column.
Result<std::string> utf8FieldToCp866(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  std::size_t column = 1;
  // `at` counts bytes and `column` counts characters from 1: after two Cyrillic letters of two
  // bytes each, `at` is 4 and `column` is 3.
  for (std::size_t at = 0; at < stored.size(); ++column) {
    const auto character = base::decodeUtf8(stored, at);
    if (!character) {
      // What is left may be the start of a character that the writer cut off.
      bool cut = true;
      for (std::size_t i = at + 1; i < stored.size() && cut; ++i) {
        cut = (static_cast<unsigned char>(stored[i]) & 0xC0) == 0x80;
      }
      // A multi-byte character starts with 0xC2 or above, so a field ending in a lone 0xD0 stops
      // the loop and padding takes that byte's place. A stray 0x96 is a continuation byte and is
      // reported instead.
      if (cut && static_cast<unsigned char>(stored[at]) >= 0xC2) break;
      return failure(tr("column {1}", column),
                     tr("byte {1} is no UTF-8", hexByte(static_cast<unsigned char>(stored[at]))));
    }
    at += character->length;
    const auto code = base::cp866Code(character->value);
    if (character->value >= 0x80 && (!code || *code < 0x80)) {
      std::string shown;
      base::appendUtf8(shown, character->value);
      return failure(tr("column {1}", column),
                     tr("'{1}' ({2}) has no CP866 form", shown, codePoint(character->value)));
    }
    out += character->value < 0x80 ? static_cast<char>(character->value) : static_cast<char>(*code);
  }
  // Restores the width: the four bytes D0 96 20 20 have become 86 20 20 and get one more blank.
  out.resize(stored.size(), ' ');
  return out;
}

}  // namespace

namespace {

using ReadAt = std::function<int(std::uint64_t offset, std::span<char> out)>;
using Emit = std::function<Status(std::string_view bytes)>;

// Record `n`'s character fields in CP866, in place; or why one cannot be.
Status recodeRecord(std::string& record, std::uint32_t n, const question_table::DbfReader& reader,
                    const CodePage& from, const std::string& name) {
  for (const question_table::DbfField& field : reader.fields()) {
    if (field.type != 'C') continue;
    if (from.isUtf8()) {
      auto text = utf8FieldToCp866(std::string_view(record).substr(field.offset, field.length));
      if (!text) {
        return failure(name, tr("record {1}: field {2}: ", n, field.name) + text.error().message());
      }
      // The new text has exactly the field's length, so the fields after it stay at their offsets.
      record.replace(field.offset, field.length, *text);
      continue;
    }
    for (std::uint64_t at = field.offset; at < field.offset + field.length; ++at) {
      const auto byte = static_cast<std::uint8_t>(record[static_cast<std::size_t>(at)]);
      // Bytes below 0x80 pass without asking the page: they are taken to mean the same in `from`
      // and in CP866.
      if (byte < 0x80) continue;
      const std::string where =
          tr("record {1}: field {2}: column {3}: ", n, field.name, at - field.offset + 1);
      const auto character = from.character(byte);
      if (!character) {
        return failure(name, where + tr("byte {1} is no character of {2}", hexByte(byte),
                                        std::string(from.name)));
      }
      // Only CP866's upper half: its low codes are control bytes to a table.
      const auto code = base::cp866Code(*character);
      if (!code || *code < 0x80) {
        std::string shown;
        base::appendUtf8(shown, *character);
        return failure(name,
                       where + tr("'{1}' ({2}) has no CP866 form", shown, codePoint(*character)));
      }
      record[static_cast<std::size_t>(at)] = static_cast<char>(*code);
    }
  }
  return {};
}

// The table `reader` reads, recoded a record at a time: `emit` gets the bytes in file order, so
// that a table of any size the trainer reads takes the memory of one record. `readAt` reads the
// table's raw bytes (the header, and what follows the records).
Status recodeStream(question_table::DbfReader& reader, std::uint64_t size, const ReadAt& readAt,
                    const CodePage& from, const std::string& name, bool allowShort,
                    const Emit& emit) {
  const auto cut = shortTableReason(reader);
  // recodeTable relies on this check; recodeFile has made the same one before it creates its
  // output.
  if (cut && !allowShort) {
    return failure(name, tr("{1}: give --allow-short to write the {2} records it holds", *cut,
                            reader.recordCount()));
  }
  const std::uint64_t headerLength = reader.header().headerLength;
  const std::uint64_t recordLength = reader.header().recordLength;
  std::string header(static_cast<std::size_t>(headerLength), '\0');
  if (const int error = readAt(0, header); error != 0) return osFailure(name, error);
  header[kMarkOffset] = static_cast<char>(kCp866Mark);
  if (cut) {  // the header counts the whole records there are
    // The count is stored low byte first in bytes 4 to 7: 300 records (0x12C) become 2C 01 00 00.
    for (std::size_t i = 0; i < 4; ++i) {
      header[4 + i] = static_cast<char>(reader.recordCount() >> (8 * i));
    }
  }
  if (Status emitted = emit(header); !emitted) return emitted;
  std::string record;
  // Records are numbered from 1, both for the reader and in the error texts.
  for (std::uint32_t n = 1; n <= reader.recordCount(); ++n) {
    if (Status read = reader.readRecord(n, record); !read) return read.error().about(name);
    if (Status recoded = recodeRecord(record, n, reader, from, name); !recoded) return recoded;
    if (Status emitted = emit(record); !emitted) return emitted;
  }
  // After the records: the end marker where the table was cut, else what followed them as it was.
  if (cut) return emit("\x1A");
  std::string piece;
  // With a header of 97 bytes and 3 records of 20, the rest starts at 157. The product is taken in
  // 64 bits, as a 32-bit one could wrap for a large table. A file that ends with its last record
  // skips the loop.
  for (std::uint64_t at = headerLength + std::uint64_t{reader.recordCount()} * recordLength;
       at < size;) {
    // At most 64 KiB at a time, so a long tail does not have to fit in memory: 70000 bytes go as
    // 65536 and then 4464.
    piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size - at, 64 * 1024)));
    if (const int error = readAt(at, piece); error != 0) return osFailure(name, error);
    if (Status emitted = emit(piece); !emitted) return emitted;
    at += piece.size();
  }
  return {};
}

}  // namespace

Result<std::string> recodeTable(std::string_view bytes, const CodePage& from,
                                const std::string& name, bool allowShort) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::span<const std::uint8_t> span(data, bytes.size());
  auto opened = question_table::DbfReader::open(
      std::make_unique<question_table::RandomAccessMemory>(span), name);
  if (!opened) return opened.error();
  // A second view of the same bytes, since the first source now belongs to the reader. Both only
  // point into `bytes`, which must stay alive until the table is recoded.
  question_table::RandomAccessMemory raw(span);
  std::string out;
  const Status done = recodeStream(
      *opened, bytes.size(),
      [&](std::uint64_t offset, std::span<char> into) { return raw.read(offset, into); }, from,
      name, allowShort,
      [&](std::string_view piece) -> Status {
        out += piece;
        return {};
      });
  if (!done) return done.error();
  return out;
}

Result<std::string> recodeFile(const std::filesystem::path& in, const std::filesystem::path& out,
                               const std::optional<std::string>& from, bool replace,
                               bool allowShort) {
  auto raw = platform::InputFile::open(in);
  if (!raw) return raw.error();
  char markByte = 0;
  // A file of 29 bytes or fewer, or one whose byte 29 cannot be read, counts as having mark 0; the
  // choice of page is then left to pageOfTable.
  const std::uint8_t mark =
      raw->size() > kMarkOffset && raw->readAt(kMarkOffset, std::span(&markByte, 1)) == 0
          ? static_cast<std::uint8_t>(markByte)
          : 0;
  auto page = pageOfTable(in, mark, from);
  if (!page) return page.error();
  auto opened = question_table::DbfReader::openFile(in);
  if (!opened) return opened.error();
  question_table::DbfReader& reader = *opened;
  const bool cut = shortTableReason(reader).has_value();
  // Checked before the output is created, so that a refused table leaves the target's folder
  // untouched.
  if (cut && !allowShort) {
    return failure(in.string(), tr("{1}: give --allow-short to write the {2} records it holds",
                                   *shortTableReason(reader), reader.recordCount()));
  }
  // `out` may be `in`: the new bytes go to a temporary file, so `raw` and `reader` go on reading
  // the old table until the commit.
  auto file = platform::OutputFile::create(out, replace);
  if (!file) return file.error().about(out.string());
  platform::OutputFile& written = **file;
  Status done = recodeStream(
      reader, raw->size(),
      [&](std::uint64_t offset, std::span<char> into) { return raw->readAt(offset, into); },
      page->page, in.string(), allowShort,
      [&](std::string_view piece) -> Status {
        // Appending to the buffer is not enough: written() has to follow each piece, as it is what
        // reports a failed write.
        written.buffer() += piece;
        if (Status flushed = written.written(); !flushed)
          return flushed.error().about(out.string());
        return {};
      });
  // After any failure in the stream the commit is skipped, so an existing target keeps its old
  // contents.
  if (done) {
    done = written.commit();
    if (!done) done = done.error().about(out.string());
  }
  if (!done) return done.error();
  std::string line = tr("{1}: written in CP866 with code page mark 0x26, from {2} in {3}",
                        out.string(), in.string(), std::string(page->page.name));
  if (!page->source.empty()) line += " (" + page->source + ")";
  if (cut) {
    line += "\n" + tr("warning: {1} is cut short: written with the {2} records it holds",
                      in.string(), reader.recordCount());
  }
  // GDAL and other GIS tools believe a .cpg file before the mark.
  const auto cpg = pageOfTable(out, 0);
  // Asked with mark 0, so that the new mark does not decide the answer. A lookup that fails is
  // treated like one that names another page: in both cases the .cpg file is rewritten.
  if (!cpg || (!cpg->source.empty() && !(cpg->page == cp866Page()))) {
    const std::filesystem::path folder = out.parent_path();
    const platform::ResolvedName found =
        platform::resolvePath(folder.empty() ? "." : folder, out.stem().string() + ".cpg");
    // The name comes from resolvePath, so the file rewritten is the one found beside the table. An
    // empty folder is looked up as "." but leaves the path shown without a prefix.
    const std::filesystem::path cpgPath = folder / found.name;
    // The table is already in place here, so a .cpg file that cannot be written adds a warning and
    // does not turn the result into a failure.
    if (Status rewritten = platform::writeWholeFile(cpgPath, "866\n", true); !rewritten) {
      line += "\n" + tr("warning: {1} names another code page, and GIS tools read it before the "
                        "mark; it cannot be rewritten ({2}): write 866 into it or remove it",
                        cpgPath.string(), rewritten.error().reason);
    } else {
      line += "\n" + tr("{1} named another code page, which GIS tools read before the mark: it "
                        "now says 866",
                        cpgPath.string());
    }
  }
  return line;
}

}  // namespace trenazher::bank
