#include "app/journal.h"
#include "base/messages.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

namespace trenazher::app {
namespace {

constexpr std::size_t kQuestionColumns = kMaxQuestions;

// A spreadsheet takes a cell that starts with one of these for a formula: a name or a folder
// is kept as text by a leading apostrophe. A spreadsheet that splits the row on another
// separator than the comma (the semicolon of a Russian locale, a tab) would start a cell after
// each of them, so every piece that such a split would begin gets its apostrophe too.
std::string textCell(std::string_view text) {
  constexpr std::string_view kFormula = "=+-@\t\r";
  constexpr std::string_view kSeparators = ",;\t";
  std::string guarded;
  bool pieceStarts = true;
  for (const char c : text) {
    if (pieceStarts && kFormula.find(c) != std::string_view::npos) guarded += '\'';
    guarded += c;
    pieceStarts = kSeparators.find(c) != std::string_view::npos;
  }
  return csvCell(guarded);
}

// The number entered, as the entry field shows it: 2, or 2.5.
std::string number(double value) {
  // %g drops trailing zeros and keeps six significant digits.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

std::string_view verdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Right:
      return "правильно";
    case Verdict::Wrong:
      return "неправильно";
    case Verdict::Forward:
      return "вперёд";
    case Verdict::Back:
      return "назад";
  }
  return {};
}

std::string twoDigits(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// Joins the cells as they are, so free text must have gone through csvCell or textCell first, or a
// comma in it would shift the columns.
std::string joinRow(const std::vector<std::string>& cells) {
  std::string row;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i != 0) row += ',';
    row += cells[i];
  }
  return row + "\r\n";
}

}  // namespace

std::string csvCell(std::string_view text) {
  if (text.find_first_of(",;\t\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string journalHeader() {
  std::vector<std::string> cells = {
      "Дата", "Время", "Ученик", "Банк", "Режим", "Задано вопросов", "Правильных ответов"};
  for (std::size_t i = 1; i <= kQuestionColumns; ++i) {
    const std::string question = "Вопрос " + std::to_string(i) + ": ";
    cells.push_back(question + "запись");
    cells.push_back(question + "ответ");
    cells.push_back(question + "итог");
  }
  return joinRow(cells);
}

std::string journalRow(const JournalEntry& entry) {
  std::vector<std::string> cells;
  const platform::CivilDate* date = entry.when.date ? &*entry.when.date : nullptr;
  cells.push_back(date ? std::to_string(date->year) + '-' + twoDigits(date->month) + '-' +
                             twoDigits(date->day)
                       : std::string());
  // Hundredths are cut off, not rounded: 4512345 gives 45123 seconds, written as 12:32:03.
  const int seconds = entry.when.timeOfDayHundredths / 100;
  cells.push_back(twoDigits(seconds / 3600) + ':' + twoDigits(seconds / 60 % 60) + ':' +
                  twoDigits(seconds % 60));
  cells.push_back(textCell(entry.student));
  cells.push_back(textCell(entry.bank));
  cells.emplace_back(entry.training ? "обучение" : "тестирование");
  cells.push_back(std::to_string(entry.result.SCORE));
  cells.push_back(std::to_string(entry.result.RSCORE));
  for (std::size_t i = 0; i < kQuestionColumns; ++i) {
    if (i < entry.result.asked.size()) {
      const AskedQuestion& question = entry.result.asked[i];
      // Only a judged question has an entered number to show; for a move by arrow the answer cell
      // stays empty, so a stored value is not mistaken for an answer.
      const bool judged = question.verdict == Verdict::Right || question.verdict == Verdict::Wrong;
      cells.push_back(std::to_string(question.record));
      cells.push_back(judged ? number(question.answer) : std::string());
      cells.emplace_back(verdictText(question.verdict));
    } else {
      // Three empty cells stand in for each question not asked, which keeps the row as wide as the
      // header.
      cells.insert(cells.end(), 3, std::string());
    }
  }
  return joinRow(cells);
}

// The stream is captured by reference and has to outlive the journal.
Journal::Journal(JournalWriter& writer, std::ostream& errors, Notice shown)
    : Journal(
          writer, [&errors](std::string_view line) { errors << line; }, std::move(shown)) {}

void Journal::open() {
  write({});
}

void Journal::record(const JournalEntry& entry) {
  if (!entry.chosenByKey) return;
  write(journalRow(entry));
}

void Journal::write(std::string_view row) {
  // Once a write has failed, later rows are dropped, so the user is told once and not after each
  // session.
  if (failed_) return;
  // A spreadsheet reads the file as UTF-8 by its byte order mark.
  static const std::string kHeader = "\xEF\xBB\xBF" + journalHeader();
  if (const Status written = writer_.append(kHeader, row); !written) {
    const std::string text =
        tr("{1}; the trainer goes on without the journal", written.error().message());
    report_("trenazher: " + text + "\n");
    // The notice is optional, and calling an empty std::function would throw.
    if (shown_) shown_(text);
    failed_ = true;
  }
}

}  // namespace trenazher::app
