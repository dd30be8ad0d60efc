#include "app/session.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/texts.h"
#include "base/blanks.h"
#include "question_table/session_layout.h"

namespace trenazher::app {
namespace {

// A count as the report formats it before trimming: right-aligned in ten characters.
std::string formatCount(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%10d", n);
  return buffer;
}

std::string fieldName(std::string_view stem, int first, int second = 0) {
  std::string name(stem);
  name += static_cast<char>('0' + first);
  if (second != 0) name += static_cast<char>('0' + second);
  return name;
}

const std::string kBlanks35(question_table::layout::kVariantBlanks, ' ');
const std::string kBlanks36(36, ' ');
const std::string kBlanks70(70, ' ');

}  // namespace

bool entryRejected(double N, int NMX, int LK1, bool training) {
  return (N < 1 || N > NMX) && LK1 != 27 && !(training && LK1 == 24);
}

double questionColumn(std::string_view line) {
  const auto QQL = static_cast<double>(base::dropBlanks(line).size());
  return QQL < 78 ? (80 - QQL) / 2 : 0;
}

SessionResult QWEST(ModuleCalls& calls, question_table::QuestionTable& table, std::string_view REZ,
                    std::int16_t AUTOK, const LessonOptions& options,
                    const std::function<void(const SessionResult&)>& ended) {
  const bool training = REZ == "e";
  int MAXT = kMaxQuestions;
  calls.GCLEAR();
  int SCORE = 0;
  int RSCORE = 0;
  std::vector<AskedQuestion> asked;

  if (table.recordCount() == 0) {
    // Nothing to ask: say so, and go back to the menu.
    calls.GSAY(12, questionColumn(texts::kEmptyTable), texts::kEmptyTable, 14);
    calls.GSAY(14, questionColumn(texts::kPressAnyKey), texts::kPressAnyKey, 11);
    calls.INKEY(keyWaitSeconds(10, options));
    if (ended) ended({});
    return {};
  }
  if (options.once && !training) {
    table.goFirst();
    MAXT = static_cast<int>(std::min<std::uint32_t>(kMaxQuestions, table.recordCount()));
  }

  while (SCORE < MAXT) {
    // The question screen.
    calls.GCLEAR();
    ++SCORE;
    const std::uint32_t record = table.recordNumber();
    calls.GSAY(0, 2, texts::kTitle, 13);
    if (training) {
      calls.GSAY(0, 62, texts::kModeTraining, 13);
    } else {
      calls.GSAY(0, 40, texts::kModeTesting, 13);
      char number[16];
      std::snprintf(number, sizeof number, "%2d", SCORE);
      calls.GSAY(0, 68, std::string(texts::kQuestionNumber) + number, 13);
    }
    for (int i = 1; i <= 2; ++i) {
      const std::string line = table.fieldText(fieldName("qwest", i));
      const double NCO = i == 1 ? questionColumn(line) : 0;
      calls.GSAY(question_table::layout::kQuestionRow + i - 1, NCO, line, 11);
    }
    calls.GSAY(question_table::layout::kVariantsTitleRow,
               question_table::layout::kVariantsTitleColumn, texts::kVariants, 14);
    int NMX = 2;
    for (int v = 1; v <= 3; ++v) {
      const std::string line1 = table.fieldText(fieldName("var", v, 1));
      const std::string line2 = table.fieldText(fieldName("var", v, 2));
      const int row = question_table::layout::variantRow(v);
      calls.GSAY(row, 0, line1, 15);
      calls.GSAY(row + 1, 0, line2);
      calls.GSAY(row + 2, 0, kBlanks35);
      if (v == 3 && !base::dropBlanks(line1).empty()) NMX = 3;
    }
    const std::string LP(base::dropTrailingBlanks(table.fieldText("pict")));
    calls.LOADPIC(LP, question_table::layout::kPictureX, question_table::layout::kPictureY);
    const std::int64_t shownAt = calls.elapsedHundredths();
    double N = 0;
    calls.GSAY(question_table::layout::kPromptRow, question_table::layout::kPromptColumn,
               texts::kPrompt, 14);
    if (training) {
      calls.GSAY(question_table::layout::kHelpRow, 9,
                 std::string(1, '\x19') + std::string(texts::kHelpTraining), 11);
    } else {
      calls.GSAY(question_table::layout::kHelpRow, 13, texts::kHelpTesting, 11);
    }

    // The answer entry.
    int LK1 = 0;
    for (;;) {
      if (AUTOK == 0) {
        N = calls.GGETNUM(question_table::layout::kPromptRow, question_table::layout::kEntryColumn,
                          N, 1, 0, 14);
        LK1 = calls.LASTKEY();
      } else {
        calls.INKEY(2);
        N = 1;
        calls.GSAY(question_table::layout::kPromptRow, question_table::layout::kEntryColumn, "1",
                   12);
        LK1 = calls.INKEY(1) == 27 ? 27 : 13;
      }
      if (!entryRejected(N, NMX, LK1, training)) break;
      calls.GSAY(question_table::layout::kMessageRow, 16, texts::kInvalidAnswer, 12);
    }

    if (LK1 == 27) {
      --SCORE;  // the question on the screen does not count
      break;
    }
    const std::int64_t answeredAt = calls.elapsedHundredths();
    const auto counted = [&](Verdict verdict, double rightAnswer) {
      asked.push_back({record, N, verdict, rightAnswer, shownAt, answeredAt,
                       std::string(base::dropBlanks(table.fieldText("qwest1")))});
    };
    if (training && LK1 == 5) {
      counted(Verdict::Back, 0);
      question_table::stepBack(table);
      continue;
    }
    if (training && LK1 == 24) {
      counted(Verdict::Forward, 0);
      question_table::advance(table);
      continue;
    }

    // The verdict.
    int NCO = 21;
    calls.GSAY(17, 1, kBlanks36);
    calls.GSAY(19, 5, kBlanks70);
    calls.GSAY(21, 5, kBlanks70);
    const double RNQ = table.fieldNumber("rnq");
    const bool right = N == RNQ;
    counted(right ? Verdict::Right : Verdict::Wrong, RNQ);
    if (!right) {
      calls.GSAY(17, 10, texts::kWrong, 12);
      if (training) {
        for (int i = 1; i <= 5; ++i) {
          calls.GSAY(question_table::layout::kAnswerRow + i - 1, 0,
                     table.fieldText(fieldName("answ", i)), 14);
        }
        NCO = 24;
      }
    } else {
      calls.GSAY(17, 10, texts::kRight, 14);
      ++RSCORE;
    }
    question_table::advance(table);

    // The continue prompt.
    calls.GSAY(NCO, 6, training ? texts::kContinueTraining : texts::kContinueTesting, 11);
    LK1 = calls.INKEY(keyWaitSeconds(3, options));
    if (LK1 == 27) break;
  }

  SessionResult result{SCORE, RSCORE, std::move(asked)};
  if (ended) ended(result);
  if (!training) {
    calls.GBAR(0, 250, 639, 349, 0);
    calls.GSAY(
        20, 25,
        std::string(texts::kSession) + std::string(texts::kTesting) + std::string(texts::kEnded),
        11);
    calls.GSAY(21, 17,
               std::string(texts::kAnsweredRight) + calls.ALLTRIM(formatCount(RSCORE)) +
                   std::string(texts::kOutOf) + calls.ALLTRIM(formatCount(SCORE)) +
                   std::string(texts::kQuestions));
    calls.GSAY(22, 15, texts::kToMenu);
    calls.GRECTANGLE(80, 270, 560, 332, 11);
    calls.GRECTANGLE(79, 269, 561, 333);
    calls.INKEY(keyWaitSeconds(3, options));
  }
  return result;
}

}  // namespace trenazher::app
