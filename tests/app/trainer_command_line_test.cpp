/*
 * Checks how the trainer's arguments become settings or a refusal, and the two checks that look at
 * the disk afterwards. The parse helper runs parseCommandLine over string streams, and the result
 * is either a filled CommandLine or the status to end with: 2 after a refusal explained on the
 * error stream, 0 after version or help text on the output stream. Many refusals sit in one table
 * that drives a parameterized test. bankFolderUsable and questionInBank answer yes or no for a
 * folder and a record number, so their tests first make temporary folders and banks.
 */
#include "app/front/trainer_command_line.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "testing/fixture_bank.h"

namespace trenazher::app {
namespace {

struct Parsed {
  // An int means that the program ends here with that status. std::get throws on the wrong
  // alternative, hence the ASSERT on holds_alternative in front of it.
  std::variant<CommandLine, int> result;
  std::string out;
  std::string err;
};

// The arguments come without a program name, so an empty list is a bare start. The streams are
// read only after parseCommandLine has returned.
Parsed parse(std::vector<std::string> arguments) {
  std::ostringstream out, err;
  auto result = parseCommandLine(arguments, out, err);
  return {std::move(result), out.str(), err.str()};
}

struct Refused {
  // Becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  std::vector<std::string> arguments;
  const char* said;  // part of the message on stderr
};

// The rows cover words and values that are wrong or missing by themselves, options given without
// the one they depend on (--script and --headless need each other), and two bank folders. Of the
// --question rows, 0 is refused by its range, while 0x1a, 3x, 1e1 and +7 are refused as not being
// numbers, although a lenient reader would take 1e1 for 10 and +7 for 7.
const Refused kRefused[] = {
    {"MisspelledOption", {"--sacle", "2"}, "--sacle"},
    {"UnknownShortOption", {"-x"}, "-x"},
    {"ScaleAboveSixteen", {"--scale", "17"}, "--scale"},
    {"ScaleNotANumber", {"--scale", "two"}, "--scale"},
    {"ScaleWithoutValue", {"--scale"}, "--scale"},
    {"UnknownAdapter", {"--adapter", "cga"}, "unknown adapter preset 'cga'"},
    {"HeadlessWithoutScript", {"--headless"}, "--headless needs --script FILE"},
    {"ScriptWithoutHeadless", {"--script", "keys.txt"}, "--headless"},
    {"TraceWithoutValue", {"--headless", "--script", "k", "--trace"}, "--trace"},
    {"StartDateWithoutHeadless", {"--start-date", "2026-12-22"}, "--headless"},
    {"JournalWithoutValue", {"--journal"}, "--journal"},
    {"TwoBankFolders", {"physics", "--patient", "chemistry"}, "'physics' and 'chemistry'"},
    {"QuestionZero", {"--question", "0"}, "--question: Value 0 not in range 1 to 4294967295"},
    {"QuestionBelowZero", {"--question", "-3"}, "--question"},
    {"QuestionNotANumber", {"--question", "first"}, "--question"},
    {"QuestionWithoutValue", {"--question"}, "--question"},
    {"QuestionInHex", {"--question", "0x1a"}, "--question: '0x1a' is not a number"},
    {"QuestionWithLetterAfter", {"--question", "3x"}, "--question: '3x' is not a number"},
    {"QuestionWithExponent", {"--question", "1e1"}, "--question: '1e1' is not a number"},
    {"QuestionWithPlus", {"--question", "+7"}, "--question: '+7' is not a number"},
};

// Has no state of its own and only carries the parameter. The leading :: matters, since plain
// testing means trenazher::testing inside this namespace.
class RefusedLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedLine, EndsWithStatusTwoAndSaysWhy) {
  const Parsed parsed = parse(GetParam().arguments);
  ASSERT_TRUE(std::holds_alternative<int>(parsed.result)) << "the line was taken";
  EXPECT_EQ(std::get<int>(parsed.result), 2);
  EXPECT_NE(parsed.err.find("trenazher: "), std::string::npos) << parsed.err;
  EXPECT_NE(parsed.err.find(GetParam().said), std::string::npos) << parsed.err;
  EXPECT_EQ(parsed.out, "");
}

INSTANTIATE_TEST_SUITE_P(CommandLine, RefusedLine, ::testing::ValuesIn(kRefused),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CommandLine, NoArgumentsIsTheDefaultWindow) {
  const Parsed parsed = parse({});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed.result));
  const CommandLine& line = std::get<CommandLine>(parsed.result);
  EXPECT_EQ(line.adapter, "vga");
  EXPECT_FALSE(line.headless);
  EXPECT_EQ(line.scale, 0);
  EXPECT_TRUE(line.monitorShape);
  EXPECT_FALSE(line.reportFirstFrame);
}

