// Placeholders of translated messages: numbered, so a translation may reorder them.
#include "base/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <ostream>
#include <string>

namespace {

using trenazher::fillPlaceholders;

struct FillCase {
  const char* name;
  const char* pattern;
  std::string expected;
};

void PrintTo(const FillCase& tested, std::ostream* out) {
  *out << tested.name;
}

class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, PutsEachArgumentInItsPlace) {
  EXPECT_EQ(fillPlaceholders(GetParam().pattern, {"QWEST.DBF", 12, "ответ {1}"}),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Fill,
    ::testing::Values(FillCase{"InOrder", "{1}: line {2}", "QWEST.DBF: line 12"},
                      FillCase{"Reordered", "строка {2} файла {1}", "строка 12 файла QWEST.DBF"},
                      FillCase{"Repeated", "{1} {1}", "QWEST.DBF QWEST.DBF"},
                      // An argument holding "{1}" is put as it stands, not filled again.
                      FillCase{"ArgumentNotRefilled", "<{3}>", "<ответ {1}>"},
                      FillCase{"Adjacent", "{2}{1}", "12QWEST.DBF"},
                      FillCase{"WithoutArgumentKept", "{4} and {0}", "{4} and {0}"},
                      FillCase{"NotAPlaceholder", "{x} {12} {", "{x} {12} {"},
                      FillCase{"AtTheEnd", "ends with {", "ends with {"},
                      FillCase{"Empty", "", ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(Messages, NumbersAreWrittenInDecimalWithoutGrouping) {
  EXPECT_EQ(fillPlaceholders("{1} {2} {3}", {-32768, 100000u, 0L}), "-32768 100000 0");
}

// Without a catalog (the tests run in the C locale) a message is its English.
TEST(Messages, UntranslatedMessageIsItsEnglish) {
  EXPECT_EQ(trenazher::tr("{1}: cannot read {2}", "QWEST.DBF", "tren.pic"),
            "QWEST.DBF: cannot read tren.pic");
  EXPECT_EQ(trenazher::trn("{1} question", "{1} questions", 1, 1), "1 question");
  EXPECT_EQ(trenazher::trn("{1} question", "{1} questions", 5, 5), "5 questions");
}

// The empty message stays empty, never the catalog's header, with the Russian catalog in use.
TEST(Messages, EmptyMessageIsEmpty) {
  ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
  ::setenv("TRENAZHER_LOCALEDIR", TRENAZHER_BINARY_DIR "/locale", 1);
  trenazher::useSystemLanguage();
  EXPECT_EQ(trenazher::tr("out of memory"), "не хватает памяти");
  EXPECT_EQ(trenazher::tr(""), "");
}

// A message kept in English is read as one of the patterns filled, and said in the catalog's
// language with the same values; what no pattern writes whole stays as it is.
TEST(Messages, TranslateFilledReadsTheValuesBack) {
  ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
  ::setenv("TRENAZHER_LOCALEDIR", TRENAZHER_BINARY_DIR "/locale", 1);
  trenazher::useSystemLanguage();
  const auto said = [](const char* text) {
    return trenazher::translateFilled(
        text,
        {"field {1} is missing", "the file ({1} bytes) is shorter than its header ({2} bytes)",
         "header length {1} is too small for the field descriptors (their terminator is at "
         "byte {1})"});
  };
  const std::string whole = said("field QWEST2 is missing");
  const std::string withSubject =
      said("QWEST.DBF: the file (100 bytes) is shorter than its header (513 bytes)");
  const std::string repeated = said(
      "header length 97 is too small for the field descriptors (their terminator is at byte 97)");
  const std::string notRepeated = said(
      "header length 97 is too small for the field descriptors (their terminator is at byte 98)");
  const std::string longer = said("field QWEST2 is missing, and more");
  const std::string emptyValue = said("field  is missing");
  const std::string other = said("a: b: c");
  ::setenv("LC_ALL", "C", 1);
  trenazher::useSystemLanguage();
  EXPECT_EQ(whole, "нет поля QWEST2");
  EXPECT_EQ(withSubject, "QWEST.DBF: файл (байт: 100) короче своего заголовка (байт: 513)");
  EXPECT_EQ(repeated,
            "длина заголовка 97 слишком мала для описаний полей (их завершающий байт — байт 97)");
  EXPECT_EQ(notRepeated,
            "header length 97 is too small for the field descriptors (their terminator is at "
            "byte 98)");
  EXPECT_EQ(longer, "field QWEST2 is missing, and more");
  EXPECT_EQ(emptyValue, "field  is missing");
  EXPECT_EQ(other, "a: b: c");
}

}  // namespace
