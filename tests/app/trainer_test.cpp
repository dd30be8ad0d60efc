// The whole trainer run headless over small fixture banks, checked through its trace.
#include <gtest/gtest.h>

#include "testing/fixture_bank.h"

namespace trenazher::testing {
namespace {

std::vector<Question> threeQuestions() {
  Question twoVariants;
  twoVariants.q1 = "Сколько будет 2 + 2?";
  twoVariants.v11 = "1. Три";
  twoVariants.v21 = "2. Четыре";
  twoVariants.a1 = "Два и два - четыре.";
  twoVariants.rnq = "2";
  Question threeVariants;
  threeVariants.q1 = "Какой цвет у неба?";
  threeVariants.v11 = "1. Зелёный";
  threeVariants.v21 = "2. Красный";
  threeVariants.v31 = "3. Голубой";
  threeVariants.pict = "q2.pic";
  threeVariants.rnq = "3";
  Question blankNumber;
  blankNumber.q1 = "Вопрос без ответа";
  blankNumber.v11 = "1. Да";
  blankNumber.v21 = "2. Нет";
  blankNumber.a1 = "Первая строка ответа";
  blankNumber.a5 = "Пятая строка ответа";
  blankNumber.rnq = "";
  return {twoVariants, threeVariants, blankNumber};
}

// The trace line of the refusal message. Its column 16 keeps it apart from the answer text, which
// starts at column 0 of the same row.
constexpr const char* kInvalid =
    "GSAY(19, 16, \"Недопустимый вариант ответа. Исправьте значение.\", 12)";
// Ends a run from the menu whatever item is highlighted: End goes to the last item and Enter takes
// it, which leaves with status 0.
constexpr const char* kLeave = "key End\nkey Enter\n";

TEST(Trainer, TestSessionJudgesCountsAndReports) {
  BankFolder folder("test-session");
  writeBank(folder.path(), threeQuestions());
  // Up goes from item 2, where the menu starts, to item 1, the test. The refused 3 leaves question
  // 1 open, so the 2 typed next answers the same question.
  const TrainerRun run =
      runTrainer(folder, std::string("key Up\nkey Enter\n") +
                             "type 3\nkey Enter\n"  // out of range: two variants only
                             "type 2\nkey Enter\n"  // right
                             "key Space\n"
                             "type 1\nkey Enter\n"  // wrong
                             "key Esc\n"            // at the continue prompt: the report
                             "key Enter\n" +
                             kLeave);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.finalMode, 3);
  const int first = run.find("GSAY(0, 68, \"Вопрос :  1\", 13)");
  // find returns -1 when there is no such line, and the searches below start at this index, so the
  // test stops here if it is missing.
  ASSERT_GE(first, 0);
  // The question has 20 characters, hence column (80 - 20) / 2 = 30.
  EXPECT_GE(run.find("GSAY(2, 30, \"Сколько будет 2 + 2?   ", first), 0) << "centred line 1";
  EXPECT_GE(run.find("LOADPIC(\"\", 320, 70)", first), 0);
  const int invalid = run.find(kInvalid, first);
  const int right = run.find("GSAY(17, 10, \"ОТВЕТ ПРАВИЛЬНЫЙ\", 14)", first);
  ASSERT_GE(invalid, 0);
  EXPECT_GT(right, invalid);
  const int second = run.find("GSAY(0, 68, \"Вопрос :  2\", 13)", right);
  ASSERT_GE(second, 0);
  EXPECT_GE(run.find("LOADPIC(\"q2.pic\", 320, 70)", second), 0);
  EXPECT_GE(run.find("GSAY(17, 10, \"ОТВЕТ НЕПРАВИЛЬНЫЙ\", 12)", second), 0);
  EXPECT_GE(run.find("GSAY(21, 17, \"Вы ответили правильно на 1 из 2 вопросов .\")", second), 0);
  EXPECT_GE(run.find("GRECTANGLE(79, 269, 561, 333)", second), 0);
  EXPECT_EQ(run.find("ANSW"), -1);
  // Record 1 does have answer text, so a test that showed it would put a line here. The refusal
  // message on this row starts at column 16 and is not matched.
  EXPECT_EQ(run.find("GSAY(19, 0,"), -1) << "a test shows no answer text";
}

TEST(Trainer, EscAtTheFirstEntryReportsNoneOfNone) {
  BankFolder folder("esc-first");
  writeBank(folder.path(), threeQuestions());
  const TrainerRun run =
      runTrainer(folder, std::string("key Up\nkey Enter\nkey Esc\nkey Enter\n") + kLeave);
  EXPECT_EQ(run.status, 0);
  // A question left at its entry is not counted, so the total is 0 and not 1.
  EXPECT_GE(run.find("GSAY(21, 17, \"Вы ответили правильно на 0 из 0 вопросов .\")"), 0);
}

TEST(Trainer, FortyQuestionsWrapOverATableOfTen) {
  BankFolder folder("forty");
  writeBank(folder.path(), numberedQuestions(10));
  std::string script = "key Up\nkey Enter\n";
  // Answer 1 is right for every numbered question. Space passes the continue prompt, and after the
  // fortieth the report comes without Esc, to be closed by the Enter below.
  for (int i = 0; i < 40; ++i) script += "type 1\nkey Enter\nkey Space\n";
  script += std::string("key Enter\n") + kLeave;
  const TrainerRun run = runTrainer(folder, script);
  EXPECT_EQ(run.status, 0);
  const int eleventh = run.find("GSAY(0, 68, \"Вопрос : 11\", 13)");
  ASSERT_GE(eleventh, 0);
  // Question 11 is record 1 again, as 11 - 10 = 1. The blank after the number keeps 1 from
  // matching 10.
  EXPECT_GE(run.find("GSAY(2, 33, \"Вопрос номер 1 ", eleventh), 0);
  EXPECT_LT(run.find("GSAY(2, 33, \"Вопрос номер 1 ", eleventh),
            run.find("GSAY(2, 33, \"Вопрос номер 2 ", eleventh));
  EXPECT_GE(run.find("GSAY(0, 68, \"Вопрос : 40\", 13)"), 0);
  EXPECT_EQ(run.find("GSAY(0, 68, \"Вопрос : 41\", 13)"), -1);
  EXPECT_GE(run.find("GSAY(21, 17, \"Вы ответили правильно на 40 из 40 вопросов .\")"), 0);
}

TEST(Trainer, TrainingArrowsAndAnswerText) {
  BankFolder folder("training");
  writeBank(folder.path(), threeQuestions());
  // The records asked are 1, 2, 1 and 3. Down passes with no number typed but Up does not, so the
  // first Up only brings the message; Up from record 1 wraps to the last one.
  const TrainerRun run = runTrainer(folder, std::string("key Enter\n") +  // item 2: training
                                                "key Down\n"        // record 1 -> 2, no message
                                                "key Up\n"          // with 0: the message
                                                "type 1\nkey Up\n"  // record 2 -> 1
                                                "type 1\nkey Up\n"  // record 1 -> the last record
                                                "type 1\nkey Enter\n"  // wrong: a blank RNQ is 0
                                                "key Esc\n" +
                                                kLeave);
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> order;
  // A question's first line is written on row 2, so each match is one question shown; starting
  // again at i + 1 steps past the match just found.
  for (int i = run.find("GSAY(2, "); i >= 0; i = run.find("GSAY(2, ", i + 1)) {
    order.push_back(run.trace[static_cast<std::size_t>(i)].substr(0, 40));
  }
  ASSERT_EQ(order.size(), 4u);
  const int message = run.find(kInvalid);
  ASSERT_GE(message, 0);
  EXPECT_GT(message, run.find("LOADPIC(\"q2.pic\", 320, 70)")) << "no message before record 2";
  EXPECT_EQ(run.count(kInvalid), 1);
  const int last = run.find("GSAY(2, 31.5, \"Вопрос без ответа");
  ASSERT_GE(last, 0);
  EXPECT_GE(run.find("GSAY(19, 0, \"Первая строка ответа", last), 0);
  EXPECT_GE(run.find("GSAY(23, 0, \"Пятая строка ответа", last), 0);
  EXPECT_GE(run.find("GSAY(24, 6, \"Для продолжения нажмите любую клавишу, ESC - возврат в "
                     "основное меню\", 11)",
                     last),
            0);
  EXPECT_EQ(run.find("GSAY(21, 17,"), -1) << "training ends without a report";
  // The trace writes the arrow's byte 0x19 as four characters, a backslash, x, 1 and 9, so the
  // backslash is doubled here.
  EXPECT_GE(run.find("GSAY(21, 9, \"\\x19 - переход к следующему вопросу,"), 0);
}

TEST(Trainer, MenuTimeOutStartsTrainingThatAnswersByItself) {
  BankFolder folder("self");
  writeBank(folder.path(), threeQuestions());
  // No key is pressed, so the time limits of the menu and of training drive the run. The script
  // runs out in the middle of training, which ends it with status 3 and not 0.
  const TrainerRun run = runTrainer(folder, "wait 17");
  EXPECT_EQ(run.status, 3);
  const int title = run.find("GSAY(0, 62, \"Режим : ОБУЧЕНИЕ\", 13)");
  ASSERT_GE(title, 0);
  // Times are in hundredths of a second: the menu waits 10 seconds, the answer comes 2 seconds
  // later, the verdict after 1 more and the next screen after 3 more. That makes 16 seconds,
  // inside the 17 of the script.
  EXPECT_EQ(run.timeOf(title), 1000);
  const int one = run.find("GSAY(17, 35, \"1\", 12)");
  ASSERT_GE(one, 0);
  EXPECT_EQ(run.timeOf(one), 1200);
  const int verdict = run.find("GSAY(17, 10, \"ОТВЕТ НЕПРАВИЛЬНЫЙ\", 12)");
  ASSERT_GE(verdict, 0);
  EXPECT_EQ(run.timeOf(verdict), 1300);
  const int next = run.find("GCLEAR()", verdict);
  ASSERT_GE(next, 0);
  EXPECT_EQ(run.timeOf(next), 1600);
  EXPECT_EQ(run.find("GGETNUM"), -1);
}

TEST(Trainer, EscInTheMenuEntersItAgainOnTheSameItem) {
  BankFolder folder("menu-esc");
  writeBank(folder.path(), threeQuestions());
  const TrainerRun run = runTrainer(folder, std::string("key Down\nkey Esc\n") + kLeave);
  EXPECT_EQ(run.status, 0);
  // Item 2 is highlighted when the menu opens and once more when Esc enters it again, although
  // Down had moved the highlight off it.
  EXPECT_EQ(run.count("GRECTANGLE(438, 55, 634, 100, 12)"), 2);
  EXPECT_EQ(run.find("GCLEAR"), -1) << "no session was started";
  EXPECT_GE(run.find("SETTMODE(3)"), 0);
  EXPECT_EQ(run.finalMode, 3);
}

TEST(Trainer, MenuComesBackOnTheItemOfTheLastSession) {
  BankFolder folder("menu-return");
  writeBank(folder.path(), threeQuestions());
  const TrainerRun run =
      runTrainer(folder, std::string("key Up\nkey Enter\nkey Esc\nkey Enter\n") +
                             "key Esc\n"                       // menu again, on item 1
                             "key Down\nkey Enter\nkey Esc\n"  // training, left at once
                             "key Esc\n" +
                             kLeave);
  EXPECT_EQ(run.status, 0);
  const int report = run.find("GSAY(21, 17,");
  ASSERT_GE(report, 0);
  // Starting at LOADHALO, which puts the menu's picture back, skips the rectangle that frames the
  // report.
  const int afterTest = run.find("GRECTANGLE(", run.find("LOADHALO", report));
  // The first highlight after the screen is restored shows the item of the session.
  auto firstHighlight = [&](int from) {
    // Colour 12 marks a highlight. Whichever box gets it first is the item; 0 means that neither
    // did.
    const int one = run.find("GRECTANGLE(33, 9, 288, 55, 12)", from);
    const int two = run.find("GRECTANGLE(438, 55, 634, 100, 12)", from);
    if (one >= 0 && (two < 0 || one < two)) return 1;
    return two >= 0 ? 2 : 0;
  };
  EXPECT_EQ(firstHighlight(afterTest), 1);
  EXPECT_EQ(firstHighlight(run.find("LOADHALO", run.find("GSAY(0, 62,"))), 2);
}

// The table is cut to one record at the first continue prompt: the records past that which the
// session has not read yet show blank, and standard error says so once, naming the file, the
// record and the records left.
TEST(Trainer, TableThatShrinksWhileRunningIsNamedOnceOnStandardError) {
  BankFolder folder("shrinks");
  writeBank(folder.path(), numberedQuestions(10));
  std::string script = "key Up\nkey Enter\ntype 1\nkey Enter\nshot shrink\nkey Space\n";
  // Question 1 and these 14 make 15, five more than the 10 records, so record 1 comes up again as
  // question 11 after the cut.
  for (int i = 0; i < 14; ++i) script += "type 1\nkey Enter\nkey Space\n";
  script += std::string("key Esc\nkey Enter\n") + kLeave;
  const auto table = folder.path() / "QWEST.DBF";
  // Thirteen fields of 80 bytes, one of 12 and one of 1, and the deletion mark before each record:
  // 1054 bytes. Nine records and the end mark make 9487 bytes to cut.
  const std::uint64_t recordLength = 13 * 80 + 12 + 1 + 1;
  // The header and record 1; the end mark goes too.
  const std::uint64_t oneRecord = std::filesystem::file_size(table) - 9 * recordLength - 1;
  ::testing::internal::CaptureStderr();
  // The handler runs at the script's shot, between the first verdict and Space, while the session
  // is under way.
  const TrainerRun run = runTrainer(folder, script, {}, [&](const std::string&) {
    std::filesystem::resize_file(table, oneRecord);
  });
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, 0);
  const std::string said = "trenazher: QWEST.DBF: record ";
  const std::string rest =
      " is not in the table any more: it holds 1 record now, 10 when it was opened; those "
      "questions show blank\n";
  ASSERT_TRUE(errors.starts_with(said)) << errors;
  // The number ends at the first blank after the opening words. Everything from that blank on must
  // equal rest, so a second message would fail the comparison.
  const std::size_t number = errors.find(' ', said.size());
  ASSERT_NE(number, std::string::npos);
  EXPECT_EQ(errors.substr(number), rest) << "said once";
  const int record = std::stoi(errors.substr(said.size(), number - said.size()));
  // Which record is named depends on how many were read before the cut, so only record 1, which is
  // still there, is ruled out.
  EXPECT_GE(record, 2);
  // That record's question is blank; record 1 is asked again, and the session goes on.
  EXPECT_EQ(run.find("GSAY(2, 33, \"Вопрос номер " + std::to_string(record) + " "), -1);
  EXPECT_GE(run.find("GSAY(0, 68, \"Вопрос : 15\", 13)"), 0);
  EXPECT_GE(run.count("GSAY(2, 33, \"Вопрос номер 1 "), 2);
}

