/*
 * Runs the trainer without an observer when no journal is named, otherwise with a file journal
 * whose failures go to stderr and the machine's notice.
 */
#include "app/front/lesson_run.h"

#include <iostream>

#include "app/front/file_journal.h"
#include "app/program.h"

namespace trenazher::app {

int runLesson(Machine& machine, const LessonCommand& lesson) {
  if (lesson.journal.empty()) return runTrainer(machine, lesson.options);
  FileJournal file(lesson.journal);
  Journal journal(file, std::cerr, [&machine](std::string_view text) { machine.notice(text); });
  return runTrainer(machine, lesson.options, &journal);
}

}  // namespace trenazher::app
