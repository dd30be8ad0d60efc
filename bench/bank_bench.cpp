// The bank tool over a 100 000-record question bank: export as CSV and JSON beside the shapelib
// exporter (the reference), import of the exported CSV (with the lengths in its header, and
// without, which takes a second pass), and check.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/question_bank.h"
#include "bench/shapelib_export.h"
#include "question_table/dbf_reader.h"
#include "tools/bank/check/bank_check.h"
#include "tools/bank/export/bank_export.h"
#include "tools/bank/import/bank_import.h"

namespace {

using namespace trenazher;

// The bank, its CSV export, and the same CSV with field names only in its header; in memory
// where there is /dev/shm, since import syncs the table it writes.
struct Files {
  Files() {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    folder = base / ("bank_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    table = folder / "QWEST.DBF";
    csv = folder / "bank.csv";
    namesOnly = folder / "names.csv";
    bench::writeQuestionBank(table);
    auto reader = question_table::DbfReader::openFile(table);
    std::string text;
    bank::StringOutput out(text);
    if (reader) (void)bank::exportCsv(*reader, out);
    std::ofstream(csv, std::ios::binary) << text;
    std::string header;
    for (const auto& field : reader->fields()) header += (header.empty() ? "" : ",") + field.name;
    std::ofstream(namesOnly, std::ios::binary) << header << text.substr(text.find("\r\n"));
  }
  ~Files() { std::filesystem::remove_all(folder); }
  std::filesystem::path folder, table, csv, namesOnly;
};

const Files& files() {
  static const Files instance;
  return instance;
}

// Standard output as the tool has it, sent where it costs nothing.
struct NullOutput {
  NullOutput() : fd(::open("/dev/null", O_WRONLY | O_CLOEXEC)), out(fd, "/dev/null") {}
  ~NullOutput() { ::close(fd); }
  int fd;
  bank::FileOutput out;
};

template <bool kJson>
void exportOurs(benchmark::State& state) {
  files();  // made before the clock runs
  for (auto _ : state) {
    auto reader = question_table::DbfReader::openFile(files().table);
    if (!reader) {
      state.SkipWithError(reader.error().message().c_str());
      break;
    }
    NullOutput null;
    const Status done =
        kJson ? bank::exportJson(*reader, null.out) : bank::exportCsv(*reader, null.out);
    if (!done) state.SkipWithError(done.error().message().c_str());
  }
  state.SetItemsProcessed(state.iterations() * bench::kBankRecords);
}

void BM_ExportCsv(benchmark::State& state) {
  exportOurs<false>(state);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

void BM_ExportJson(benchmark::State& state) {
  exportOurs<true>(state);
}
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMillisecond);

void BM_ExportCsv_Shapelib(benchmark::State& state) {
  files();
  for (auto _ : state) {
    std::FILE* null = std::fopen("/dev/null", "wb");
    if (!bench::exportWithShapelib(files().table.c_str(), null)) state.SkipWithError("no table");
    std::fclose(null);
  }
  state.SetItemsProcessed(state.iterations() * bench::kBankRecords);
}
BENCHMARK(BM_ExportCsv_Shapelib)->Unit(benchmark::kMillisecond);

void importFrom(benchmark::State& state, const std::filesystem::path& source) {
  const auto target = files().folder / "IMPORTED.DBF";  // files made before the clock runs
  for (auto _ : state) {
    if (Status imported = bank::importBank(source, bank::SourceFormat::kCsv, target, true, {});
        !imported) {
      state.SkipWithError(imported.error().message().c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * bench::kBankRecords);
}

void BM_ImportCsv(benchmark::State& state) {
  importFrom(state, files().csv);
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);

void BM_ImportCsv_LengthsMeasured(benchmark::State& state) {
  importFrom(state, files().namesOnly);
}
BENCHMARK(BM_ImportCsv_LengthsMeasured)->Unit(benchmark::kMillisecond);

void BM_Check(benchmark::State& state) {
  std::uint64_t findings = 0;
  files();
  for (auto _ : state) {
    auto reader = question_table::DbfReader::openFile(files().table);
    if (!reader) {
      state.SkipWithError(reader.error().message().c_str());
      break;
    }
    // Each finding formatted as the tool prints it, and counted.
    const bank::CheckSummary summary =
        bank::checkBank(*reader, files().folder, [&](const bank::Finding& finding) {
          benchmark::DoNotOptimize(bank::formatFinding(reader->name(), finding));
          ++findings;
          return true;
        });
    if (!summary.read) state.SkipWithError(summary.read.error().message().c_str());
  }
  state.counters["findings"] =
      static_cast<double>(findings) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * bench::kBankRecords);
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