TEST(Trainer, TestLeftWithEscResumesAtTheUnansweredQuestion) {
  BankFolder folder("resume");
  writeBank(folder.path(), threeQuestions());
  const TrainerRun run = runTrainer(folder, std::string("key Up\nkey Enter\n") +
                                                "type 2\nkey Enter\nkey Space\n"  // record 1 judged
                                                "key Esc\nkey Enter\n"  // record 2 left unanswered
                                                "key Enter\nkey Esc\nkey Enter\n" +
                                                kLeave);
  EXPECT_EQ(run.status, 0);
  const int firstReport = run.find("GSAY(21, 17, \"Вы ответили правильно на 1 из 1 вопросов .\")");
  ASSERT_GE(firstReport, 0);
  const int next = run.find("GSAY(2, ", firstReport);
  ASSERT_GE(next, 0);
  // Both searches start at the report and must meet: the first question after it is record 2, not
  // record 1 or 3.
  EXPECT_EQ(run.find("GSAY(2, 31, \"Какой цвет у неба?", firstReport), next);
}

TEST(Trainer, RetryPromptWhenTheTableIsMissing) {
  BankFolder folder("retry");
  const TrainerRun no = runTrainer(folder, "key x\nkey N");
  EXPECT_EQ(no.status, 0);
  EXPECT_EQ(no.topRows.substr(0, 42), "Proc EX2 line 14, open error QWEST.DBF (2)");
  EXPECT_EQ(no.topRows.substr(65, 12), "Retry? (Y/N)");
  // The table is opened before the graphics mode is set, so a run that gives up here does not get
  // that far.
  EXPECT_EQ(no.find("SETGRMODE"), -1);
  // The prompt is written through the module, traced like every other screen.
  EXPECT_TRUE(no.has("0.00 GSAY(0, 0, \"Proc EX2 line 14, open error QWEST.DBF (2)\", 7) -> 0"));
  EXPECT_TRUE(no.has("0.00 GSAY(0, 65, \"Retry? (Y/N)\", 7) -> 0"));

  // The shot plays the part of someone putting the table in place while the prompt waits: its
  // handler writes the bank, and Y then finds it.
  const TrainerRun yes =
      runTrainer(folder, std::string("shot appear\nkey Y\n") + kLeave, {},
                 [&](const std::string&) { writeBank(folder.path(), threeQuestions()); });
  EXPECT_EQ(yes.status, 0);
  EXPECT_GE(yes.find("SETGRMODE(4) -> 25"), 0);
}

