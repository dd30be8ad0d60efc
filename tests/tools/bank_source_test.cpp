// The CSV and JSON readers of trenazher-bank's import, and the UTF-8 to CP866 step before them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp866.h"
#include "tools/bank/sources/csv.h"
#include "tools/bank/sources/json.h"
#include "tools/bank/sources/source_text.h"

namespace trenazher::bank {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct CsvCase {
  const char* name;
  std::string text;
  Rows rows;          // expected when `error` is empty
  std::string error;  // "line L, column C: reason"
};
// GoogleTest finds this overload through the type's namespace and prints the case's name;
// otherwise a failure would show the struct's raw bytes.
void PrintTo(const CsvCase& c, std::ostream* os) {
  *os << c.name;
}

// Positions count from 1. In the multi-line case the second line reads y","z, so the quote left
// open is at its column 4. Line breaks inside quotes are kept byte for byte, while empty lines
// between rows give no row.
const CsvCase kCsvCases[] = {
    {"CrLfRows", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, ""},
    {"BareLineFeedsAndNoFinalBreak", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, ""},
    {"QuotedCommaQuoteAndLineBreak",
     "\"a,b\",\"say \"\"hi\"\"\",\"x\r\ny\"\r\n",
     {{"a,b", "say \"hi\"", "x\r\ny"}},
     ""},
    {"EmptyCellsAndTrailingComma", ",a,\r\n", {{"", "a", ""}}, ""},
    {"EmptyQuotedCell", "\"\",x", {{"", "x"}}, ""},
    {"EmptyLinesSkipped", "a\r\n\r\n\nb\r\n", {{"a"}, {"b"}}, ""},
    {"SpacesKept", " a , b ", {{" a ", " b "}}, ""},
    {"QuoteNeverClosed",
     "a,\"bc\r\nd",
     {},
     "line 1, column 3: the quoted cell that starts here is never closed"},
    {"QuoteNeverClosedAfterAMultiLineCell",
     "\"x\ny\",\"z\n",
     {},
     "line 2, column 4: the quoted cell that starts here is never closed"},
    {"TextAfterClosingQuote",
     "\"ab\"c,d",
     {},
     "line 1, column 5: text after the closing quote of a cell"},
    {"QuoteInsideUnquotedCell",
     "a,b\"c\"",
     {},
     "line 1, column 4: a quote inside a cell that does not start with one (quote the whole cell "
     "and write the quote twice)"},
};

class CsvParse : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvParse, GivesTheCellsOrWhereTheyGoWrong) {
  const CsvCase& c = GetParam();
  auto parsed = parseCsv(c.text);
  if (!c.error.empty()) {
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().message(), c.error);
    return;
  }
  ASSERT_TRUE(parsed) << parsed.error().message();
  Rows rows;
  // Only the texts are compared here; positions of cells are checked in CellsKnowWhereTheyStart.
  for (const CsvRow& row : *parsed) {
    rows.emplace_back();
    for (const CsvCell& cell : row) rows.back().push_back(cell.text);
  }
  EXPECT_EQ(rows, c.rows);
}

// The case's name becomes part of the test's name, so it must be unique in its table and made of
// letters and digits, without blanks.
INSTANTIATE_TEST_SUITE_P(Cases, CsvParse, ::testing::ValuesIn(kCsvCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(CsvParse, CellsKnowWhereTheyStart) {
  auto parsed = parseCsv("a,\"b\nc\",d\ne,ff,g");
  ASSERT_TRUE(parsed);
  const auto& rows = *parsed;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][2].at.line, 2u);  // d follows the quoted line break
  EXPECT_EQ(rows[0][2].at.column, 4u);
  EXPECT_EQ(rows[1][2].at.line, 3u);
  EXPECT_EQ(rows[1][2].at.column, 6u);
}

