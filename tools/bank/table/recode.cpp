#include "tools/bank/table/recode.h"

#include <memory>
#include <span>

#include "base/cp866.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "platform/file/input_file.h"
#include "platform/file/output_file.h"
#include "question_table/dbf_reader.h"
#include "question_table/random_access_source.h"
#include "tools/bank/table/short_table.h"

namespace trenazher::bank {
namespace {

constexpr std::size_t kMarkOffset = 29;
// As much as the tool holds in memory for one table.
constexpr std::uint64_t kTableLimitBytes = 256 * 1024 * 1024;

std::string codePoint(char32_t c) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text = "U+";
  for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) text += kDigits[(c >> shift) & 15];
  return text;
}

}  // namespace

Result<std::string> recodeTable(std::string_view bytes, const CodePage& from,
                                const std::string& name, bool allowShort) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  auto opened = question_table::DbfReader::open(
      std::make_unique<question_table::RandomAccessMemory>(std::span(data, bytes.size())), name);
  if (!opened) return opened.error();
  const question_table::DbfReader& reader = *opened;
  const auto cut = shortTableReason(reader);
  if (cut && !allowShort) {
    return failure(name, tr("{1}: give --allow-short to write the {2} records it holds", *cut,
                            reader.recordCount()));
  }

  std::string out(bytes);
  if (cut) {
    // The whole records there are, counted in the header, and the end marker after them.
    out.resize(reader.header().headerLength +
               std::size_t{reader.recordCount()} * reader.header().recordLength);
    out += '\x1A';
    for (int i = 0; i < 4; ++i) {
      out[4 + static_cast<std::size_t>(i)] = static_cast<char>(reader.recordCount() >> (8 * i));
    }
  }
  out[kMarkOffset] = static_cast<char>(kCp866Mark);
  const std::uint64_t headerLength = reader.header().headerLength;
  const std::uint64_t recordLength = reader.header().recordLength;
  for (std::uint32_t n = 1; n <= reader.recordCount(); ++n) {
    const std::uint64_t start = headerLength + (n - 1) * recordLength;
    for (const question_table::DbfField& field : reader.fields()) {
      if (field.type != 'C') continue;
      for (std::uint64_t at = start + field.offset; at < start + field.offset + field.length;
           ++at) {
        const auto byte = static_cast<std::uint8_t>(out[static_cast<std::size_t>(at)]);
        if (byte < 0x80) continue;
        const std::string where =
            tr("record {1}: field {2}: column {3}: ", n, field.name, at - start - field.offset + 1);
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
        out[static_cast<std::size_t>(at)] = static_cast<char>(*code);
      }
    }
  }
  return out;
}

Result<std::string> recodeFile(const std::filesystem::path& in, const std::filesystem::path& out,
                               const std::optional<std::string>& from, bool replace,
                               bool allowShort) {
  auto bytes = platform::readWholeFile(in, kTableLimitBytes);
  if (!bytes) return bytes.error();
  const std::uint8_t mark =
      bytes->size() > kMarkOffset ? static_cast<std::uint8_t>((*bytes)[kMarkOffset]) : 0;
  auto page = pageOfTable(in, mark, from);
  if (!page) return page.error();
  auto recoded = recodeTable(*bytes, page->page, in.string(), allowShort);
  if (!recoded) return recoded.error();
  if (Status written = platform::writeWholeFile(out, *recoded, replace); !written)
    return written.error();
  std::string line = tr("{1}: written in CP866 with code page mark 0x26, from {2} in {3}",
                        out.string(), in.string(), std::string(page->page.name));
  if (!page->source.empty()) line += " (" + page->source + ")";
  const auto countOf = [](std::string_view table) {
    std::uint32_t count = 0;
    for (int i = 3; i >= 0 && table.size() >= 8; --i) {
      count = (count << 8) | static_cast<std::uint8_t>(table[4 + static_cast<std::size_t>(i)]);
    }
    return count;
  };
  if (countOf(*recoded) != countOf(*bytes)) {
    line += "\n" + tr("warning: {1} is cut short: written with the {2} records it holds",
                      in.string(), countOf(*recoded));
  }
  // GDAL and other GIS tools believe a .cpg file before the mark.
  const auto cpg = pageOfTable(out, 0);
  if (!cpg || (!cpg->source.empty() && !(cpg->page == cp866Page()))) {
    line += "\n" + tr("warning: {1}.cpg beside it names another code page; GIS tools read that "
                      "before the mark: write 866 into it or remove it",
                      out.stem().string());
  }
  return line;
}

}  // namespace trenazher::bank
