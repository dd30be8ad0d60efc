// The question table reader: opening costs the same for 10 records as for 100 000 (records are
// read when they become current), and reading every field of every record, against shapelib's
// DBFReadStringAttribute over the same file.
#include <benchmark/benchmark.h>
#include <shapefil.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <variant>

#include "question_table/dbf_reader.h"
#include "question_table/question_table.h"
#include "question_table/session_layout.h"

namespace {

using trenazher::question_table::DbfReader;
using trenazher::question_table::QuestionTable;

// Both sizes also serve as benchmark arguments: BM_OpenTable compares its argument with
// kSmallRecords and takes the large bank for any other value.
constexpr int kLargeRecords = 100'000;
constexpr int kSmallRecords = 10;

// Widths in characters. The texts of writeBank need the name, 13 characters of " of question " and
// up to 6 digits, so they fit in 38 and 78. PICT's 12 do not hold its text: shapelib cuts "PICT of
// question 1" to "PICT of ques", the same in every record.
int sessionFieldWidth(std::string_view name) {
  if (name == "RNQ") return 1;
  if (name == "PICT") return 12;
  return name.starts_with("VAR") ? 38 : 78;
}

// A question bank of `records` records with all fifteen session fields, written by shapelib
// (which names the file .dbf whatever it is given).
void writeBank(const std::filesystem::path& path, int records) {
  DBFHandle handle = DBFCreate(path.c_str());
  for (std::string_view name : trenazher::question_table::kSessionFields) {
    DBFAddField(handle, std::string(name).c_str(), name == "RNQ" ? FTInteger : FTString,
                sessionFieldWidth(name), 0);
  }
  // shapelib appends a record when the index written equals the current record count, so the
  // records must be written in ascending order. The fields were added in the order of
  // kSessionFields, which makes f the index in both.
  for (int r = 0; r < records; ++r) {
    for (int f = 0; f < static_cast<int>(trenazher::question_table::kSessionFields.size()); ++f) {
      const std::string_view name = trenazher::question_table::kSessionFields[f];
      if (name == "RNQ") {
        // Runs 1, 2, 3, 1 and so on, one digit to suit the field's width of 1.
        DBFWriteIntegerAttribute(handle, r, f, 1 + r % 3);
      } else {
        const std::string text = std::string(name) + " of question " + std::to_string(r + 1);
        DBFWriteStringAttribute(handle, r, f, text.c_str());
      }
    }
  }
  // Closing writes out the last record and the header with the final record count; the readers
  // need both.
  DBFClose(handle);
}

struct Banks {
  Banks()
      : folder(std::filesystem::temp_directory_path() /
               ("dbf_bench_" + std::to_string(::getpid()))),
        large(folder / "large.dbf"),
        small(folder / "small.dbf") {
    std::filesystem::create_directories(folder);
    writeBank(large, kLargeRecords);
    writeBank(small, kSmallRecords);
  }
  ~Banks() { std::filesystem::remove_all(folder); }
  // Must stay declared before the two paths: members are initialised in declaration order, and
  // both paths are built from it.
  std::filesystem::path folder;
  std::filesystem::path large;
  std::filesystem::path small;
};

// The table, or the benchmark stops with the reason.
template <typename Table>
Table* opened(benchmark::State& state, trenazher::Result<Table>& result) {
  if (!result) {
    state.SkipWithError(result.error().message().c_str());
    // SkipWithError does not leave the benchmark loop by itself, so the null pointer tells the
    // caller to break.
    return nullptr;
  }
  // Points into the caller's result, which must outlive every use of the pointer.
  return &*result;
}

// The banks are written once, at the first call, shared by all the benchmarks and removed when the
// program exits.
const Banks& banks() {
  static const Banks instance;
  return instance;
}

void BM_OpenTable(benchmark::State& state) {
  // Asking for the banks ahead of the loop keeps the writing of them out of the measured time.
  const auto& path = state.range(0) == kSmallRecords ? banks().small : banks().large;
  for (auto _ : state) {
    auto table = QuestionTable::open(path);
    if (opened(state, table) == nullptr) break;
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_OpenTable)->Arg(kSmallRecords)->Arg(kLargeRecords);

void BM_ReadEveryField_DbfReader(benchmark::State& state) {
  std::size_t characters = 0;
  for (auto _ : state) {
    auto result = DbfReader::openFile(banks().large);
    DbfReader* reader = opened(state, result);
    if (reader == nullptr) break;
    std::string record;
    // Record numbers start at 1 here, unlike shapelib's, which start at 0.
    for (std::uint32_t n = 1; n <= reader->recordCount(); ++n) {
      if (!reader->readRecord(n, record)) state.SkipWithError("read failed");
      for (const auto& field : reader->fields()) {
        const std::string text(trenazher::question_table::fieldBytes(record, field));
        characters += text.size();
      }
    }
  }
  benchmark::DoNotOptimize(characters);
  // Counted in records, so that the rates of the three reading benchmarks compare directly.
  state.SetItemsProcessed(state.iterations() * kLargeRecords);
}
BENCHMARK(BM_ReadEveryField_DbfReader)->Unit(benchmark::kMillisecond);

// What a session does: every field by name through the current record.
void BM_ReadEveryField_QuestionTableByName(benchmark::State& state) {
  std::size_t characters = 0;
  for (auto _ : state) {
    auto result = QuestionTable::open(banks().large);
    QuestionTable* table = opened(state, result);
    if (table == nullptr) break;
    for (; !table->atEnd(); table->skip(1)) {
      for (std::string_view name : trenazher::question_table::kSessionFields) {
        characters += table->fieldText(name).size();
      }
    }
  }
  benchmark::DoNotOptimize(characters);
  state.SetItemsProcessed(state.iterations() * kLargeRecords);
}
BENCHMARK(BM_ReadEveryField_QuestionTableByName)->Unit(benchmark::kMillisecond);

void BM_ReadEveryField_Shapelib(benchmark::State& state) {
  std::size_t characters = 0;
  for (auto _ : state) {
    DBFHandle handle = DBFOpen(banks().large.c_str(), "rb");
    const int records = DBFGetRecordCount(handle);
    const int fields = DBFGetFieldCount(handle);
    for (int r = 0; r < records; ++r) {
      for (int f = 0; f < fields; ++f) {
        // The returned pointer leads to a buffer that shapelib reuses at the next read, so the
        // length is taken at once.
        characters += std::strlen(DBFReadStringAttribute(handle, r, f));
      }
    }
    DBFClose(handle);
  }
  benchmark::DoNotOptimize(characters);
  state.SetItemsProcessed(state.iterations() * kLargeRecords);
}
BENCHMARK(BM_ReadEveryField_Shapelib)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
