// The workshop editor's record: the form's texts laid into the screen's lines by words, what
// does not fit or cannot be shown, the lines read back as the form's texts, and the part of the
// form a check finding stands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/cp866_text.h"
#include "tools/web/record_layout.h"

namespace trenazher::workshop {
namespace {

using testing::cp866;

std::string repeated(const std::string& word, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += (i > 0 ? " " : "") + word;
  return text;
}

TEST(LayRecord, LaysEachTextIntoItsLinesAsTheScreenShowsThem) {
  struct Case {
    const char* name;
    RecordTexts texts;
    std::vector<std::pair<std::size_t, std::string>> lines;  // field, its text
  };
  const std::string a70(70, 'a');
  const std::string b10(10, 'b');
  const std::string x50(50, 'x');
  const std::string y40(40, 'y');
  const std::vector<Case> cases = {
      // 70 + 1 + 10 = 81 would fit 80, but a first line of 80 would not be centred.
      {"QuestionRunsOnPast78", {a70 + " " + b10, {}, 1, "", ""}, {{0, a70}, {1, b10}}},
      {"VariantsNumberedTheSecondLineIndented",
       {"q", {x50 + " " + y40, "two", ""}, 1, "", ""},
       {{2, "1. " + x50}, {3, "   " + y40}, {4, "2. two"}, {5, ""}, {6, ""}, {7, ""}}},
      {"BesideAPictureVariantsTake39Columns",
       {"q", {"one", repeated("wxyz", 10), ""}, 2, "", "q002.pic"},
       {{4, "2. " + repeated("wxyz", 7)}, {5, "   " + repeated("wxyz", 3)}, {13, "q002.pic"}}},
      {"ExplanationFillsFiveLines",
       {"q", {"a", "b", ""}, 1, repeated(std::string(39, 'e'), 10), ""},
       {{8, repeated(std::string(39, 'e'), 2)}, {12, repeated(std::string(39, 'e'), 2)}}},
      {"TypographyInPlainFormsBlanksCollapsed",
       {"\u00AB\u0414\u0430\u00BB  \u2014\n\u043E\u0442\u0432\u0435\u0442\u2026", {}, 3, "", ""},
       {{0, cp866("\"Да\" - ответ...")}, {14, "3"}}},
      {"NoRightVariantIsABlankRnq", {"q", {"a", "b", ""}, 0, "", ""}, {{14, ""}}},
  };
  for (const Case& c : cases) {
    const LaidRecord laid = layRecord(c.texts);
    for (const auto& [field, text] : c.lines) {
      EXPECT_EQ(laid.fields[field], text) << c.name << ", field " << field;
    }
    EXPECT_TRUE(laid.notes.empty()) << c.name;
  }
}

TEST(LayRecord, SaysWhatDoesNotFitOrCannotBeShownOnItsPart) {
  // Two lines of 39 beside a picture hold "3. " and 7 words of 4, "   " and 7 more.
  const LaidRecord beside = layRecord({"q", {"a", "b", repeated("wxyz", 20)}, 1, "", "p.pic"});
  ASSERT_EQ(beside.notes.size(), 1u);
  EXPECT_EQ(beside.notes[0].part, Part::kVariant3);
  EXPECT_EQ(beside.notes[0].words, 20u);
  EXPECT_EQ(beside.notes[0].wordsLeft, 20u - 7u - 7u);
  EXPECT_EQ(beside.fields[6], "3. " + repeated("wxyz", 7));

  // A word longer than its line shows nothing of the text from it on.
  const LaidRecord longWord = layRecord({"first " + std::string(90, 'z'), {}, 1, "", ""});
  ASSERT_EQ(longWord.notes.size(), 1u);
  EXPECT_EQ(longWord.notes[0].part, Part::kQuestion);
  EXPECT_EQ(longWord.notes[0].wordsLeft, 1u);
  EXPECT_EQ(longWord.fields[0], "first");

  const LaidRecord foreign = layRecord({"q", {"a \u65E5\u672C b", "c", ""}, 1, "", ""});
  ASSERT_EQ(foreign.notes.size(), 1u);
  EXPECT_EQ(foreign.notes[0].part, Part::kVariant1);
  EXPECT_FALSE(foreign.notes[0].reason.empty());
  EXPECT_EQ(foreign.fields[2], "1. a b");
}

TEST(TextsOfRecord, GivesTheFormsTextsBackWithoutTheNumbers) {
  const RecordTexts texts = {"What is " + repeated("it", 40) + "?",
                             {"1.5 l", "\u0414\u0430, " + repeated("yes", 15), ""},
                             2,
                             repeated("why", 50),
                             "q001.pic"};
  const RecordTexts back = textsOfRecord(layRecord(texts).fields);
  EXPECT_EQ(back.question, texts.question);
  EXPECT_EQ(back.variants, texts.variants);
  EXPECT_EQ(back.right, 2);
  EXPECT_EQ(back.explanation, texts.explanation);
  EXPECT_EQ(back.picture, "q001.pic");
}

TEST(PartOfFinding, IsThePartWhoseFieldTheFindingNames) {
  const std::vector<std::pair<std::string, Part>> cases = {
      {"QWEST1 is blank", Part::kQuestion},
      {"variant 2 (VAR21, VAR22) is blank", Part::kVariant2},
      {"VAR31: 45 characters, but the picture a.pic covers the line", Part::kVariant3},
      {"ANSW4: control byte 7 at column 3, not CP866 text", Part::kExplanation},
      {"RNQ: 3, but the question has 2 variants", Part::kRight},
      {"PICT: picture a.pic is missing", Part::kPicture},
      {"deleted, but asked like any other record", Part::kRecord},
  };
  for (const auto& [text, part] : cases) EXPECT_EQ(partOfFinding(text), part) << text;
}

}  // namespace
}  // namespace trenazher::workshop
