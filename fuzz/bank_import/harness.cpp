// trenazher-bank import over a source file of any bytes: the first byte chooses CSV or JSON,
// the rest is the source. When the import succeeds, our reader must open the table it wrote,
// find no damage in it, and read back every field and value of the table the source builds,
// each padded to its field's length; whether or not it succeeds, no file stays open.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>

#include "hardening/trainer_drive.h"
#include "question_table/dbf_reader.h"
#include "tools/bank/import/bank_import.h"

using namespace trenazher;

namespace {

[[noreturn]] void broken(const std::string& why) {
  std::fprintf(stderr, "bank_import: %s\n", why.c_str());
  std::abort();
}

// A folder for the source and the table; in memory where there is /dev/shm, since the import
// syncs the table it writes.
struct Scratch {
  Scratch() {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    folder = base / ("trenazher-fuzz-bank-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
};

// The table the source builds, as the import builds it, or empty when it builds none.
std::optional<bank::BuiltTable> built(std::string_view source, bank::SourceFormat format) {
  auto table = bank::buildTable(format, source);
  if (!table) return std::nullopt;
  return std::move(table).value();
}

// A value as a field of that kind stores it.
std::string stored(const std::string& value, const bank::TableField& field) {
  std::string padding(field.length - std::min<std::size_t>(value.size(), field.length), ' ');
  const bool number = field.type == 'N' || field.type == 'F';
  return number ? padding + value : value + padding;
}

void checkReadBack(const std::filesystem::path& path, const bank::BuiltTable& table) {
  auto opened = question_table::DbfReader::openFile(path);
  if (!opened) broken("the imported table does not open: " + opened.error().message());
  question_table::DbfReader& reader = *opened;
  if (!reader.notes().empty()) broken("the imported table is damaged: " + reader.notes()[0].text);
  if (reader.fields().size() != table.fields.size()) broken("the field count differs");
  for (std::size_t f = 0; f < table.fields.size(); ++f) {
    const question_table::DbfField& got = reader.fields()[f];
    const bank::TableField& want = table.fields[f];
    if (got.name != want.name || got.type != want.type || got.length != want.length ||
        got.decimals != want.decimals) {
      broken("field " + want.name + " reads back as " + got.name);
    }
  }
  if (reader.recordCount() != table.records.size()) broken("the record count differs");
  std::string record;
  for (std::uint32_t r = 1; r <= reader.recordCount(); ++r) {
    if (auto read = reader.readRecord(r, record); !read) {
      broken("record unreadable: " + read.error().message());
    }
    for (std::size_t f = 0; f < table.fields.size(); ++f) {
      const std::string want = stored(table.records[r - 1][f], table.fields[f]);
      if (question_table::fieldBytes(record, reader.fields()[f]) != want) {
        broken("record " + std::to_string(r) + " field " + table.fields[f].name + " differs");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const Scratch scratch;
  const auto format = data[0] & 1 ? bank::SourceFormat::kJson : bank::SourceFormat::kCsv;
  const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto sourcePath =
      scratch.folder / (format == bank::SourceFormat::kJson ? "bank.json" : "bank.csv");
  const auto tablePath = scratch.folder / "QWEST.DBF";
  std::ofstream(sourcePath, std::ios::binary)
      .write(source.data(), static_cast<std::streamsize>(source.size()));
  std::filesystem::remove(tablePath);

  const int descriptors = hardening::openDescriptors();
  const Status imported = bank::importBank(sourcePath, format, tablePath, true, {2026, 12, 22});
  if (hardening::openDescriptors() != descriptors) broken("the import left a file open");
  const auto table = built(source, format);
  if (imported.ok() != table.has_value()) {
    broken(!imported ? "the import failed on a source that builds: " + imported.error().message()
                     : "the import succeeded on a source that builds no table");
  }
  if (table) checkReadBack(tablePath, *table);
  if (hardening::openDescriptors() != descriptors)
    broken("reading the table back left a file open");
  return 0;
}
