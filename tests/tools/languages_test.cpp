// The tools speak Russian under a Russian locale and English otherwise: a few messages of each,
// run as a user runs them, with the catalogs of the build tree.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"

namespace {

// Starts the built command-line programs through the shell and compares their text and exit status
// under the C locale with those under ru_RU.UTF-8. The parameterised test takes its cases from the
// table further down and gives each one to runIn twice, once per locale; the help tests use runIn
// too, but look at the layout and the argument names instead of fixed phrases. One test calls
// popen itself, because it needs the environment without the catalog folder that runIn sets. The
// tests share no state in memory: runIn builds its scratch folder anew and removes it before it
// returns. The tests that read Russian text first assert that the locale is installed.
const std::string kBinary = TRENAZHER_BINARY_DIR;

// What one run leaves behind. The status starts at -1, a value no exit code can have, so a run
// that never ended normally cannot match an expected status.
struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Reads the file byte for byte, so UTF-8 text arrives unchanged for the searches. A file that is
// missing or empty gives an empty string, and the tests then fail on the text they look for.
std::string slurp(const std::filesystem::path& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Runs `command` (a tool and its arguments, for the shell) in an empty folder, in `locale`.
// `source`, when not empty, is there as source.csv.
Outcome runIn(const std::string& locale, const std::string& command, const std::string& source) {
  // The process id keeps test processes running side by side apart, and the test's name keeps the
  // tests of one process apart. The name of a parameterised test has a '/' before its case name,
  // so it passes through folderName before it becomes part of the path. current_test_info() is
  // null outside a running test, so runIn may only be called from a test's body.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("languages_test_" + std::to_string(::getpid()) + "_" +
                       trenazher::testing::folderName(
                           ::testing::UnitTest::GetInstance()->current_test_info()->name()));
  // Two calls in one test get the same path, and a process that was stopped early may have left
  // files there under a reused id. Clearing first means that the second language does not see what
  // the first one wrote, such as a QWEST.DBF from an import.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before the program starts. Binary mode keeps the damaged pictures and tables exactly as the
  // case spells them.
  if (!source.empty()) std::ofstream(folder / "source.csv", std::ios::binary) << source;
  // LC_ALL overrides LANG and the other LC_ variables, but gettext lets LANGUAGE choose the
  // catalog ahead of it, so a developer's own LANGUAGE has to be removed. The redirection belongs
  // to the last command of the line, so `command` must be a single program with its arguments:
  // with a ';' or a pipe in it, part of the output would miss output.txt.
  const std::string line = "cd '" + folder.string() + "' && env -u LANGUAGE LC_ALL=" + locale +
                           " TRENAZHER_LOCALEDIR='" + kBinary + "/locale' " + command +
                           " >output.txt 2>&1";
  // The shell does the cd, so the test process keeps its own working directory and the relative
  // names in a case, such as source.csv or out.pic, land in the scratch folder.
  const int status = std::system(line.c_str());
  Outcome outcome;
  // system() returns a wait status, not the exit code: the code has to be unpacked, and it is
  // there only after a normal exit. Failure to start the shell, or its death by a signal, becomes
  // -1.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Has to come before the folder is removed, as output.txt lies inside it.
  outcome.output = slurp(folder / "output.txt");
  std::filesystem::remove_all(folder);
  return outcome;
}

// Asks the system which locales are installed. If the list cannot be had the answer is false, so
// the tests that assert on it fail with that as the cause.
bool russianLocaleExists() {
  FILE* list = ::popen("locale -a", "r");
  if (list == nullptr) return false;
  std::string names;
  // fgets hands over at most 255 characters at a time. The pieces are joined before the search, so
  // a name split between two of them is still found.
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, list) != nullptr) names += buffer;
  ::pclose(list);
  // glibc lists the locale as ru_RU.utf8, other systems keep the spelling ru_RU.UTF-8; either will
  // do.
  return names.find("ru_RU.utf8") != std::string::npos ||
         names.find("ru_RU.UTF-8") != std::string::npos;
}