// appendCsvCell adds one cell and no comma, so the caller separates them. The list has what could
// break a row apart: commas, quotes, line breaks, outer blanks and an empty first cell. The last
// cell is not valid UTF-8 and must still pass through unchanged.
TEST(CsvWrite, EveryCellReadsBackAsWritten) {
  const std::vector<std::string> cells = {
      "", "plain", "a,b", "q\"q", "\"", "line\r\nbreak", "lf\nonly", " lead", "trail ", "\x8F\xE0"};
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    appendCsvCell(line, cells[i]);
  }
  auto parsed = parseCsv(line + "\r\n");
  ASSERT_TRUE(parsed);
  const auto& rows = *parsed;
  ASSERT_EQ(rows.size(), 1u);
  std::vector<std::string> back;
  for (const CsvCell& cell : rows[0]) back.push_back(cell.text);
  EXPECT_EQ(back, cells);
}

struct Cp866Case {
  const char* name;
  std::string utf8;
  std::string error;  // empty: converts like utf8ToCp866 without its byte order mark
};
void PrintTo(const Cp866Case& c, std::ostream* os) {
  *os << c.name;
}

// Shared by the rows with one ASCII letter before the bad bytes, hence column 2. It must stay
// above the table, because these globals are initialised in order of definition and the table
// copies it.
const std::string kNotUtf8AtColumn2 =
    "line 1, column 2: not UTF-8 text; it looks like CP866: give --encoding CP866, or save the "
    "source as UTF-8";

// A failure names the first bad character, and for text that is not UTF-8 also a guess at its
// page. The literal "a\xFF" is split from "b", since b is a hex digit and would join the escape.
const Cp866Case kCp866Cases[] = {
    {"RussianAndBoxDrawing", "Ёжик ═║ №", ""},
    {"ByteOrderMarkDropped", "\xEF\xBB\xBFQWEST1", ""},
    {"NoCp866FormOnSecondLine", "ab\nc ǅ", "line 2, column 3: 'ǅ' (U+01C5) has no CP866 form"},
    {"ColumnsCountCharactersNotBytes", "Жж€", "line 1, column 3: '€' (U+20AC) has no CP866 form"},
    {"NotUtf8LooksLikeWindows1251",
     "a\xFF"
     "b",
     "line 1, column 2: not UTF-8 text; it looks like Windows-1251, as a Russian spreadsheet saves "
     "CSV: give --encoding CP1251, or save the source as UTF-8"},
    {"NotUtf8LooksLikeCp866", "ok\n\x8F\xE0\xA8\xA2\xA5\xE2",  // Привет
     "line 2, column 1: not UTF-8 text; it looks like CP866: give --encoding CP866, or save the "
     "source as UTF-8"},
    // Not UTF-8, though a lax decoder reads them: overlong forms of '/' and '"', a surrogate, a
    // value above U+10FFFF.
    {"OverlongSlash", "a\xC0\xAF", kNotUtf8AtColumn2},
    {"OverlongQuote", "a\xC0\xA2", kNotUtf8AtColumn2},
    {"OverlongThreeByteSlash", "a\xE0\x80\xAF", kNotUtf8AtColumn2},
    {"Surrogate", "a\xED\xA0\x80", kNotUtf8AtColumn2},
    {"AboveTheLastCodePoint", "a\xF4\x90\x80\x80", kNotUtf8AtColumn2},
    {"ByteOrderMarkInsideText", "a\xEF\xBB\xBF",
     "line 1, column 2: '\xEF\xBB\xBF' (U+FEFF) has no CP866 form"},
};

class SourceToCp866 : public ::testing::TestWithParam<Cp866Case> {};

TEST_P(SourceToCp866, ConvertsOrNamesTheCharacterAndItsPlace) {
  const Cp866Case& c = GetParam();
  auto converted = sourceToCp866(c.utf8);
  if (!c.error.empty()) {
    ASSERT_FALSE(converted);
    EXPECT_EQ(converted.error().message(), c.error);
    return;
  }
  ASSERT_TRUE(converted);
  std::string_view utf8 = c.utf8;
  // The reference has to cut the mark itself, as it has no CP866 form; sourceToCp866 is given the
  // text with the mark still on.
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  EXPECT_EQ(*converted, base::utf8ToCp866(utf8).value());
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceToCp866, ::testing::ValuesIn(kCp866Cases),
                         [](const auto& tested) { return std::string(tested.param.name); });

