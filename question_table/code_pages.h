#pragma once
// The single-byte code pages a dBASE table's texts may be in, and how a table says which: the
// language-driver mark in header byte 29, or, where that is 0, a .cpg file beside the table
// (GIS tools write the page there). The trainer shows every table as CP866 and says when the
// table itself says otherwise; the bank tools read and recode the others.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace trenazher::question_table {

struct CodePage {
  std::string_view name;                            // "CP866", "Windows-1251"
  const std::array<char32_t, 128>* high = nullptr;  // bytes 0x80 to 0xFF; 0 where it has none

  // The character of a byte; nothing when the page has none (UTF-8: every byte from 0x80).
  std::optional<char32_t> character(std::uint8_t byte) const;
  // UTF-8 texts, as an office program saves a table: no single-byte page, but read and recoded
  // from all the same.
  bool isUtf8() const { return high == nullptr; }
  bool operator==(const CodePage& other) const { return name == other.name; }
};

const CodePage& cp866Page();
const CodePage& windows1251Page();
const CodePage& utf8Page();

// "0x57": how messages show a byte.
std::string hexByte(unsigned value);

// The mark that import and recode write: 0x26, dBASE's mark for CP866.
inline constexpr std::uint8_t kCp866Mark = 0x26;

// The page a mark names: 0x26 and 0x65 CP866, 0x57 and 0xC9 Windows-1251, 0x01 CP437,
// 0x02 CP850, 0x03 Windows-1252. Nothing for 0 and for marks not known here.
std::optional<CodePage> pageOfMark(std::uint8_t mark);

// A page by the names .cpg files and people give it: "CP1251", "1251", "windows-1251",
// "ANSI 1251", "866", "IBM866", "LDID/38". UTF-8, which is no single-byte page, and unknown
// names fail with the reason.
Result<CodePage> pageNamed(std::string_view name);

// The page a table's texts are in, and what said so ("code page mark 0x57", "QWEST.cpg",
// "--encoding"; empty when nothing did and CP866 is taken).
struct TablePage {
  CodePage page;
  std::string source;
};

// `encoding` (a page name, or UTF-8) overrides everything; else the mark when it names a page
// (0xF0: UTF-8); else the .cpg file beside the table (its name found as the trainer finds files;
// it may say UTF-8); else CP866.
Result<TablePage> pageOfTable(const std::filesystem::path& table, std::uint8_t mark,
                              const std::optional<std::string>& encoding = std::nullopt);

}  // namespace trenazher::question_table