// One row of the table: a command and the phrase expected from it in each language. The phrases
// are searched for as parts of the output, so they need not be whole lines. The English one must
// be text that the Russian output does not contain, since the test also checks that it is gone
// there.
struct LanguageCase {
  const char* name;
  // Only the program's path is completed with the build folder; file names among the arguments are
  // relative to the scratch folder.
  std::string command;  // from the build folder; @SOURCE@ is the source folder
  // One value for both runs: the language may change the words but not the exit status.
  int status;
  std::string english;      // found in the output under C
  std::string russian;      // found in the output under ru_RU.UTF-8
  // The default lets a row that needs no input file leave this last member out.
  std::string source = {};  // source.csv in the folder, when not empty
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LanguageCase. Without it, a parameter is printed as a dump of the struct's bytes.
void PrintTo(const LanguageCase& tested, std::ostream* out) {
  *out << tested.name;
}

// A Moodle XML file as source.csv, imported.
const std::string kImportXml =
    "tools/bank/trenazher-bank import --format moodle-xml source.csv QWEST.DBF";

// Only the TEST_P below uses this fixture. Its instances belong to the suite Tools/Languages,
// while the plain TESTs named Languages form a suite of their own on the default fixture, so the
// two kinds do not clash.
class Languages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(Languages, RussianUnderARussianLocaleEnglishOtherwise) {
  // An assertion, so the test stops here: without the locale the Russian run would fall back to
  // English and fail with a misleading difference in text.
  ASSERT_TRUE(russianLocaleExists())
      << "the locale ru_RU.UTF-8 is missing: scripts/test generates it (scripts/lib/packages.sh)";
  const LanguageCase& c = GetParam();
  std::string command = kBinary + "/" + c.command;
  for (auto at = command.find("@SOURCE@"); at != std::string::npos; at = command.find("@SOURCE@")) {
    // 8 is the length of "@SOURCE@"; the two must change together. The loop searches again after
    // each replacement, so a command may hold the marker more than once.
    command.replace(at, 8, TRENAZHER_SOURCE_DIR);
  }

  const Outcome english = runIn("C", command, c.source);
  EXPECT_EQ(english.status, c.status) << english.output;
  EXPECT_NE(english.output.find(c.english), std::string::npos) << english.output;

