#include "app/session.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/texts.h"
#include "base/blanks.h"
#include "graphics/colours.h"
#include "graphics/key_codes.h"
#include "question_table/session_layout.h"

namespace trenazher::app {
namespace {

namespace colour = graphics::colour;
namespace key = graphics::key_code;
namespace layout = question_table::layout;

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

const std::string kVariantBlanks(layout::kVariantBlanks, ' ');
const std::string kPromptBlanks(layout::kPromptBlanks, ' ');
const std::string kClearBlanks(layout::kClearBlanks, ' ');

// What the wait it lives over asks for, told to the machine's observer; Nothing after it.
class WaitShown {
 public:
  WaitShown(ModuleCalls& calls, WaitFor what, std::span<const ScreenBox> variants = {})
      : calls_(calls) {
    calls.waitShown(what, variants);
  }
  ~WaitShown() { calls_.waitShown(WaitFor::Nothing); }
  WaitShown(const WaitShown&) = delete;
  WaitShown& operator=(const WaitShown&) = delete;

 private:
  ModuleCalls& calls_;
};

// Nothing to ask: says so, and waits for a key before the menu comes back.
void showEmptyTable(ModuleCalls& calls, const LessonOptions& options) {
  calls.GSAY(layout::kNoQuestionsRow, questionColumn(texts::kEmptyTable), texts::kEmptyTable,
             colour::kYellow);
  calls.GSAY(layout::kNoQuestionsKeyRow, questionColumn(texts::kPressAnyKey), texts::kPressAnyKey,
             colour::kLightCyan);
  const WaitShown shown(calls, WaitFor::AnyKey);
  calls.INKEY(keyWaitSeconds(10, options));
}

// What the question screen leaves for the rest of its question: NMX, the highest variant that
// may be answered (3 when variant 3 has a first line, else 2), and when it was shown.
struct QuestionScreen {
  int NMX = 2;
  std::int64_t shownAt = 0;
};

// The question screen of the current record, question SCORE of the session: the title, the
// question, the variants, the picture, the prompt and the keys' help.
QuestionScreen showQuestionScreen(ModuleCalls& calls, question_table::QuestionTable& table,
                                  bool training, int SCORE) {
  calls.GSAY(layout::kTitleRow, layout::kTitleColumn, texts::kTitle, colour::kLightMagenta);
  if (training) {
    calls.GSAY(layout::kTitleRow, layout::kTrainingModeColumn, texts::kModeTraining,
               colour::kLightMagenta);
  } else {
    calls.GSAY(layout::kTitleRow, layout::kTestingModeColumn, texts::kModeTesting,
               colour::kLightMagenta);
    char number[16];
    std::snprintf(number, sizeof number, "%2d", SCORE);
    calls.GSAY(layout::kTitleRow, layout::kQuestionNumberColumn,
               std::string(texts::kQuestionNumber) + number, colour::kLightMagenta);
  }
  for (int i = 1; i <= 2; ++i) {
    const std::string line = table.fieldText(fieldName("qwest", i));
    const double NCO = i == 1 ? questionColumn(line) : 0;
    calls.GSAY(layout::kQuestionRow + i - 1, NCO, line, colour::kLightCyan);
  }
  calls.GSAY(layout::kVariantsTitleRow, layout::kVariantsTitleColumn, texts::kVariants,
             colour::kYellow);
  int NMX = 2;
  for (int v = 1; v <= 3; ++v) {
    const std::string line1 = table.fieldText(fieldName("var", v, 1));
    const std::string line2 = table.fieldText(fieldName("var", v, 2));
    const int row = layout::variantRow(v);
    calls.GSAY(row, 0, line1, colour::kWhite);
    calls.GSAY(row + 1, 0, line2);
    calls.GSAY(row + 2, 0, kVariantBlanks);
    if (v == 3 && !base::dropBlanks(line1).empty()) NMX = 3;
  }
  const std::string LP(base::dropTrailingBlanks(table.fieldText("pict")));
  calls.LOADPIC(LP, layout::kPictureX, layout::kPictureY);
  const std::int64_t shownAt = calls.elapsedHundredths();
  calls.GSAY(layout::kPromptRow, layout::kPromptColumn, texts::kPrompt, colour::kYellow);
  if (training) {
    calls.GSAY(layout::kHelpRow, layout::kTrainingHelpColumn,
               std::string(1, '\x19') + std::string(texts::kHelpTraining), colour::kLightCyan);
  } else {
    calls.GSAY(layout::kHelpRow, layout::kTestingHelpColumn, texts::kHelpTesting,
               colour::kLightCyan);
  }
  return {NMX, shownAt};
}

// What the answer entry ended with: the number N and the key LK1 that ended it.
struct Answer {
  double N = 0;
  int LK1 = 0;
};

// The answer entry, repeated with a message until it is accepted. Without a user (AUTOK not
// 0) the answer is 1 after two seconds, and Esc within one more second ends the session.
Answer enterAnswer(ModuleCalls& calls, std::int16_t AUTOK, int NMX, bool training) {
  double N = 0;
  int LK1 = 0;
  const std::vector<ScreenBox> variants = variantBoxes(NMX);
  for (;;) {
    if (AUTOK == 0) {
      const WaitShown shown(calls, WaitFor::Variant, variants);
      N = calls.GGETNUM(layout::kPromptRow, layout::kEntryColumn, N, 1, 0, colour::kYellow);
      LK1 = calls.LASTKEY();
    } else {
      calls.INKEY(2);
      N = 1;
      calls.GSAY(layout::kPromptRow, layout::kEntryColumn, "1", colour::kLightRed);
      LK1 = calls.INKEY(1) == key::kEsc ? key::kEsc : key::kEnter;
    }
    if (!entryRejected(N, NMX, LK1, training)) return {N, LK1};
    calls.GSAY(layout::kMessageRow, layout::kMessageColumn, texts::kInvalidAnswer,
               colour::kLightRed);
  }
}

// The verdict on answer N to the current record: the prompt and the help make room for it, and
// in training a wrong answer shows the answer text. Returns the record's RNQ, whether N is
// right, and the row NCO of the continue prompt.
struct Judgement {
  double RNQ = 0;
  bool right = false;
  int NCO = layout::kContinueRow;
};
Judgement showVerdict(ModuleCalls& calls, question_table::QuestionTable& table, bool training,
                      double N) {
  Judgement verdict;
  calls.GSAY(layout::kVerdictRow, layout::kPromptColumn, kPromptBlanks);
  calls.GSAY(layout::kMessageRow, layout::kClearColumn, kClearBlanks);
  calls.GSAY(layout::kHelpRow, layout::kClearColumn, kClearBlanks);
  verdict.RNQ = table.fieldNumber("rnq");
  verdict.right = N == verdict.RNQ;
  if (!verdict.right) {
    calls.GSAY(layout::kVerdictRow, layout::kVerdictColumn, texts::kWrong, colour::kLightRed);
    if (training) {
      for (int i = 1; i <= layout::kAnswerLines; ++i) {
        calls.GSAY(layout::kAnswerRow + i - 1, 0, table.fieldText(fieldName("answ", i)),
                   colour::kYellow);
      }
      verdict.NCO = layout::kContinueBelowAnswerRow;
    }
  } else {
    calls.GSAY(layout::kVerdictRow, layout::kVerdictColumn, texts::kRight, colour::kYellow);
  }
  return verdict;
}

// The continue prompt on row NCO; returns the key that answered it (0 when none came in time).
int continuePrompt(ModuleCalls& calls, int NCO, bool training, const LessonOptions& options) {
  calls.GSAY(NCO, layout::kContinueColumn,
             training ? texts::kContinueTraining : texts::kContinueTesting, colour::kLightCyan);
  const WaitShown shown(calls, WaitFor::AnyKey);
  return calls.INKEY(keyWaitSeconds(3, options));
}

// The report at the end of a test: RSCORE right out of SCORE questions, in a framed box.
void showReport(ModuleCalls& calls, int SCORE, int RSCORE, const LessonOptions& options) {
  calls.GBAR(0, 250, 639, 349, colour::kBlack);
  calls.GSAY(
      layout::kReportTitleRow, layout::kReportTitleColumn,
      std::string(texts::kSession) + std::string(texts::kTesting) + std::string(texts::kEnded),
      colour::kLightCyan);
  calls.GSAY(layout::kReportCountRow, layout::kReportCountColumn,
             std::string(texts::kAnsweredRight) + calls.ALLTRIM(formatCount(RSCORE)) +
                 std::string(texts::kOutOf) + calls.ALLTRIM(formatCount(SCORE)) +
                 std::string(texts::kQuestions));
  calls.GSAY(layout::kReportMenuRow, layout::kReportMenuColumn, texts::kToMenu);
  calls.GRECTANGLE(80, 270, 560, 332, colour::kLightCyan);
  calls.GRECTANGLE(79, 269, 561, 333);
  const WaitShown shown(calls, WaitFor::AnyKey);
  calls.INKEY(keyWaitSeconds(3, options));
}

}  // namespace

std::vector<ScreenBox> variantBoxes(int NMX) {
  std::vector<ScreenBox> boxes;
  for (int v = 1; v <= NMX; ++v) {
    const int row = layout::variantRow(v);
    boxes.push_back(
        {0, row * layout::kCellHeight, layout::kPictureX - 1, (row + 2) * layout::kCellHeight - 1});
  }
  return boxes;
}

bool entryRejected(double N, int NMX, int LK1, bool training) {
  return (N < 1 || N > NMX) && LK1 != key::kEsc && !(training && LK1 == key::kDown);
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
    showEmptyTable(calls, options);
    if (ended) ended({});
    return {};
  }
  if (options.once && !training) {
    table.goFirst();
    MAXT = static_cast<int>(std::min<std::uint32_t>(kMaxQuestions, table.recordCount()));
  }

