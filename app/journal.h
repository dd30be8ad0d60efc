#pragma once
// The results journal of a lesson: one CSV row per session, for a spreadsheet.
//
// Cells of a row (UTF-8; the header row names them in Russian):
//   date (YYYY-MM-DD, empty when the clock knows no date), time (HH:MM:SS), student, bank
//   folder, mode ("тестирование" or "обучение"), questions asked, right answers, then for each
//   of the at most 40 counted question screens three cells: its record number, the number
//   entered, and "правильно" / "неправильно", or in training "вперёд" / "назад" for a move with
//   the Down / Up arrow (its answer cell then empty). Cells of questions not asked stay empty,
//   so that every row has as many cells as the header.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "app/session.h"
#include "app/session_observer.h"
#include "base/result.h"
#include "platform/platform.h"

namespace trenazher::app {

using JournalEntry = SessionRecord;

// A cell as RFC 4180 writes it: in double quotes, with its quotes doubled, when it holds a
// comma, a quote or a line end; also when it holds a semicolon or a tab, which a spreadsheet in
// another locale splits a row on.
std::string csvCell(std::string_view text);

// The header row and a session's row, each with its CRLF line end.
std::string journalHeader();
std::string journalRow(const JournalEntry& entry);

// Where the rows go: a file on the desktop, the browser's storage on the web.
class JournalWriter {
 public:
  virtual ~JournalWriter() = default;
  // Appends `row` whole, the journal made first with `header` when it does not exist yet; an
  // empty row only makes it. A failure names the journal.
  virtual Status append(std::string_view header, std::string_view row) = 0;
};

// The journal of one run: the first time the journal cannot be written it is named on `errors`
// (or handed to `report` as a line with its line end), and told to `shown` (the screen's notice),
// and the lesson goes on without it.
class Journal final : public SessionObserver {
 public:
  using ErrorReport = std::function<void(std::string_view line)>;
  // The same text without the program's name and the line end.
  using Notice = std::function<void(std::string_view text)>;
  Journal(JournalWriter& writer, ErrorReport report, Notice shown = {})
      : writer_(writer), report_(std::move(report)), shown_(std::move(shown)) {}
  // Not inline: a program that names no stream (the web page's) links no iostreams.
  Journal(JournalWriter& writer, std::ostream& errors, Notice shown = {});

  // Makes the journal at the start, so that a journal that cannot be written shows at once.
  void open();
  // Adds the session's row; a self-answered session adds none, being nobody's work.
  void record(const JournalEntry& entry);

  void runStarted() override { open(); }
  void sessionEnded(const SessionRecord& session) override { record(session); }

 private:
  void write(std::string_view row);

  JournalWriter& writer_;
  ErrorReport report_;
  Notice shown_;
  bool failed_ = false;
};

}  // namespace trenazher::app
