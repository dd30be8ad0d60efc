// A source headed in words (Вопрос, Вариант 1, ...): each text laid into the record's lines as
// the question screen shows them, and the texts that do not fit named at their cells.
#include <gtest/gtest.h>

#include <string>

#include "base/cp866.h"
#include "tools/bank/import/bank_import.h"
#include "tools/bank/sources/text_columns.h"

namespace trenazher::bank {
namespace {

// The built table as "NAME=value" for the non-blank values of its first record, or the error.
std::string firstRecord(const std::string& csv) {
  auto table = buildTable(SourceFormat::kCsv, csv, sourceOptionsOf({}, {}, false).value());
  // The message is returned as it is, already UTF-8, so one comparison in the test serves both
  // good tables and refused ones.
  if (!table) return table.error().message();
  std::string out;
  for (std::size_t f = 0; f < table->fields.size(); ++f) {
    const std::string& value = table->records.at(0).at(f);
    // Blank values are skipped, so an expected text also asserts that every field it leaves out is
    // blank.
    if (!value.empty()) out += (out.empty() ? "" : "|") + table->fields[f].name + "=" + value;
  }
  // The separators are ASCII, which CP866 and UTF-8 share, so the whole text can be converted in
  // one go.
  return base::cp866ToUtf8(out);
}

struct WordsCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string csv;
  std::string expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WordsCase; without it a failure would dump the struct's bytes.
void PrintTo(const WordsCase& c, std::ostream* os) {
  *os << c.name;
}

class HeadersInWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(HeadersInWords, LayTheTextsIntoTheLines) {
  EXPECT_EQ(firstRecord(GetParam().csv), GetParam().expected);
}

// 102 characters. The first 73 end at "у"; the next word would make 81, past the 78 columns of the
// first question line, so the other 28 go to the second. Two copies with a blank between them make
// the 205 of the error case.
const std::string kLong =
    "Какой из этих приборов служит для ввода текста в компьютер и есть почти у каждого "
    "компьютера на столе?";

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadersInWords,
    ::testing::Values(
        WordsCase{"QuestionIntoTwoLinesByWords",
                  "Вопрос,Вариант 1,Вариант 2,Правильный\n\"" + kLong + "\",Клавиатура,Мышь,1\n",
                  "QWEST1=Какой из этих приборов служит для ввода текста в компьютер и есть "
                  "почти у|QWEST2=каждого компьютера на столе?|VAR11=1. Клавиатура|VAR21=2. "
                  "Мышь|RNQ=1"},
        WordsCase{"AnyCaseYoAndBlanks",
                  "  вопрос ,ВАРИАНТ  1,Вариант2,правильный,ПОЯСНЁНИЕ,рисунок\n"
                  "Что?,А,Б,2,Так   надо.,\n",
                  "QWEST1=Что?|VAR11=1. А|VAR21=2. Б|RNQ=2|ANSW1=Так надо."},
        WordsCase{"AVariantKeepsTheNumberItHas",
                  "Вопрос,Вариант 1,Вариант 2,Правильный\nЧто?,1. А,2) Б,1\n",
                  "QWEST1=Что?|VAR11=1. А|VAR21=2. Б|RNQ=1"},
        WordsCase{"BesideAPictureVariantsTakeHalfTheScreen",
                  "Вопрос,Вариант 1,Вариант 2,Правильный,Рисунок\nЧто?,один два три четыре пять "
                  "шесть семь восемь,Б,1,A.PIC\n",
                  "QWEST1=Что?|VAR11=1. один два три четыре пять шесть семь|VAR12=   "
                  "восемь|VAR21=2. Б|RNQ=1|PICT=A.PIC"},
        WordsCase{"WordsBesideFieldNames", "Вопрос,VAR11,VAR21,RNQ\nЧто?,1. А,2. Б,1\n",
                  "QWEST1=Что?|VAR11=1. А|VAR21=2. Б|RNQ=1"},
        WordsCase{"TooLongIsNamedAtItsCell",
                  "Вопрос,Вариант 1,Вариант 2,Правильный\n\"" + kLong + " " + kLong + "\",А,Б,1\n",
                  "line 2 (record 1), column 1: Вопрос: 205 characters do not fit the question's "
                  "two lines "
                  "(78 and 80 columns)"},
        WordsCase{
            "AVariantTooLongBesideAPicture",
            "Вопрос,Вариант 1,Вариант 2,Правильный,Рисунок\nЧто?,\"" + kLong + "\",Б,1,A.PIC\n",
            "line 2 (record 1), column 6: Вариант 1: 102 characters do not fit 2 lines of 39 "
            "columns"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(HeadersInWords, NamesAreKnownWhateverTheirCase) {
  EXPECT_EQ(textColumnNamed(base::utf8ToCp866("ПРАВИЛЬНЫЙ").value()), TextColumn::kRight);
  EXPECT_EQ(textColumnNamed(base::utf8ToCp866("Вариант 3").value()), TextColumn::kVariant3);
  // Variants end at 3, so a fourth is no text column, and neither is a field's own name.
  EXPECT_EQ(textColumnNamed(base::utf8ToCp866("Вариант 4").value()), std::nullopt);
  EXPECT_EQ(textColumnNamed("QWEST1"), std::nullopt);
}

// A variant's first line without its number gets it, the lines told; --keep-variants keeps it.
TEST(NumberedVariants, AreGivenTheirNumbersUnlessKept) {
  const std::string csv =
      "QWEST1,VAR11,VAR21,VAR31,RNQ\n"
      "Что?,1. А,2. Б,,1\n"
      "Где?,Здесь,2)Там,3.5 метра,1\n"
      "Когда?,1.Сейчас,2. Потом,,1\n";
  SourceOptions options;
  ImportReport report;
  auto numbered = buildTable(SourceFormat::kCsv, csv, options, &report);
  ASSERT_TRUE(numbered) << numbered.error().message();
  EXPECT_EQ(base::cp866ToUtf8(numbered->records[1][1] + "|" + numbered->records[1][2] + "|" +
                              numbered->records[1][3] + "|" + numbered->records[2][1]),
            "1. Здесь|2. Там|3. 3.5 метра|1. Сейчас");
  EXPECT_EQ(importReportLines("QWEST.DBF", report),
            (std::vector<std::string>{
                "QWEST.DBF: warning: variants without their numbers (\"1. \") are given them, on "
                "lines 3, 4 (--keep-variants keeps variants as written)"}));

  options.keepVariants = true;
  // Cleared so that the check for no warnings below sees only the second run.
  report = {};
  auto kept = buildTable(SourceFormat::kCsv, csv, options, &report);
  ASSERT_TRUE(kept) << kept.error().message();
  EXPECT_EQ(base::cp866ToUtf8(kept->records[1][1] + "|" + kept->records[1][2]), "Здесь|2)Там");
  EXPECT_TRUE(importReportLines("QWEST.DBF", report).empty());
}

}  // namespace
}  // namespace trenazher::bank
