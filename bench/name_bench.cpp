// Finding a bank's pictures when the table names them in another letter case than the files
// have ("P00001.PIC" for p00001.pic), as a bank copied off a DOS disk does: check of 5000 such
// records, and the look-ups alone, listing the folder once for the run (as check, scorm and
// preview do) or for every name (as the running trainer does).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file/name_resolver.h"
#include "question_table/dbf_reader.h"
#include "testing/dbf_bytes.h"
#include "tools/bank/check/bank_check.h"

namespace {

using namespace trenazher;

constexpr int kPictures = 5000;

std::string upperName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "P%05d.PIC", n);
  return name;
}

// A bank of kPictures records, each naming its own picture in capitals, the files in lower case.
struct CaseBank {
  CaseBank() {
    folder = std::filesystem::temp_directory_path() / ("name_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string picture = std::string("CGr\x04\x00\x01\x01\x00", 8) + "\x01\xFF\x01\xFF";
    std::vector<testing::FixtureField> fields;
    for (const char* name : {"QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31",
                             "VAR32", "ANSW1", "ANSW2", "ANSW3", "ANSW4", "ANSW5"}) {
      fields.push_back({name, 'C', 40});
    }
    fields.push_back({"PICT", 'C', 12});
    fields.push_back({"RNQ", 'N', 1});
    std::vector<testing::FixtureRecord> records;
    for (int n = 0; n < kPictures; ++n) {
      std::string lower = upperName(n);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::ofstream(folder / lower, std::ios::binary) << picture;
      records.push_back(
          {{"Q", "", "1. Yes", "", "2. No", "", "", "", "", "", "", "", "", upperName(n), "1"}});
    }
    std::ofstream(folder / "QWEST.DBF", std::ios::binary) << testing::dbfBytes(fields, records);
  }
  ~CaseBank() { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

const CaseBank& caseBank() {
  static const CaseBank instance;
  return instance;
}

void BM_CheckOfPicturesInAnotherCase(benchmark::State& state) {
  const CaseBank& bank = caseBank();
  for (auto _ : state) {
    auto reader = question_table::DbfReader::openFile(bank.folder / "QWEST.DBF");
    if (!reader) state.SkipWithError("the table cannot be opened");
    const bank::CheckResult checked = bank::checkBank(*reader, bank.folder);
    benchmark::DoNotOptimize(checked.findings.size());
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_CheckOfPicturesInAnotherCase)->Unit(benchmark::kMillisecond);

// state.range(0): 1 lists the folder once for all the names, 0 for each name; the latter over
// the first 200 names only, since it grows with the folder for every one.
void BM_ResolveNamesInAnotherCase(benchmark::State& state) {
  const CaseBank& bank = caseBank();
  const bool once = state.range(0) == 1;
  const int names = once ? kPictures : 200;
  for (auto _ : state) {
    std::optional<platform::FolderListingScope> listed;
    if (once) listed.emplace();
    for (int n = 0; n < names; ++n) {
      const platform::ResolvedName found = platform::resolvePath(bank.folder, upperName(n));
      if (found.match != platform::NameMatch::kFound) state.SkipWithError("a picture not found");
      benchmark::DoNotOptimize(found.name.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * names);
}
BENCHMARK(BM_ResolveNamesInAnotherCase)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
