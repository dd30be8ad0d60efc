/*
 * Decides which code page a table's texts are in and decodes bytes with it. A page is a name and a
 * pointer to the characters of its upper 128 bytes; UTF-8 is represented by a null pointer.
 * pageOfTable combines the lookups: namesUtf8 has to catch UTF-8 before pageNamed, which refuses
 * it, and pageOfMark serves both the header's mark and names of the form LDID/n. Pages can be
 * copied freely, since their names and tables are static.
 */
#include "question_table/code_pages.h"

#include <algorithm>

#include "base/cp866.h"
#include "base/messages.h"
#include "platform/file/input_file.h"
#include "platform/file/name_resolver.h"
#include "question_table/code_page_tables.h"

namespace trenazher::question_table {
namespace {

// Built at compile time in the shape of the other tables: entry 0 is byte 0x80, entry 127 is byte
// 0xFF.
constexpr std::array<char32_t, 128> kCp866 = [] {
  std::array<char32_t, 128> high{};
  for (unsigned i = 0; i < high.size(); ++i) {
    high[i] = base::cp866HighCharacter(static_cast<std::uint8_t>(0x80 + i));
  }
  return high;
}();

const CodePage kCp866Page{"CP866", &kCp866};
const CodePage kWindows1251Page{"Windows-1251", &code_page_tables::kCp1251};
const CodePage kCp437Page{"CP437", &code_page_tables::kCp437};
const CodePage kCp850Page{"CP850", &code_page_tables::kCp850};
const CodePage kWindows1252Page{"Windows-1252", &code_page_tables::kCp1252};
const CodePage kUtf8Page{"UTF-8", nullptr};

bool namesUtf8(std::string_view given) {
  std::string name;
  for (char c : given) {
    // Separators and line ends are dropped, so "utf-8\r\n" is compared as "UTF8".
    if (c == ' ' || c == '-' || c == '_' || c == '\r' || c == '\n' || c == '\t') continue;
    name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (name.starts_with("\xEF\xBB\xBF")) name.erase(0, 3);
  // 65001 is the Windows code page number of UTF-8.
  return name == "UTF8" || name == "CP65001" || name == "65001";
}

// A .cpg file holds one short line; anything longer is no page name.
constexpr std::uint64_t kCpgLimitBytes = 256;

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // A non-blank was found, so the search from the end succeeds too: " 1251\r\n" has first 1 and
  // last 4, which gives 4 characters.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::string hexByte(unsigned value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  // Only the low eight bits are shown.
  return std::string("0x") + kDigits[(value >> 4) & 15] + kDigits[value & 15];
}

std::optional<char32_t> CodePage::character(std::uint8_t byte) const {
  // The lower half is ASCII in all these pages, so it needs no table and works for UTF-8 too.
  if (byte < 0x80) return char32_t{byte};
  if (high == nullptr) return std::nullopt;
  const char32_t c = (*high)[byte - 0x80];
  if (c == 0) return std::nullopt;
  return c;
}

const CodePage& cp866Page() {
  return kCp866Page;
}

const CodePage& windows1251Page() {
  return kWindows1251Page;
}

const CodePage& utf8Page() {
  return kUtf8Page;
}

std::optional<CodePage> pageOfMark(std::uint8_t mark) {
  switch (mark) {
    case 0x26:
    case 0x65:
      return kCp866Page;
    case 0x57:
    case 0xC9:
      return kWindows1251Page;
    case 0x01:
      return kCp437Page;
    case 0x02:
      return kCp850Page;
    case 0x03:
      return kWindows1252Page;
    default:
      return std::nullopt;
  }
}

Result<CodePage> pageNamed(std::string_view given) {
  const std::string shown(trimmed(given));
  std::string name;
  for (char c : shown) {
    if (c == ' ' || c == '-' || c == '_') continue;
    name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (name == "UTF8") {
    return failure(
        tr("code page {1}", shown),
        tr("UTF-8 is not a single-byte code page, and a dBASE table's texts are in one"));
  }
  if (name.starts_with("LDID/")) {
    const std::string digits = name.substr(5);
    // Three digits at most keep stoi within range. "LDID/87" is mark 0x57 and gives Windows-1251;
    // a number without a page runs on to the failure at the end.
    if (!digits.empty() && digits.size() <= 3 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      if (auto page = pageOfMark(static_cast<std::uint8_t>(std::stoi(digits) & 0xFF))) {
        return *page;
      }
    }
  }
  // Longer prefixes stand before their own beginnings: with "WIN" first, "WINDOWS1251" would leave
  // "DOWS1251". One prefix at most is removed.
  for (std::string_view prefix : {"WINDOWS", "WIN", "ANSI", "OEM", "IBM", "CP", "MS", "DOS"}) {
    if (name.starts_with(prefix)) {
      name.erase(0, prefix.size());
      break;
    }
  }
  if (name == "866") return kCp866Page;
  if (name == "1251") return kWindows1251Page;
  if (name == "437") return kCp437Page;
  if (name == "850") return kCp850Page;
  if (name == "1252") return kWindows1252Page;
  return failure(tr("code page {1}", shown.empty() ? std::string("''") : shown),
                 tr("not known here (CP866, CP1251, CP437, CP850 and CP1252 are)"));
}

Result<TablePage> pageOfTable(const std::filesystem::path& table, std::uint8_t mark,
                              const std::optional<std::string>& encoding) {
  if (encoding && namesUtf8(*encoding)) return TablePage{kUtf8Page, "--encoding"};
  // Tested here because pageOfMark names single-byte pages and knows no 0xF0.
  if (mark == 0xF0) return TablePage{kUtf8Page, tr("code page mark {1}", hexByte(mark))};
  if (encoding) {
    auto page = pageNamed(*encoding);
    // A wrong name in `encoding` is an error; the mark and the .cpg file are not tried in its
    // place.
    if (!page) return page.error();
    return TablePage{*page, "--encoding"};
  }
  if (auto page = pageOfMark(mark))
    return TablePage{*page, tr("code page mark {1}", hexByte(mark))};
  const std::filesystem::path folder = table.parent_path();
  const std::string cpgName = table.stem().string() + ".cpg";
  // A table named without a folder has an empty parent path, so the search runs in ".".
  const platform::ResolvedName cpg = platform::resolvePath(folder.empty() ? "." : folder, cpgName);
  if (cpg.match == platform::NameMatch::kExact || cpg.match == platform::NameMatch::kFound) {
    const std::filesystem::path path = folder / cpg.name;
    auto text = platform::readWholeFile(path, kCpgLimitBytes);
    // Once a .cpg file is found, failing to read it or to know its page is an error, not a reason
    // to take CP866.
    if (!text) return text.error();
    if (namesUtf8(*text)) return TablePage{kUtf8Page, path.filename().string()};
    auto page = pageNamed(*text);
    // The error carries the path of the .cpg file, so the user sees which file holds the unknown
    // name.
    if (!page) return Error{path.string(), page.error().message(), 0};
    return TablePage{*page, path.filename().string()};
  }
  // The empty source tells the caller that CP866 is an assumption.
  return TablePage{kCp866Page, ""};
}

}  // namespace trenazher::question_table
