// The whole trainer headless: a self-answering 40-question test session (about 240 s of virtual
// time) and the start-up to the first frame of the menu, over the sample bank (or a small bank
// of our own until the sample is there).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <variant>

#include "app/machine.h"
#include "app/module_calls.h"
#include "app/program.h"
#include "app/session.h"
#include "hardening/banks.h"
#include "platform/headless/headless_platform.h"
#include "question_table/question_table.h"

namespace {

using namespace trenazher;

// The bank folder of the benchmarks.
class BenchBank {
 public:
  BenchBank() : folder_(TRENAZHER_SAMPLE_DIR) {
    if (!std::filesystem::exists(folder_ / "QWEST.DBF")) {
      scratch_ = std::filesystem::temp_directory_path() /
                 ("trenazher-bench-" + std::to_string(::getpid()));
      for (const hardening::Bank& bank : hardening::writeBanks(scratch_)) {
        if (bank.name == "pictures") folder_ = bank.folder;
      }
    }
  }
  ~BenchBank() {
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
  }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path scratch_;
};

const std::filesystem::path& bankFolder() {
  static BenchBank bank;
  return bank.folder();
}

void BM_SelfAnsweringTestSession(benchmark::State& state) {
  const std::filesystem::path& folder = bankFolder();
  auto opened = question_table::QuestionTable::open(folder, "QWEST.DBF");
  if (!opened) {
    state.SkipWithError("QWEST.DBF does not open");
    return;
  }
  double virtualSeconds = 0;
  int questions = 0;
  for (auto _ : state) {
    platform::HeadlessPlatform headless;
    app::Machine machine({headless, headless, headless}, {}, folder);
    app::ModuleCalls calls(machine);
    calls.SETGRMODE(4);
    const app::SessionResult result = app::QWEST(calls, *opened, "t", 5);
    questions = result.SCORE;
    virtualSeconds = static_cast<double>(headless.nowHundredths()) / 100;
  }
  state.counters["questions"] = questions;
  state.counters["virtual_s"] = virtualSeconds;
}
BENCHMARK(BM_SelfAnsweringTestSession)->Unit(benchmark::kMillisecond);

void BM_StartupToMenuFrame(benchmark::State& state) {
  const std::filesystem::path& folder = bankFolder();
  std::uint64_t presents = 0;
  for (auto _ : state) {
    platform::HeadlessPlatform headless({}, 0, true);
    app::Machine machine({headless, headless, headless}, {}, folder);
    // Stops at the menu's first wait, its frame presented.
    benchmark::DoNotOptimize(app::runTrainer(machine));
    presents = headless.presentCount();
    benchmark::DoNotOptimize(headless.lastFrame().pixels.data());
  }
  if (presents != 1) state.SkipWithError("the run did not stop at the menu's first frame");
}
BENCHMARK(BM_StartupToMenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
