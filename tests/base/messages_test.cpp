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

}  // namespace