  const Outcome russian = runIn("ru_RU.UTF-8", command, c.source);
  EXPECT_EQ(russian.status, c.status) << russian.output;
  EXPECT_NE(russian.output.find(c.russian), std::string::npos) << russian.output;
  // Finding the Russian phrase is not enough: a message printed in both languages, or left partly
  // in English, would pass without this check.
  EXPECT_EQ(russian.output.find(c.english), std::string::npos) << russian.output;
}

// Run from a build tree as README's walkthrough runs it (PATH to build/default/bin), without
// TRENAZHER_LOCALEDIR, a tool finds the build's catalogs beside itself.
TEST(Languages, ABuildTreesProgramsFindTheirCatalogsBesideThem) {
  // The expected text is Russian, so this test needs the locale as much as the parameterised one
  // does.
  ASSERT_TRUE(russianLocaleExists());
  // TRENAZHER_LOCALEDIR is removed in case the caller's environment sets it, which would hide
  // whether the program finds the catalogs by itself. The shell expands $PATH, and env looks the
  // program up in the PATH it has just set, so the build's bin comes before an installed copy.
  // `export` without a table is used because it ends at once with a translated error.
  const std::string line = "env -u LANGUAGE -u TRENAZHER_LOCALEDIR LC_ALL=ru_RU.UTF-8 PATH='" +
                           kBinary + "/bin':\"$PATH\" trenazher-bank export 2>&1";
  // The command ends in 2>&1 because popen passes on standard output only, and the message may
  // come on standard error. Nothing is written to disk, so no scratch folder is needed.
  FILE* pipe = ::popen(line.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  ::pclose(pipe);
  EXPECT_NE(output.find("требуется таблица"), std::string::npos) << output;
}

// A row's name becomes part of its test's name, so it must be unique and made of letters, digits
// and underscores. Inputs with zero bytes are given with their length, as a string built from a
// bare literal ends at the first zero. Numbers in the phrases follow from the input, so change
// both together: in JsonSeparator, `{"fields": ["QWEST1", "RNQ"]` takes 28 characters and a blank
// follows, so the quote that opens "records" is column 30; in BankCheckTableReason, 12 + 20 bytes
// make the 32 of the message.
INSTANTIATE_TEST_SUITE_P(
    Tools, Languages,
    ::testing::Values(
        LanguageCase{"PictureRefusedOption", "tools/picture/trenazher-picture --frobnicate", 2,
                     "(see --help)", "(см. --help)"},
        LanguageCase{"PictureHelpHeadings", "tools/picture/trenazher-picture --help", 0,
                     "Options:", "Параметры:"},
        // CLI11's own words: its errors, a subcommand's headings, a type with its values.
        LanguageCase{"CliRequired", "tools/bank/trenazher-bank export", 2, "table is required",
                     "требуется таблица"},
        // A positional argument by its name in the user's language: in an error, in the usage
        // line and in the list of arguments.
        LanguageCase{"CliMissingPositional", "tools/bank/trenazher-bank import --bogus", 2,
                     "source is required", "требуется источник"},
        LanguageCase{"CliMissingPlaceholderPositional", "tools/picture/trenazher-picture info", 2,
                     "FILE is required", "требуется ФАЙЛ"},
        LanguageCase{"CliUsageNamesPositionals", "tools/bank/trenazher-bank recode --help", 0,
                     "recode [OPTIONS] in out", "recode [ПАРАМЕТРЫ] оригинал копия"},
        LanguageCase{"CliPositionalsInHelp", "tools/bank/trenazher-bank import --help", 0,
                     "  source TEXT REQUIRED", "  источник ТЕКСТ ОБЯЗАТЕЛЬНО"},
        LanguageCase{"CliNotExpected", "tools/picture/trenazher-picture info x --fast", 2,
                     "The following argument was not expected: --fast", "Лишний аргумент: --fast"},
        LanguageCase{"CliNotAMember", "tools/bank/trenazher-bank export --format xx t", 2,
                     "--format: xx not in {csv", "--format: xx — не из {csv"},
        LanguageCase{"CliSubcommandHeadings", "tools/bank/trenazher-bank check --help", 0,
                     "Options:", "Параметры:"},
        LanguageCase{"CliTypeWithItsValues", "tools/bank/trenazher-bank import --help", 0,
                     "--separator TEXT:{", "--separator ТЕКСТ:{"},
        LanguageCase{"CliRangeInHelp", "app/trenazher --help", 0, "--scale N:INT in [1 - 16]",
                     "--scale N:целое от 1 до 16"},
        LanguageCase{
            "CliPlaceholderAndDefaultInHelp", "app/trenazher --help", 0,
            "--adapter PRESET            the emulated display adapter: vga (default)",
            "--adapter АДАПТЕР           какой видеоадаптер изображать: vga (по умолчанию)"},
        LanguageCase{"CliValueMissingNamesItsType",
                     "tools/picture/trenazher-picture decode x --mode", 2,
                     "--mode: 1 required N:INT in [0 - 4] missing",
                     "--mode: не хватает 1 значения N:целое от 0 до 4"},
        LanguageCase{"CliTooManyValues", "app/trenazher --scale 1 --scale 2", 2,
                     "--scale: At Most 1 required but received 2",
                     "--scale: значений можно дать не больше 1, а дано 2"},
        LanguageCase{"CliFlagValue", "tools/bank/trenazher-bank import --force=x a b", 2,
                     "Could not convert: --force = x", "Не удаётся прочитать: --force = x"},
        // info's account of a damaged picture (here a screen picture cut inside its first plane).
        LanguageCase{"PictureInfoDamage", "tools/picture/trenazher-picture info source.csv", 1,
                     "damage: the file ends inside plane 0 (truncated stream)",
                     "повреждение: файл кончается внутри: плоскость 0 (поток обрезан)",
                     std::string("TRENPIC\x01\x00\x00\x04\x00\x85", 13)},
        // check's reasons for a table that cannot serve a session, the trainer's own English.
        LanguageCase{"BankCheckMissingField", "tools/bank/trenazher-bank check source.csv", 1,
                     "source.csv: field QWEST2 is missing", "source.csv: нет поля QWEST2",
                     std::string("\x03\x7C\x05\x11\x00\x00\x00\x00\x41\x00\x02\x00", 12) +
                         std::string(20, '\0') + std::string("QWEST1\0\0\0\0\0C", 12) +
                         std::string(4, '\0') + std::string("\x01", 1) + std::string(15, '\0') +
                         "\x0D\x1A"},
        // The table reader's reasons and notes, which the trainer's screen shows in English.
        LanguageCase{"BankCheckTableReason", "tools/bank/trenazher-bank check source.csv", 2,
                     "source.csv: the file (32 bytes) is shorter than its header (513 bytes)",
                     "source.csv: файл (байт: 32) короче своего заголовка (байт: 513)",
                     std::string("\x03\x7C\x05\x11\x00\x00\x00\x00\x01\x02\x02\x00", 12) +
                         std::string(20, '\0')},
        LanguageCase{"BankCheckTableNote", "tools/bank/trenazher-bank check source.csv", 1,
                     "source.csv: the header counts 5 records, the file holds 0",
                     "source.csv: в заголовке записей: 5, а в файле: 0",
                     std::string("\x03\x7C\x05\x11\x05\x00\x00\x00\x41\x00\x02\x00", 12) +
                         std::string(20, '\0') + std::string("QWEST1\0\0\0\0\0C", 12) +
                         std::string(4, '\0') + std::string("\x01", 1) + std::string(15, '\0') +
                         "\x0D"},
        // The reasons of the sources and of the learning platforms' readers.
        LanguageCase{"BankImportRowCells", "tools/bank/trenazher-bank import source.csv QWEST.DBF",
                     1, "the row has 1 cells, the header row 2", "в строке ячеек: 1",
                     "QWEST1,RNQ\nq\n"},
        LanguageCase{"BankLmsSkipReason",
                     "tools/bank/trenazher-bank import --format gift source.csv QWEST.DBF", 1,
                     "has 4 answers; a record holds 2 or 3", "4 ответа; в записи их 2 или 3",
                     "Q{=a ~b ~c ~d}\n"},
        // The XML reader's syntax errors, their quoted parts in place in either language.
        LanguageCase{"XmlEncoding", kImportXml, 1,
                     "line 1, column 46: the encoding is windows-1251; only UTF-8 is read",
                     "строка 1, столбец 46: кодировка — windows-1251; читается только UTF-8",
                     "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<quiz></quiz>\n"},
        LanguageCase{"XmlUnknownEntity", kImportXml, 1, "unknown entity &foo; (only &lt;",
                     "неизвестная сущность &foo; (читаются только &lt;", "<quiz>a &foo; b"},
        LanguageCase{"XmlWrongEndTag", kImportXml, 1, "</quiz> where <question> should be closed",
                     "</quiz> там, где должен быть закрыт <question>",
                     "<quiz>\n<question type=\"multichoice\">\n</quiz>\n"},
        LanguageCase{"XmlUnclosed", kImportXml, 1, "line 2, column 1: the file ends inside <quiz>",
                     "строка 2, столбец 1: файл кончается внутри <quiz>", "<quiz>\n"},
        LanguageCase{"XmlUnquotedAttribute", kImportXml, 1, "attribute a's value is not quoted",
                     "значение атрибута a не в кавычках", "<quiz a=1>"},
        LanguageCase{"XmlNameTooLong", kImportXml, 1, "a name longer than 256 characters",
                     "имя длиннее 256 символов", "<" + std::string(300, 'q') + ">"},
        LanguageCase{"JsonSeparator",
                     "tools/bank/trenazher-bank import --format json source.csv Q.DBF", 1,
                     "line 1, column 30: ',' or '}' expected",
                     "строка 1, столбец 30: здесь нужна ',' или '}'",
                     "{\"fields\": [\"QWEST1\", \"RNQ\"] \"records\": []}"},
        LanguageCase{"PictureInfo", "tools/picture/trenazher-picture info @SOURCE@/sample/tren.pic",
                     0, "screen picture, mode index 4, 640x350, 18944 bytes",
                     "картинка экрана, режим 4, 640x350, 18944 байта"},
        LanguageCase{
            "PictureNotADrawing",
            "tools/picture/trenazher-picture encode @SOURCE@/sample/tren.pic --kind screen "
            "-o out.pic",
            1, "this is a screen picture (such as tren.pic), not a drawing",
            "это картинка экрана (как tren.pic), а не рисунок"},
        LanguageCase{"PictureMadeForAnotherMode",
                     "tools/picture/trenazher-picture decode @SOURCE@/sample/tren.pic --mode 2 "
                     "-o out.png",
                     1, "made for mode index 4, not 2", "сделана для режима 4, а не 2"},
        // A drawing's reader's own words; the library's reason after them stays its own.
        LanguageCase{"PictureGifDamaged",
                     "tools/picture/trenazher-picture encode source.csv --kind screen -o out.pic",
                     1, "source.csv: the GIF is damaged: ", "source.csv: GIF повреждён: ",
                     std::string("GIF89a\x01\x00", 8)},
        LanguageCase{"BankCheckSummary", "tools/bank/trenazher-bank check @SOURCE@/sample", 0,
                     "26 records, 0 errors, 0 warnings", "26 записей, 0 ошибок, 0 предупреждений"},
        LanguageCase{"BankCheckFindings",
                     "tools/bank/trenazher-bank check @SOURCE@/tests/fixtures/dbf/pydbf_cp866.dbf",
                     1, "warning: the screen picture tren.pic is missing",
                     "предупреждение: картинки экрана tren.pic нет"},
        LanguageCase{"BankCheckPictureMissing",
                     "tools/bank/trenazher-bank check @SOURCE@/tests/fixtures/dbf/pydbf_cp866.dbf",
                     1, "record 2: PICT: picture ТРИ.PIC is missing",
                     "запись 2: PICT: картинки ТРИ.PIC нет"},
        LanguageCase{
            "BankImportProblem", "tools/bank/trenazher-bank import source.csv QWEST.DBF", 1,
            "line 2 (record 1), column 3: RNQ: 7, but the question has 2 variants: give 1 to 2",
            "строка 2 (запись 1), столбец 3: RNQ: 7, а вариантов у вопроса только 2: укажите число "
            "от 1 до 2",
            "QWEST1,RNQ,VAR11,VAR21,VAR31\nQ,7,a,b,\n"},
        LanguageCase{"BankImportSummary", "tools/bank/trenazher-bank import source.csv QWEST.DBF",
                     1,
                     "QWEST.DBF: 1 question, 1 picture, 1 error, 1 warning; not written: mend the "
                     "errors, or give --keep-faults to write it as it is",
                     "QWEST.DBF: 1 вопрос, 1 картинка, 1 ошибка, 1 предупреждение; не записана: "
                     "исправьте ошибки или укажите --keep-faults, чтобы записать её как есть",
                     "QWEST1,RNQ,VAR11,VAR21,PICT\nQ,1,a,b,P.PIC\n"},
        LanguageCase{"BankImportReplaced", "tools/bank/trenazher-bank import source.csv QWEST.DBF",
                     0, "replaced: « » → \" (2)", "заменено: « » → \" (2)",
                     "QWEST1,RNQ,VAR11,VAR21\n«Q»,1,1. a,2. b\n"},
        LanguageCase{"BankExportNotes",
                     "tools/bank/trenazher-bank export --format aiken @SOURCE@/sample/QWEST.DBF", 0,
                     "9 records' pictures are not kept: Aiken has none",
                     "картинки 9 записей не сохранены: в Aiken их нет"},
        LanguageCase{"BankRecodeRefusesWhatIsNotUtf8",
                     "tools/bank/trenazher-bank recode --from UTF-8 @SOURCE@/sample/QWEST.DBF "
                     "out.dbf",
                     1, "is no UTF-8", "— не UTF-8"},

        LanguageCase{"CallRefusedCall", "tools/call/trenazher-call 'GBAR(1'", 2,
                     "expected ',' or ')'", "здесь нужна ',' или ')'"},
        LanguageCase{"CallKeyScript", "tools/call/trenazher-call --keys 'key Bogus' 'GYMAX()'", 2,
                     "line 1: key: unknown key name",
                     "строка 1: key: неизвестное название клавиши"},
        LanguageCase{"CallKeysRanOut", "tools/call/trenazher-call 'INKEY(0)'", 3,
                     "waits for a key that --keys does not give", "ждёт клавишу"},
        LanguageCase{"TrainerHeadlessWithoutScript", "app/trenazher --headless", 2,
                     "--headless needs --script FILE", "для --headless нужен --script ФАЙЛ"},
        LanguageCase{"TrainerHelpGroup", "app/trenazher --help", 0,
                     "Options for lessons:", "Параметры урока:"},
        // The system's own reason, in Russian too (the C library's catalog, in UTF-8).
        LanguageCase{"TrainerMissingScript", "app/trenazher --headless --script none.keys", 2,
                     "none.keys: No such file or directory",
                     "none.keys: Нет такого файла или каталога"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Under a Russian locale no positional argument keeps its English name: in no subcommand's help,
// nor in the error that names one.
TEST(Languages, NoEnglishPositionalNameInRussian) {
  ASSERT_TRUE(russianLocaleExists());
  // A command line and the English argument names that its output must show under C and must not
  // show as separate words in Russian.
  struct Tool {
    std::string command;
    std::vector<std::string> names;
  };
  const std::string bank = "tools/bank/trenazher-bank ";
  const std::string picture = "tools/picture/trenazher-picture ";
  // The entries without --help leave an argument out on purpose, so that the error names it:
  // `recode x` gives `in` and lacks `out`, `import a` gives the source and lacks the table. A new
  // positional argument needs its name added here to be covered.
  const Tool tools[] = {
      {bank + "check --help", {"bank"}},
      {bank + "export --help", {"table"}},
      {bank + "export", {"table"}},
      {bank + "recode --help", {"in", "out"}},
      {bank + "recode x", {"out"}},
      {bank + "import --help", {"source", "table"}},
      {bank + "import a", {"table"}},
      {bank + "scorm --help", {"bank"}},
      {bank + "preview --help", {"bank"}},
      {picture + "decode --help", {"FILE"}},
      {picture + "encode --help", {"FILE"}},
      {picture + "info --help", {"FILE"}},
      {"app/trenazher --help", {"BANK_FOLDER"}},
      {"tools/call/trenazher-call --help", {"CALL"}},
  };
  // The cast is needed because isalnum is undefined for negative values, which the bytes of UTF-8
  // text are where char is signed. '-' and '_' count as parts of a word, so a name inside an
  // option or a program's name is no separate word.
  const auto isWordCharacter = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
  };
  for (const Tool& tool : tools) {
    const std::string output = runIn("ru_RU.UTF-8", kBinary + "/" + tool.command, "").output;
    const std::string english = runIn("C", kBinary + "/" + tool.command, "").output;
    for (const std::string& name : tool.names) {
      // Proves that the name is still what the program shows in English. If an argument were
      // renamed, the search of the Russian text would find nothing and pass without testing
      // anything.
      EXPECT_NE(english.find(name), std::string::npos) << tool.command << ": " << english;
      for (std::size_t at = output.find(name); at != std::string::npos;
           at = output.find(name, at + 1)) {
        // The test for at > 0 keeps the index from wrapping round when the name opens the output;
        // the comparison of end with the size below does the same service at the other end.
        const bool before = at > 0 && isWordCharacter(output[at - 1]);
        const std::size_t end = at + name.size();
        const bool after = end < output.size() && isWordCharacter(output[end]);
        // An occurrence is allowed if a word character touches it on either side. In
        // "trenazher-bank" the name "bank" has '-' before it and passes; "bank" between two blanks
        // is the untranslated argument and fails.
        EXPECT_TRUE(before || after) << tool.command << " shows " << name << ":\n" << output;
      }
    }
  }
}

// In Russian the help's second column starts where it does in English: the columns are counted
// in characters, not in the bytes of UTF-8.
TEST(Languages, HelpColumnsLineUpInRussian) {
  ASSERT_TRUE(russianLocaleExists());
  // Only the Russian help is run; the English column is present as the number 30 in the check
  // below.
  const std::string help =
      runIn("ru_RU.UTF-8", kBinary + "/tools/bank/trenazher-bank import --help", "").output;
  std::size_t lines = 0;
  for (std::size_t at = 0; at < help.size();) {
    // When the last line has no newline, find gives npos and min turns it into the size of the
    // text; `at` then goes past the end and the loop stops.
    const std::size_t end = std::min(help.find('\n', at), help.size());
    const std::string line = help.substr(at, end - at);
    at = end + 1;
    // Keeps the lines that start an entry: exactly two blanks, then a name. Headings have no
    // indent, and continued descriptions are indented further. The length is tested before line[2]
    // is read, so a short line is never indexed past its end.
    if (!line.starts_with("  ") || line.size() < 32 || line[2] == ' ') continue;
    // The description starts after the first run of two or more blanks past the name.
    const std::size_t gap = line.find("  ", 2);
    // An entry with no such run of blanks has no description on its own line, so there is no
    // column to measure.
    if (gap == std::string::npos) continue;
    const std::size_t start = line.find_first_not_of(' ', gap);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < start; ++i) {
      // In UTF-8 every byte of a character after its first has the form 10xxxxxx, so counting the
      // other bytes counts characters. For "  источник ТЕКСТ ОБЯЗАТЕЛЬНО" and two more blanks,
      // start is 54 bytes, but the count is 2 + 8 + 1 + 5 + 1 + 11 + 2 = 30.
      characters += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 ? 1 : 0;
    }
    // Thirty characters stand before the description, the two of the indent included. A change of
    // the help's column width has to be made here as well.
    EXPECT_EQ(characters, 30u) << line;
    ++lines;
  }
  // Guards against an empty pass: if the help failed to print, or its layout changed so that the
  // filters above skipped its lines, no column would have been compared.
  EXPECT_GE(lines, 5u) << help;
}

}  // namespace