struct JsonErrorCase {
  const char* name;
  std::string text;
  std::string error;
};
void PrintTo(const JsonErrorCase& c, std::ostream* os) {
  *os << c.name;
}

// An escape is blamed at its backslash: column 9 in the 20AC row. A surrogate pair is joined
// before the check, so D83D DE00 is reported as U+1F600. In the nesting row the 33rd bracket is
// refused, though all of them are closed.
const JsonErrorCase kJsonErrorCases[] = {
    {"TrailingComma", "{\"a\": [1, 2,]}", "line 1, column 13: not a JSON value"},
    {"EscapeWithoutCp866Form", "{\"a\": \"x\\u20ACy\"}",
     "line 1, column 9: U+20AC has no CP866 form"},
    {"SurrogatePairWithoutCp866Form", "\"\\uD83D\\uDE00\"",
     "line 1, column 2: U+1F600 has no CP866 form"},
    {"LoneSurrogate", "\"\\uD83D\"", "line 1, column 2: a lone surrogate"},
    {"ShortUnicodeEscape", "\"\\u12\"", "line 1, column 2: \\u needs four hex digits"},
    {"LeadingZero", "{\"a\": 01}", "line 1, column 7: a JSON number has no leading 0"},
    {"RawLineBreakInString", "{\"a\": \"x\ny\"}",
     "line 1, column 9: a control character in a string (write it as \\n, \\t or \\u00XX)"},
    {"TextAfterValue", "{}\n x", "line 2, column 2: text after the JSON value"},
    {"StringNeverClosed", "[\"abc",
     "line 1, column 2: the string that starts here is never closed"},
    {"MissingColon", "{\"a\" 1}", "line 1, column 6: ':' expected after the key"},
    {"NestedTooDeeply", std::string(40, '[') + std::string(40, ']'),
     "line 1, column 33: nested too deeply"},
    {"Empty", "", "line 1, column 1: a JSON value is missing"},
};

class JsonErrors : public ::testing::TestWithParam<JsonErrorCase> {};

TEST_P(JsonErrors, NameThePlace) {
  auto parsed = parseJson(GetParam().text);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().message(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonErrors, ::testing::ValuesIn(kJsonErrorCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// An object keeps its keys and items in two lists with matching positions, so items[0] belongs to
// "k". A number stays the text it was: -1.50e3 keeps its zero.
TEST(JsonParse, KeepsNumbersAsWrittenAndStringsInCp866) {
  auto parsed = parseJson("{\"k\": [null, true, -1.50e3, \"\\u0416\\n\\\"\", {}],\n \"z\": 0}");
  ASSERT_TRUE(parsed) << parsed.error().message();
  const JsonValue& top = *parsed;
  ASSERT_EQ(top.keys, (std::vector<std::string>{"k", "z"}));
  const JsonValue& list = top.items[0];
  ASSERT_EQ(list.items.size(), 5u);
  EXPECT_EQ(list.items[0].kind, JsonValue::Kind::kNull);
  EXPECT_EQ(list.items[1].kind, JsonValue::Kind::kTrue);
  EXPECT_EQ(list.items[2].text, "-1.50e3");
  EXPECT_EQ(list.items[3].text, base::utf8ToCp866("Ж\n\"").value());
  EXPECT_EQ(list.items[4].kind, JsonValue::Kind::kObject);
  EXPECT_EQ(top.items[1].at.line, 2u);
  // In the second line a blank, "z", a colon and a blank come first, 1 + 3 + 1 + 1 characters, so
  // the 0 is at column 7.
  EXPECT_EQ(top.items[1].at.column, 7u);
}

TEST(JsonWrite, EscapesWhatJsonMust) {
  std::string out;
  appendJsonString(out, std::string("a\"b\\c\nd\re\tf\x01g\0h", 15));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\nd\\re\\tf\\u0001g\\u0000h\"");
  auto parsed = parseJson(out);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->text, std::string("a\"b\\c\nd\re\tf\x01g\0h", 15));
}

}  // namespace
}  // namespace trenazher::bank