TEST(Trainer, TableWithoutAFieldIsRefusedByName) {
  BankFolder folder("layout");
  writeBank(folder.path(), threeQuestions(), "RNQ");
  const TrainerRun run = runTrainer(folder, "key n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.topRows.substr(0, 30), "QWEST.DBF: field RNQ is missin");
}

TEST(Trainer, EmptyTableSaysSoAndReturnsToTheMenu) {
  BankFolder folder("empty");
  writeBank(folder.path(), {});
  // Space closes the message. kLeave works only from the menu, so status 0 shows that the run came
  // back there.
  const TrainerRun run = runTrainer(folder, std::string("key Enter\nkey Space\n") + kLeave);
  EXPECT_EQ(run.status, 0);
  EXPECT_GE(run.find("GSAY(12, 19.5, \"В таблице вопросов нет ни одного вопроса.\", 14)"), 0);
}

TEST(Trainer, AdapterWithoutTheGraphicsModeSaysSo) {
  BankFolder folder("adapter");
  writeBank(folder.path(), threeQuestions());
  const TrainerRun run =
      runTrainer(folder, "key Enter", *graphics::raster::findAdapterPreset("ega-colour-14"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.finalMode, 3);
  EXPECT_EQ(run.find("GRECTANGLE"), -1);
  const int said = run.find("GSAY(0, 0, \"Адаптер не поддерживает графический режим");
  // The message is written in text mode, so it must follow the mode change. A missing message
  // gives -1 and fails here too.
  EXPECT_GT(said, run.find("SETTMODE(3)"));
}

// Standard error names the preset, so that a run that ends with status 1 says why.
TEST(Trainer, AdapterWithoutTheGraphicsModeIsNamedOnStandardError) {
  BankFolder folder("adapter-said");
  writeBank(folder.path(), threeQuestions());
  for (const char* preset : {"ega-colour-14", "ega-mono"}) {
    SCOPED_TRACE(preset);
    ::testing::internal::CaptureStderr();
    const TrainerRun run =
        runTrainer(folder, "key Enter", *graphics::raster::findAdapterPreset(preset));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 1);
    const std::string text = "the adapter preset " + std::string(preset) +
                             " cannot show the 640 x 350 graphics mode; --adapter names one that "
                             "can (see --help)";
    EXPECT_EQ(said, "trenazher: " + text + "\n");
    EXPECT_EQ(run.notices, std::vector<std::string>{text}) << "and beside the screen";
  }
}

// A table that says its texts are Windows-1251 shows them as CP866 all the same (the designed
// run), but standard error and the window say so once, naming what said it and the table.
TEST(Trainer, TableMarkedWindows1251IsNamedOnStandardErrorAndBesideTheScreen) {
  const struct {
    const char* name;
    // Written into the table's header. 0 names no page, and then the .cpg file decides; 0x26 names
    // CP866 and outweighs a .cpg that says 1251.
    std::uint8_t mark;
    const char* cpgName;  // nullptr: no .cpg
    const char* cpg;
    const char* source;  // nullptr: nothing is said
  } cases[] = {
      {"MarkOfWindows1251", 0x57, nullptr, "", "code page mark 0x57"},
      {"OtherMarkOfWindows1251", 0xC9, nullptr, "", "code page mark 0xC9"},
      {"CpgBesideAnUnmarkedTable", 0x00, "QWEST.cpg", "1251\r\n", "QWEST.cpg"},
      {"CpgInAnyLetterCase", 0x00, "qwest.CPG", "ANSI 1251", "qwest.CPG"},
      {"MarkOfCp866OutweighsTheCpg", 0x26, "QWEST.cpg", "1251", nullptr},
      {"CpgOfCp866", 0x00, "QWEST.cpg", "866", nullptr},
      {"CpgThatNamesNoPageIsLeftToCheck", 0x00, "QWEST.cpg", "KOI8-R", nullptr},
      {"NeitherMarkNorCpg", 0x00, nullptr, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BankFolder folder(std::string("page-") + c.name);
    writeBank(folder.path(), threeQuestions());
    {
      // Opening for both reading and writing keeps the table's contents, where writing alone would
      // empty it. The block closes the file before the trainer opens it.
      std::fstream table(folder.path() / "QWEST.DBF",
                         std::ios::in | std::ios::out | std::ios::binary);
      // A DBF header keeps its code page mark in byte 29, counted from 0.
      table.seekp(29);
      table.put(static_cast<char>(c.mark));
    }
    if (c.cpgName != nullptr) std::ofstream(folder.path() / c.cpgName) << c.cpg;
    ::testing::internal::CaptureStderr();
    const TrainerRun run =
        runTrainer(folder, std::string("key Up\nkey Enter\nkey Esc\nkey Enter\n") + kLeave);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.status, 0);
    EXPECT_GE(run.find("GSAY(2, 30, \"Сколько будет 2 + 2?   "), 0) << "the question is shown";
    if (c.source == nullptr) {
      EXPECT_EQ(said, "");
      EXPECT_TRUE(run.notices.empty());
      continue;
    }
    const std::string text = std::string(c.source) + " says the texts of " +
                             (folder.path() / "QWEST.DBF").string() +
                             " are in Windows-1251, but the trainer shows them as CP866: "
                             "trenazher-bank recode rewrites the table in CP866";
    EXPECT_EQ(said, "trenazher: " + text + "\n");
    EXPECT_EQ(run.notices, std::vector<std::string>{text});
  }
}

}  // namespace
}  // namespace trenazher::testing
