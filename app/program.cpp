#include "app/program.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/exit_status.h"
#include "app/menu.h"
#include "app/session.h"
#include "app/texts.h"
#include "base/error_numbers.h"
#include "base/messages.h"
#include "graphics/colours.h"
#include "platform/file/input_file.h"
#include "platform/file/name_resolver.h"
#include "platform/stop.h"
#include "question_table/code_pages.h"
#include "question_table/dbf_reader.h"
#include "question_table/question_table.h"
#include "question_table/utf8_texts.h"
#include "trenazher/version.h"

namespace trenazher::app {
namespace {

constexpr std::string_view kTableName = "QWEST.DBF";
// The screen shows it in this English; the terminal in the user's language.
constexpr const char* kDifferInCase = trNoop("{1} differ only in letter case");

// The text screen of the start-up: a message at the top row and the retry question, in the
// colour of text mode's own writing.
class TextScreen {
 public:
  explicit TextScreen(ModuleCalls& calls) : calls_(calls) {}
  void write(int row, int column, std::string_view text) {
    calls_.GSAY(row, column, text, graphics::colour::kLightGrey);
  }
  void clearRow(int row) { write(row, 0, std::string(80, ' ')); }

 private:
  ModuleCalls& calls_;
};

// The bank's folder as messages and the journal name it: the current folder's path when the
// folder is empty, else the folder's path as given, made absolute.
std::string shownFolder(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path shown = folder.empty() ? std::filesystem::current_path(error)
                                                     : std::filesystem::absolute(folder, error);
  return error ? folder.string() : shown.lexically_normal().string();
}

// The table's file as messages name it: the bank folder's path and the table's name.
std::string tableFile(const question_table::QuestionTable& table,
                      const std::filesystem::path& folder) {
  return (std::filesystem::path(shownFolder(folder)) / table.name()).string();
}

// The table file as the bank's folder holds it, in any letter case.
Result<question_table::QuestionTable> openTableFile(const std::filesystem::path& folder) {
  const platform::ResolvedName file =
      platform::resolvePath(folder.empty() ? std::filesystem::path(".") : folder, kTableName);
  if (file.match != platform::NameMatch::kAmbiguous)
    return question_table::QuestionTable::open(folder, file.name);
  std::string names;
  for (const std::string& candidate : file.candidates) {
    names += (names.empty() ? "" : " and ") + platform::shownEntryName(candidate);
  }
  return accessFailure(std::string(kTableName), fillPlaceholders(kDifferInCase, {names}));
}

// The one line on standard error for a table that cannot be used: file, folder and reason.
// A retry that fails the same way adds no line, so that holding Y does not flood the terminal.
void reportTableError(const Error& error, const std::filesystem::path& folder,
                      std::string& lastReport) {
  // The retry prompt shows the reason on the screen as the table's reader gives it, in English;
  // here it is in the user's language. The web page has no catalog: its reasons stay English,
  // and its program is smaller without the translating code.
#ifdef __EMSCRIPTEN__
  const std::string& reason = error.reason;
#else
  const std::string reason =
      translateFilled(question_table::tableMessageInUsersLanguage(error.reason), {kDifferInCase});
#endif
  const std::string line =
      "trenazher: " + tr("cannot use the question table {1} in {2}: {3}",
                         error.subject.empty() ? std::string(kTableName) : error.subject,
                         shownFolder(folder), reason);
  if (line == lastReport) return;
  // stdio rather than iostreams: the web page's program is a third smaller without them.
  std::fprintf(stderr, "%s\n", line.c_str());
  lastReport = line;
}

// What the user must know of the run: one line on standard error, and the same beside the
// screen (a window's title) for whoever sits in front of it.
void warn(Machine& machine, const std::string& text) {
  std::fprintf(stderr, "trenazher: %s\n", text.c_str());
  machine.notice(text);
}

// What would make the table's texts look otherwise on the screen, which shows them as CP866,
// than the table says they were written: the warning, or nothing. A mark or .cpg that names no
// page the trainer knows is left to trenazher-bank check.
std::optional<std::string> textsWarning(const question_table::QuestionTable& table,
                                        const std::filesystem::path& folder) {
  const std::string file = tableFile(table, folder);
  // A table whose texts are UTF-8 (as an office program saves one) shows each Cyrillic letter
  // as two signs. The guess reads the records through a reader of its own, leaving the
  // session's where it is.
  // The command names the table as the user named the folder (alone in the current folder).
  const std::filesystem::path path = platform::pathInFolder(folder, table.name());
  if (auto reader = question_table::DbfReader::openFile(path)) {
    const auto utf8 = question_table::textsLookUtf8(*reader);
    if (utf8 && *utf8) {
      return tr(
          "the texts of {1} are UTF-8, as an office program saves a dBASE table, but are shown "
          "as CP866: run trenazher-bank recode --from UTF-8 --force {1} {1} to rewrite it in CP866",
          path.string());
    }
  }
  const auto page =
      question_table::pageOfTable(folder / table.name(), table.reader().header().codePageMark);
  if (!page || page->page != question_table::windows1251Page()) return std::nullopt;
  return tr(
      "{1} says the texts of {2} are in Windows-1251, but the trainer shows them as CP866: "
      "trenazher-bank recode rewrites the table in CP866",
      page->source, file);
}

// Opens the table, asking whether to try again for as long as it cannot be used. Empty when the
// user answers N.
std::optional<question_table::QuestionTable> openTable(ModuleCalls& calls, Machine& machine) {
  const std::filesystem::path& folder = machine.bankFolder();
  TextScreen screen(calls);
  std::string lastReport;
  for (;;) {
    std::string message;
    auto opened = openTableFile(folder);
    if (opened) {
      const Status layout = question_table::checkSessionLayout(*opened);
      if (layout) {
        if (auto warning = textsWarning(*opened, folder)) warn(machine, *warning);
        return std::move(*opened);
      }
      message = layout.error().message();
      reportTableError(layout.error(), folder, lastReport);
    } else {
      const Error& error = opened.error();
      reportTableError(error, folder, lastReport);
      // A name that finds no single file is, to the open, a file not found.
      const int number = error.osError != 0 ? error.osError : ENOENT;
      message = error.kind == ErrorKind::kNoAccess
                    ? "Proc EX2 line 14, open error " + std::string(kTableName) + " (" +
                          std::to_string(base::shownErrorNumber(number)) + ")"
                    : error.message();
    }
    screen.clearRow(0);
    screen.clearRow(1);
    // A reason too long for the space before the question goes on the next row in full.
    screen.write(0, 0, message.size() <= 64 ? message : message.substr(0, 64));
    if (message.size() > 64) screen.write(1, 0, message.substr(0, 80));
    screen.write(0, 65, "Retry? (Y/N)");
    for (;;) {
      const int key = calls.INKEY(0);
      if (key == 'N' || key == 'n') return std::nullopt;
      if (key == 'Y' || key == 'y') break;
    }
    screen.clearRow(0);
    screen.clearRow(1);
  }
}

// Without the 640 x 350 mode the menu could never be drawn: say so instead.
int noGraphicsMode(ModuleCalls& calls, Machine& machine) {
  warn(machine, tr("the adapter preset {1} cannot show the 640 x 350 graphics mode; "
                   "--adapter names one that can (see --help)",
                   std::string(machine.adapter().preset().name)));
  calls.SETTMODE(3);
  TextScreen screen(calls);
  screen.write(0, 0, texts::kNoGraphicsMode);
  screen.write(1, 0, texts::kNeedsEgaOrVga);
  screen.write(3, 0, texts::kPressAnyKey);
  calls.INKEY(0);
  return 1;
}

}  // namespace

std::optional<TableSize> bankTableSize(const std::filesystem::path& folder) {
  auto opened = openTableFile(folder);
  if (!opened || !question_table::checkSessionLayout(*opened)) return std::nullopt;
  return TableSize{tableFile(*opened, folder), opened->recordCount()};
}

std::string noticeLine(int line) {
  if (line == 2) return std::string(texts::kNoticeYear);
  std::string text = std::string(texts::kNoticeName) + "  " + kVersion;
  text.resize(17, ' ');
  return text + ' ';
}

void LBL(ModuleCalls& calls) {
  namespace colour = graphics::colour;
  calls.GBAR(398, 301, 544, 341, colour::kBlack);
  calls.GSAY(22, 50, noticeLine(1), colour::kYellow);
  calls.GSAY(23, 50, noticeLine(2), colour::kYellow);
  calls.GRECTANGLE(400, 303, 542, 339, colour::kYellow);
}

int runProgram(Machine& machine, const LessonOptions& options, SessionObserver* sessions) {
  ModuleCalls calls(machine);
  const graphics::Array X1 = {33, 438, 513}, Y1 = {9, 55, 214};
  const graphics::Array X2 = {288, 634, 637}, Y2 = {55, 100, 258};

  std::optional<question_table::QuestionTable> table = openTable(calls, machine);
  if (!table) return 0;
  // A table cut short while the trainer runs shows blank questions, as a record it cannot read;
  // standard error says why, once.
  table->onUnreadableRecord(
      [](const std::string& text) { std::fprintf(stderr, "trenazher: %s\n", text.c_str()); });
  std::string bank = options.bank;
  if (bank.empty() && sessions != nullptr) bank = shownFolder(machine.bankFolder());
  if (sessions != nullptr) sessions->runStarted();
  std::uint32_t question = options.question;
  if (question > table->recordCount()) {
    const std::uint32_t records = table->recordCount();
    warn(machine, trn("{1} holds {2} record, not record {3}: the menu comes first",
                      "{1} holds {2} records, not record {3}: the menu comes first", records,
                      tableFile(*table, machine.bankFolder()), records, question));
    question = 0;
  }
  calls.SETGRMODE(4);
  if (calls.GYMAX() < 259) return noGraphicsMode(calls, machine);
  int A = 2;
  std::int16_t AUTOK = 0;
  // Session B of the menu (1 a test, 2 training), then the menu's screen again.
  const auto runSession = [&](int B) {
    QWEST(calls, *table, B == 1 ? "t" : "e", AUTOK, options, [&](const SessionResult& result) {
      if (sessions == nullptr) return;
      sessions->sessionEnded({machine.localTime(), options.student, bank, B == 2, AUTOK == 0,
                              machine.elapsedHundredths(), result});
    });
    calls.GCLEAR();
    calls.LOADHALO("tren.pic");
    LBL(calls);
    A = B;
  };
  if (question != 0) {
    // Training at that record, as if chosen with the keys; the menu's screen comes after it.
    table->goFirst();
    table->skip(static_cast<long>(question) - 1);
    runSession(2);
  } else {
    calls.LOADHALO("tren.pic");
    LBL(calls);
  }

  for (;;) {
    AUTOK = 0;
    const int B = ILLMENU(calls, AUTOK, 3, X1, Y1, X2, Y2, graphics::colour::kWhite,
                          graphics::colour::kLightRed, 1, A, options);
    if (B == 1 || B == 2) {
      runSession(B);
    } else if (B == 3) {
      calls.SETTMODE(3);
      table->close();
      return 0;
    }
  }
}

int runTrainer(Machine& machine, const LessonOptions& options, SessionObserver* sessions) {
  int status = kExitLeft;
  const auto stopped =
      platform::runUntilStopped([&] { status = runProgram(machine, options, sessions); });
  if (!stopped) return status;
  switch (*stopped) {
    case platform::StopReason::windowClosed:
      return kExitLeft;  // closing the window is leaving the program
    case platform::StopReason::scriptEnded:
      return kExitScriptEnded;
    case platform::StopReason::pageStopped:
      return kExitPageStopped;
  }
  return kExitLeft;
}

}  // namespace trenazher::app
