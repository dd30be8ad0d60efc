// A record as a learning platform's question and back: the screen's lines, the numbering, the
// right answer, the explanation, and every reason a question cannot become a record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp866.h"
#include "testing/cp866_text.h"
#include "tools/bank/lms/question_record.h"
#include "tools/bank/sources/word_wrap.h"

namespace trenazher::bank {
namespace {

using testing::cp866;
// Record fields hold CP866 bytes while the literals here are UTF-8, so a Russian field is
// converted before it is compared, which also keeps a failure readable.
std::string utf8(std::string_view cp866Text) {
  return base::cp866ToUtf8(cp866Text);
}

// A word stays on the current line if it fits with its blank: "aaa bbb" is 7 characters and fits
// width 7, "aaa bbbb" is 8, so bbbb starts line two. A lead uses up width too: "1. aaa" takes 6 of
// 7.
TEST(WrapWords, FillsEachLineAsFullAsItCanBeAndStopsWhenTheLinesRunOut) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<LineShape> lines;
    // A fit gives one string for each shape, unused lines as empty strings; nullopt means the text
    // does not fit.
    std::optional<std::vector<std::string>> expected;
  };
  const std::vector<Case> cases = {
      {"ExactFitStaysOnOneLine", "aaa bbb", {{7, ""}, {7, ""}}, {{"aaa bbb", ""}}},
      {"OneCharacterMoreBreaksBeforeTheWord", "aaa bbbb", {{7, ""}, {7, ""}}, {{"aaa", "bbbb"}}},
      {"LeadCountsTowardTheWidth", "aaa bbb", {{7, "1. "}, {7, "   "}}, {{"1. aaa", "   bbb"}}},
      {"UnusedLineGetsNoLead", "aaa", {{7, "1. "}, {7, "   "}}, {{"1. aaa", ""}}},
      {"BlankRunsCollapse", "  a \t\n b  ", {{9, ""}}, {{"a b"}}},
      {"TooManyWordsForTheLines", "aaa bbb ccc", {{7, ""}, {2, ""}}, std::nullopt},
      // A first line left blank would show a question without its start.
      {"WordTooLongForTheLineItWouldStart", "aaaaaaaa", {{7, ""}, {9, ""}}, std::nullopt},
      {"EmptyTextEmptyLines", "", {{7, ""}, {7, ""}}, {{"", ""}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrapWords(c.text, c.lines), c.expected) << c.name;
  }
}

// Each answer is its text, whether it is right, and its feedback. The default question text is
// short enough to fit, so a case is decided by what it sets.
Question question(std::vector<QuestionAnswer> answers, std::string text = "Вопрос?") {
  Question q;
  q.name = "q";
  q.text = std::move(text);
  q.answers = std::move(answers);
  return q;
}

// Both outcomes become one string, so one table can hold the questions that fit, as "record", and
// the refused ones by their reason.
std::string reasonOf(const Question& q, bool besidePicture = false) {
  auto built = recordOfQuestion(q, besidePicture);
  if (!built) return built.error().reason;
  return "record";
}

TEST(RecordOfQuestion, SaysWhyAQuestionCannotBeARecord) {
  // Thirteen words of 5 letters and 12 blanks make 77; with the lead "1. " exactly 80. In a line
  // of 39 the lead leaves 36, room for six words (35), so two lines hold 12 words and the last is
  // left over.
  std::string long39 = "слово";  // 77 characters: two lines of 80, not of 39
  for (int i = 0; i < 12; ++i) long39 += " слово";
  Question typed = question({{"да", true, ""}, {"нет", false, ""}});
  typed.notImportable = "a true/false question, not multiple choice";
  Question longFeedback = question({{"да", true, ""}, {"нет", false, ""}});
  // Sixty times 11 characters is 660, but the message says 659, as the blank at the end does not
  // count. Five lines of 80 hold 400 at most.
  for (int i = 0; i < 60; ++i) longFeedback.feedback += "объяснение ";
  struct Case {
    const char* name;
    Question question;
    bool besidePicture;
    std::string reason;
  };
  // The 159 x's are one word, which wrapping does not split. Messages count characters, not UTF-8
  // bytes: the 77 characters of the long answer are 142 bytes.
  const std::vector<Case> cases = {
      {"TwoAnswersFit", question({{"да", true, ""}, {"нет", false, ""}}), false, "record"},
      {"OneAnswer", question({{"да", true, ""}}), false, "has 1 answer; a record holds 2 or 3"},
      {"FourAnswers",
       question({{"1", true, ""}, {"2", false, ""}, {"3", false, ""}, {"4", false, ""}}), false,
       "has 4 answers; a record holds 2 or 3"},
      {"NoRightAnswer", question({{"да", false, ""}, {"нет", false, ""}}), false,
       "has no right answer"},
      {"TwoRightAnswers", question({{"да", true, ""}, {"нет", true, ""}}), false,
       "has 2 right answers; a record has one"},
      {"ReaderReasonKept", typed, false, "a true/false question, not multiple choice"},
      {"QuestionTooLong", question({{"да", true, ""}, {"нет", false, ""}}, std::string(159, 'x')),
       false, "the question (159 characters) does not fit the two lines of the screen"},
      {"AnswerFitsTheWholeWidth", question({{long39, true, ""}, {"нет", false, ""}}), false,
       "record"},
      {"AnswerTooLongBesideAPicture", question({{long39, true, ""}, {"нет", false, ""}}), true,
       "answer 1 (77 characters) does not fit two lines of 39 columns beside the picture"},
      {"FeedbackTooLong", longFeedback, false,
       "the feedback (659 characters) does not fit the five lines of the explanation"},
      {"BlankAnswer", question({{"да", true, ""}, {" ", false, ""}}), false,
       "answer 2 has no text"},
      {"CharacterWithoutCp866Form", question({{"5 €", true, ""}, {"нет", false, ""}}), false,
       "answer 1: '€' (U+20AC) has no CP866 form"},
      {"ControlCharacterIsNoText", question({{"да\x07", true, ""}, {"нет", false, ""}}), false,
       "answer 1: control character (U+0007) is not text on the screen"},
      {"BulletWouldBeAControlByte", question({{"да", true, ""}, {"нет", false, ""}}, "• пункт"),
       false, "the question: '•' (U+2022) is not text on the screen"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reasonOf(c.question, c.besidePicture), c.reason) << c.name;
  }
}

// The quotes «», the long dash and the ellipsis have no CP866 form, yet the question is not
// refused: they are written as ", - and three dots.
TEST(RecordOfQuestion, LaysTheTextsOutForTheScreen) {
  Question q =
      question({{"Удаляет символ слева от курсора и сдвигает курсор влево", false, "Не то."},
                {"Удаляет символ справа", true, "Верно."},
                {"Ничего", false, "Не то. Попробуйте ещё."}},
               "Клавиша на рисунке называется «Backspace». Что она делает — когда вы набираете "
               "текст…");
  auto built = recordOfQuestion(q, true);
  ASSERT_TRUE(built.ok()) << built.error().reason;
  const RecordFields& f = *built;
  // Exactly 78 characters, the whole width of the first question line, so the next word starts
  // line two.
  EXPECT_EQ(utf8(f[kQwest1]),
            "Клавиша на рисунке называется \"Backspace\". Что она делает - когда вы набираете");
  EXPECT_EQ(utf8(f[kQwest2]), "текст...");
  // The lead and the words up to и take 36 columns; a blank and сдвигает would make 45, over 39.
  // The next line starts with three blanks to stand under the text.
  EXPECT_EQ(utf8(f[kVar11]), "1. Удаляет символ слева от курсора и");
  EXPECT_EQ(utf8(f[kVar12]), "   сдвигает курсор влево");
  EXPECT_EQ(utf8(f[kVar21]), "2. Удаляет символ справа");
  EXPECT_EQ(f[kVar22], "");
  EXPECT_EQ(utf8(f[kVar31]), "3. Ничего");
  // Without a general feedback, the wrong answers' feedback, each text once.
  EXPECT_EQ(utf8(f[kAnsw1]), "Не то. Не то. Попробуйте ещё.");
  EXPECT_EQ(f[kRnq], "2");
  EXPECT_EQ(f[kPict], "");
  // Needs the field constants to run without gaps from the first question line to the last
  // explanation line. One CP866 byte is one column, so size() can be held against the widths.
  for (std::size_t k = kQwest1; k <= kAnsw5; ++k) {
    EXPECT_LE(f[k].size(), k == kQwest1 ? 78u : (k >= kVar11 && k <= kVar32 ? 39u : 80u)) << k;
  }

  // A general feedback takes the place of the answers' own. Without the picture the same first
  // answer, 58 columns with its lead, stays on one line.
  q.feedback = "Общее объяснение.";
  const RecordFields general = recordOfQuestion(q, false).value();
  EXPECT_EQ(utf8(general[kAnsw1]), "Общее объяснение.");
  EXPECT_EQ(utf8(general[kVar11]), "1. Удаляет символ слева от курсора и сдвигает курсор влево");
}

// Texts are placed by position: two question lines, two for each of three variants, five of
// explanation, the picture, RNQ. There must not be more of them than the record has fields.
RecordFields record(std::vector<std::string> utf8Fields) {
  RecordFields fields;
  for (std::size_t i = 0; i < utf8Fields.size(); ++i) fields[i] = cp866(utf8Fields[i]);
  return fields;
}

TEST(QuestionOfRecord, JoinsTheLinesAndDropsOnlyTheVariantsOwnNumbers) {
  const RecordFields fields =
      record({"Сколько будет", "   2 + 2?  ", "1. Три", "", "2) Четыре", "   ровно", "1.5 литра",
              "", "Четыре:", "2 + 2 = 4.", "", "", "", "KART1.PIC", "2"});
  const ExportedQuestion exported = questionOfRecord(fields, 7);
  const Question& q = exported.question;
  EXPECT_EQ(q.text, "Сколько будет 2 + 2?");
  EXPECT_EQ(q.name, "7. Сколько будет 2 + 2?");
  ASSERT_EQ(q.answers.size(), 3u);
  // A number is cut off when it is the variant's own, with a point or a bracket after it: "1. "
  // from variant 1, "2) " from variant 2.
  EXPECT_EQ(q.answers[0].text, "Три");
  EXPECT_EQ(q.answers[1].text, "Четыре ровно");
  EXPECT_EQ(q.answers[2].text, "1.5 литра");  // variant 3's text, not its number
  EXPECT_FALSE(q.answers[0].right);
  EXPECT_TRUE(q.answers[1].right);
  // The explanation once, as the general feedback.
  EXPECT_EQ(q.answers[0].feedback, "");
  EXPECT_EQ(q.answers[1].feedback, "");
  EXPECT_EQ(q.feedback, "Четыре: 2 + 2 = 4.");
  EXPECT_TRUE(exported.notes.empty());
  EXPECT_EQ(exported.leftOut, "");
}

// A platform would take such a record with no right answer, or as another kind of question, or
// refuse the whole file: it is left out, and why is said.
TEST(QuestionOfRecord, RecordWithoutARightVariantIsLeftOut) {
  struct Case {
    const char* rnq;
    const char* var21;
    const char* leftOut;
  };
  // A variant reading just "2." is blank once its number is dropped, so naming it as right leaves
  // no usable answer.
  const std::vector<Case> cases = {
      {"3", "2. нет", "RNQ 3 names no variant of 2; left out"},
      {"0", "2. нет", "RNQ 0 names no variant of 2; left out"},
      {"", "2. нет", "RNQ is blank and names no variant of 2; left out"},
      // The table's bytes reach the terminal escaped.
      {"\x1B[2J", "2. нет", "RNQ \\x1B[2J names no variant of 2; left out"},
      {"2", "2.", "its right variant 2 is blank; left out"},
      {"1", "", ""},  // a blank wrong variant is only not written
  };
  for (const Case& c : cases) {
    const ExportedQuestion exported = questionOfRecord(
        record({"Вопрос", "", "1. да", "", c.var21, "", "", "", "", "", "", "", "", "", c.rnq}), 1);
    EXPECT_EQ(exported.leftOut, c.leftOut) << c.rnq;
    if (*c.leftOut == '\0') {
      ASSERT_EQ(exported.question.answers.size(), 1u);
      // Variant 3 is blank in every row too, but gets no note.
      EXPECT_EQ(exported.notes, std::vector<std::string>{"variant 2 is blank; written without it"});
    }
  }
}

}  // namespace
}  // namespace trenazher::bank