TEST(CommandLine, WindowOptions) {
  const Parsed parsed =
      parse({"--scale", "3", "--no-aspect", "--adapter", "ega-mono", "--report-first-frame"});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed.result)) << parsed.err;
  const CommandLine& line = std::get<CommandLine>(parsed.result);
  EXPECT_EQ(line.scale, 3);
  EXPECT_FALSE(line.monitorShape);
  EXPECT_EQ(line.adapter, "ega-mono");
  EXPECT_TRUE(line.reportFirstFrame);
}

// --headless comes before the --script it needs, so that need can be checked only once the whole
// line has been read.
TEST(CommandLine, HeadlessOptionsInAnyOrder) {
  const Parsed parsed = parse({"--trace", "t.txt", "--headless", "--start-time", "23:59:50",
                               "--script", "keys.txt", "--shots", "out"});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed.result)) << parsed.err;
  const CommandLine& line = std::get<CommandLine>(parsed.result);
  EXPECT_TRUE(line.headless);
  EXPECT_EQ(line.headlessRun.script, "keys.txt");
  EXPECT_EQ(line.headlessRun.trace, "t.txt");
  EXPECT_EQ(line.headlessRun.shots, "out");
  EXPECT_EQ(line.headlessRun.startTime, "23:59:50");
}

TEST(CommandLine, LessonOptionsInTheWindowAndHeadless) {
  const std::vector<std::string> lesson = {"--journal", "j.csv",  "--student",  "Иванов, Пётр",
                                           "--patient", "--once", "--question", "7"};
  // The same lesson options are parsed twice, first alone for the window and then after a headless
  // set: they do not need --headless, unlike --start-date.
  for (const std::vector<std::string>& before :
       {std::vector<std::string>{},
        {"--headless", "--script", "k", "--start-date", "2026-12-22"}}) {
    std::vector<std::string> arguments = before;
    arguments.insert(arguments.end(), lesson.begin(), lesson.end());
    const Parsed parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed.result)) << parsed.err;
    const CommandLine& line = std::get<CommandLine>(parsed.result);
    EXPECT_EQ(line.lesson.journal, "j.csv");
    EXPECT_EQ(line.lesson.options.student, "Иванов, Пётр");
    EXPECT_TRUE(line.lesson.options.patient);
    EXPECT_TRUE(line.lesson.options.once);
    EXPECT_EQ(line.lesson.options.question, 7u);
  }
  // A copy, because parse returns a temporary that is gone after this statement; a reference into
  // it would dangle.
  const CommandLine plain = std::get<CommandLine>(parse({}).result);
  EXPECT_FALSE(plain.lesson.options.patient || plain.lesson.options.once);
  EXPECT_EQ(plain.lesson.options.question, 0u) << "the menu first";
  EXPECT_EQ(plain.lesson.journal, "");
}

// The journal stays UTF-8 text, and is a file.
TEST(CommandLine, AStudentNameThatIsNotUtf8AndAnEmptyJournalAreRefused) {
  // Bytes are counted from 1. In the second name the four Cyrillic letters take two bytes each and
  // the space is byte 9, so the lone \xd0, a lead byte with nothing after it, is byte 10.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--student", "\xff\xfe"}, "the name is not UTF-8 text (byte 1)"},
      {{"--student", "Пётр \xd0"}, "the name is not UTF-8 text (byte 10)"},
      {{"--journal", ""}, "give a file name"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = parse(c.arguments);
    ASSERT_TRUE(std::holds_alternative<int>(parsed.result)) << c.message;
    EXPECT_EQ(std::get<int>(parsed.result), 2);
    EXPECT_NE(parsed.err.find(c.message), std::string::npos) << parsed.err;
  }
}

TEST(CommandLine, WordsThatAreNotOptionsAreLeftAlone) {
  // Parsing takes the word as it is; refusing one that names a file is left to bankFolderUsable,
  // as the AFile case below shows.
  EXPECT_TRUE(std::holds_alternative<CommandLine>(parse({"QWEST.DBF"}).result));
}