  while (SCORE < MAXT) {
    calls.GCLEAR();
    ++SCORE;
    const std::uint32_t record = table.recordNumber();
    const QuestionScreen screen = showQuestionScreen(calls, table, training, SCORE);
    const Answer answer = enterAnswer(calls, AUTOK, screen.NMX, training);
    const double N = answer.N;
    const int LK1 = answer.LK1;

    if (LK1 == key::kEsc) {
      --SCORE;  // the question on the screen does not count
      break;
    }
    const std::int64_t answeredAt = calls.elapsedHundredths();
    const auto counted = [&](Verdict verdict, double rightAnswer) {
      asked.push_back({record, N, verdict, rightAnswer, screen.shownAt, answeredAt,
                       std::string(base::dropBlanks(table.fieldText("qwest1")))});
    };
    if (training && LK1 == key::kUp) {
      counted(Verdict::Back, 0);
      question_table::stepBack(table);
      continue;
    }
    if (training && LK1 == key::kDown) {
      counted(Verdict::Forward, 0);
      question_table::advance(table);
      continue;
    }

    const Judgement verdict = showVerdict(calls, table, training, N);
    counted(verdict.right ? Verdict::Right : Verdict::Wrong, verdict.RNQ);
    if (verdict.right) ++RSCORE;
    question_table::advance(table);

    if (continuePrompt(calls, verdict.NCO, training, options) == key::kEsc) break;
  }

  SessionResult result{SCORE, RSCORE, std::move(asked)};
  if (ended) ended(result);
  if (!training) showReport(calls, SCORE, RSCORE, options);
  return result;
}

}  // namespace trenazher::app
