#pragma once
// Small question banks written at test time: a dBASE III table in a fresh folder, with the
// fifteen fields of a question record, and the trainer run over it on the headless platform.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/machine.h"
#include "app/program.h"
#include "base/cp866.h"
#include "graphics/trace_format.h"
#include "platform/headless/headless_platform.h"
#include "testing/cp866_text.h"
#include "testing/dbf_bytes.h"
#include "testing/scratch_folder.h"

namespace trenazher::testing {

struct Question {
  std::string q1, q2;  // UTF-8
  std::string v11, v12, v21, v22, v31, v32;
  std::string a1, a2, a3, a4, a5;
  std::string pict;
  std::string rnq;  // as stored, e.g. "2" or "" for a blank number
};

// Questions "Вопрос номер 1" to "Вопрос номер N", each with two variants, the first right.
inline std::vector<Question> numberedQuestions(int count) {
  std::vector<Question> questions;
  for (int i = 1; i <= count; ++i) {
    Question q;
    q.q1 = "Вопрос номер " + std::to_string(i);
    q.v11 = "1. Да";
    q.v21 = "2. Нет";
    q.rnq = "1";
    questions.push_back(q);
  }
  return questions;
}

// Writes QWEST.DBF with the given questions; `without` names a field to leave out.
inline void writeBank(const std::filesystem::path& folder, const std::vector<Question>& questions,
                      const std::string& without = "") {
  std::vector<testing::FixtureField> fields;
  for (const char* name : {"QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31", "VAR32",
                           "ANSW1", "ANSW2", "ANSW3", "ANSW4", "ANSW5"}) {
    fields.push_back({name, 'C', 80});
  }
  fields.push_back({"PICT", 'C', 12});
  fields.push_back({"RNQ", 'N', 1});
  std::erase_if(fields, [&](const testing::FixtureField& f) { return f.name == without; });

  std::vector<testing::FixtureRecord> records;
  for (const auto& q : questions) {
    const std::map<std::string, std::string> values = {
        {"QWEST1", q.q1}, {"QWEST2", q.q2}, {"VAR11", q.v11}, {"VAR12", q.v12}, {"VAR21", q.v21},
        {"VAR22", q.v22}, {"VAR31", q.v31}, {"VAR32", q.v32}, {"ANSW1", q.a1},  {"ANSW2", q.a2},
        {"ANSW3", q.a3},  {"ANSW4", q.a4},  {"ANSW5", q.a5},  {"PICT", q.pict}, {"RNQ", q.rnq}};
    testing::FixtureRecord& record = records.emplace_back();
    for (const auto& f : fields) record.values.push_back(cp866(values.at(f.name)));
  }
  const std::string out = testing::dbfBytes(fields, records, {126, 12, 22, 0x00});  // 2026-12-22
  std::ofstream(folder / "QWEST.DBF", std::ios::binary) << out;
}

// A fresh folder for one test's bank, handed to the runs (runTrainer) that use it.
class BankFolder {
 public:
  explicit BankFolder(const std::string& name) : scratch_(name) {}
  const std::filesystem::path& path() const { return scratch_.path(); }

 private:
  ScratchFolder scratch_;
};

// One run of the whole program on the headless platform.
struct TrainerRun {
  int status = 0;
  std::vector<std::string> trace;
  std::int16_t finalMode = 0;
  std::string topRows;               // the text screen's first two rows at the end, in UTF-8
  std::vector<std::string> notices;  // given beside the screen (Display::notice)

  bool has(const std::string& line) const {
    for (const auto& l : trace) {
      if (l == line) return true;
    }
    return false;
  }
  // The first trace line, at or after `from`, whose call (after the time) starts with `call`;
  // -1 if none.
  int find(const std::string& call, int from = 0) const {
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < trace.size(); ++i) {
      const auto space = trace[i].find(' ');
      if (trace[i].compare(space + 1, call.size(), call) == 0) return static_cast<int>(i);
    }
    return -1;
  }
  // The virtual time of trace line i, in hundredths.
  int timeOf(int i) const {
    const std::string& line = trace[static_cast<std::size_t>(i)];
    const auto dot = line.find('.');
    return std::stoi(line.substr(0, dot)) * 100 + std::stoi(line.substr(dot + 1, 2));
  }
  int count(const std::string& call) const {
    int n = 0;
    for (int i = find(call); i >= 0; i = find(call, i + 1)) ++n;
    return n;
  }
};

// One run of the whole program on the bank of `bank`.
inline TrainerRun runTrainer(const BankFolder& bank, const std::string& script,
                             graphics::raster::AdapterPreset preset = {},
                             const std::function<void(const std::string&)>& onShot = {},
                             const app::LessonOptions& options = {},
                             app::SessionObserver* sessions = nullptr) {
  auto parsed = platform::parseKeyScript(script);
  platform::HeadlessPlatform headless(std::move(parsed).value(), 0, true);
  if (onShot) headless.setShotHandler(onShot);
  app::Machine machine({headless, headless, headless}, preset, bank.path());
  TrainerRun run;
  machine.setTraceObserver(
      [&](const graphics::CallRecord& call) { run.trace.push_back(graphics::formatCall(call)); });
  run.status = app::runTrainer(machine, options, sessions);
  run.finalMode = machine.adapter().mode();
  std::string rows;
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 80; ++column) {
      rows += static_cast<char>(machine.adapter().textCell(row, column).character);
    }
  }
  run.topRows = base::cp866ToUtf8(rows);
  run.notices = headless.notices();
  return run;
}

}  // namespace trenazher::testing