TEST(CommandLine, OneWordIsTheBankFolder) {
  const Parsed parsed = parse({"--patient", "/srv/banks/physics", "--once"});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed.result)) << parsed.err;
  const CommandLine& line = std::get<CommandLine>(parsed.result);
  EXPECT_EQ(line.bankFolder, "/srv/banks/physics");
  EXPECT_TRUE(line.lesson.options.patient && line.lesson.options.once);
  EXPECT_EQ(std::get<CommandLine>(parse({}).result).bankFolder, "") << "the current folder";
}

// Refused before any window opens: the front-end ends with status 2 when this says no.
TEST(CommandLine, TheBankFolderMustBeAFolder) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("trenazher-bank-arg-" + std::to_string(::getpid()));
  std::filesystem::create_directories(work / "bank");
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // checks begin.
  std::ofstream(work / "QWEST.DBF") << "x";
  const struct {
    const char* name;
    std::string folder;
    const char* said;  // empty: taken
  } cases[] = {
      {"TheCurrentFolder", "", ""},
      {"AFolder", (work / "bank").string(), ""},
      {"AMissingFolder", (work / "none").string(), "none: no such folder"},
      {"AFile", (work / "QWEST.DBF").string(), "QWEST.DBF: not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream err;
    EXPECT_EQ(bankFolderUsable(c.folder, err), std::string(c.said).empty());
    if (*c.said == '\0') {
      EXPECT_EQ(err.str(), "");
    } else {
      EXPECT_EQ(err.str().rfind("trenazher: the bank folder ", 0), 0u) << err.str();
      EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    }
  }
  // The checks in the loop are EXPECTs, which go on after a failure, so this cleanup is still
  // reached.
  std::filesystem::remove_all(work);
}

// Refused before any window opens, as a wrong bank folder is: a record the bank's table does not
// have. A table that cannot be read is the run's to tell (its retry prompt).
TEST(CommandLine, TheQuestionMustBeARecordOfTheBank) {
  testing::BankFolder bank("question-arg");
  testing::writeBank(bank.path(), testing::numberedQuestions(5));
  // Never given a table, unlike bank, for the case where the number of records cannot be known.
  testing::BankFolder empty("question-arg-none");
  const struct {
    const char* name;
    std::uint32_t question;
    std::string folder;
    const char* said;  // empty: taken
  } cases[] = {
      {"NoQuestion", 0, bank.path().string(), ""},
      {"TheFirst", 1, bank.path().string(), ""},
      {"TheLast", 5, bank.path().string(), ""},
      {"OnePastTheLast", 6, bank.path().string(), "QWEST.DBF holds 5 records (see --help)"},
      {"NoTableToTell", 6, empty.path().string(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream err;
    EXPECT_EQ(questionInBank(c.question, c.folder, err), std::string(c.said).empty());
    if (*c.said == '\0') {
      EXPECT_EQ(err.str(), "");
    } else {
      // The 6 is fixed text: OnePastTheLast is the only refused case, and a refused case with
      // another number would need this prefix built from c.question.
      EXPECT_EQ(err.str().rfind("trenazher: --question 6: " + c.folder, 0), 0u) << err.str();
      EXPECT_TRUE(err.str().ends_with(std::string(c.said) + "\n")) << err.str();
    }
  }
}

TEST(CommandLine, VersionAndHelpEndWithStatusZero) {
  const Parsed version = parse({"--version"});
  ASSERT_TRUE(std::holds_alternative<int>(version.result));
  EXPECT_EQ(std::get<int>(version.result), 0);
  EXPECT_EQ(version.out.rfind("trenazher ", 0), 0u) << version.out;

  const Parsed help = parse({"--help"});
  ASSERT_TRUE(std::holds_alternative<int>(help.result));
  EXPECT_EQ(std::get<int>(help.result), 0);
  for (const char* shown :
       {"--scale", "--no-aspect", "--headless", "--script", "--shots", "--trace", "--start-time",
        "--report-first-frame", "--version", "--start-date", "--journal", "--student", "--patient",
        "--once", "--question"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
  }
  // Pins the order of the presets and the default mark as one unbroken run of text, so a new
  // preset or a line break inside the list has to be matched here.
  EXPECT_NE(help.out.find("vga (default), vga-mono, ega-enhanced, ega-colour-14, ega-colour-13, "
                          "ega-mono, none"),
            std::string::npos)
      << help.out;
}

}  // namespace
}  // namespace trenazher::app
