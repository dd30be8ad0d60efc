// trenazher-bank import under hostile sources and file faults: memory stays bounded by a
// record whatever the shape of the source, and no file is lost, overwritten or left behind.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/file/input_file.h"
#include "platform/file/output_file.h"
#include "testing/address_space.h"
#include "tools/bank/import/bank_import.h"
#include "tools/bank/table/dbf_writer.h"
#include "tools/bank/table/recode.h"

namespace trenazher::bank {
namespace {

// A fixed date passed to every import here, so that nothing these tests see depends on the day
// they run.
constexpr TableDate kDate{2024, 5, 17};

// The message of a failed import; empty when it succeeded.
std::optional<std::string> importing(const std::filesystem::path& source, SourceFormat format,
                                     const std::filesystem::path& table, bool replace,
                                     TableDate date) {
  const Status imported = importBank(source, format, table, replace, date);
  // Success is nullopt and not an empty string, so a failure whose message happened to be empty
  // would still be told apart from a success.
  if (imported) return std::nullopt;
  return imported.error().message();
}

std::string repeated(std::string_view text, int times) {
  std::string out;
  // The final size is known, so the string is allocated once; the longest of these sources comes
  // to 20 MB.
  out.reserve(text.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The source is held as a function, not as a string: the table of cases is built when the program
// starts and its entries are copied by gtest, while a source of up to 20 MB is only made when its
// own case runs.
struct HostileSource {
  const char* name;
  SourceFormat format;
  std::function<std::string()> make;
  std::string expected;  // the message, each line after "FILE: "; empty when the import succeeds
};
// gtest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const HostileSource& c, std::ostream* os) {
  *os << c.name;
}

// Record r brings the keys K(8r) to K(8r + 7), none of them seen before, so the field list keeps
// growing while the records are read. K0 to K2045 fill the 2046 fields a table may have; K2046,
// the seventh key of record 256, is one too many. Column 28068 in the expected message is where
// the value of that key starts, nine characters after the key's opening quote.
std::string newKeysEveryRecord() {
  std::string json = "{\"records\": [";
  for (int r = 0; r < 2000; ++r) {
    json += r == 0 ? "{" : ", {";
    for (int k = 0; k < 8; ++k) {
      json += (k == 0 ? "\"K" : ", \"K") + std::to_string(8 * r + k) + "\": \"x\"";
    }
    json += "}";
  }
  return json + "]}";
}

// Exactly as many fields as are allowed, F0 to F2045, each one character wide, and records that
// give a value to just one of them. The source stays small, but the table has 2047 bytes to a
// record, about 10 MB in all, and a reader that kept a string for each cell would hold over 10
// million strings.
std::string widestLegalTable() {
  std::string json = "{\"fields\": [";
  for (int f = 0; f < 2046; ++f) json += (f == 0 ? "\"F" : ", \"F") + std::to_string(f) + ":C:1\"";
  json += "], \"records\": [";
  for (int r = 0; r < 5000; ++r) {
    json += (r == 0 ? "{\"F" : ", {\"F") + std::to_string(r % 2046) + "\": \"x\"}";
  }
  return json + "]}";
}

// A million questions, each with an RNQ that is none of its variants: told as the first 20
// problems and the count of the rest.
std::string millionFaultsMessage() {
  std::string message;
  for (int line = 2; line <= 21; ++line) {
    message += "line " + std::to_string(line) + " (record " + std::to_string(line - 1) +
               "), column 4: RNQ: 9, but the question has 2 variants: give 1 to 2\n";
  }
  return message + "and 999980 more problems (1000000 in all)";
}

// The expected columns follow from the shapes of the sources. In a header of "A," repeated, cell n
// starts at column 2n - 1, so the 2047th is at 4093; the limit is told although all the names are
// the same. A row of "x" and 3000000 commas has 3000001 cells. In the JSON sources the first key
// opens at column 15 and its value at column 20. A text that is too long is told at the place
// where it starts, not where the limit was passed.
const HostileSource kHostileSources[] = {
    {"CsvOfAMillionFaults", SourceFormat::kCsv,
     [] { return "QWEST1,VAR31,RNQ\n" + repeated("x,,9\n", 1000000); }, millionFaultsMessage()},
    {"JsonRecordsBringingNewKeys", SourceFormat::kJson, newKeysEveryRecord,
     "line 1, column 28068: a dBASE table has at most 2046 fields"},
    {"JsonOfTheMostFieldsAndManyRecords", SourceFormat::kJson, widestLegalTable, ""},
    {"CsvOfManySmallRows", SourceFormat::kCsv,
     [] { return "A,B\n" + repeated("1,xyzabcdefghij\n", 400000); }, ""},
    {"CsvHeaderOfTooManyFields", SourceFormat::kCsv, [] { return repeated("A,", 3000000); },
     "line 1, column 4093: a dBASE table has at most 2046 fields"},
    {"CsvRowOfMillionsOfCells", SourceFormat::kCsv, [] { return "A\nx" + repeated(",", 3000000); },
     "line 2 (record 1), column 1: the row has 3000001 cells, the header row 1: give every field a "
     "cell, an "
     "empty one where it is blank"},
    {"CsvCellOfMegabytes", SourceFormat::kCsv, [] { return "A\n" + std::string(20000000, 'x'); },
     "line 2 (record 1), column 1: the cell that starts here is longer than 4096 characters"},
    {"CsvQuotedCellNeverClosed", SourceFormat::kCsv,
     [] { return "A\n\"" + repeated("x\n", 10000000); },
     "line 2 (record 1), column 1: the cell that starts here is longer than 4096 characters"},
    {"JsonStringOfMegabytes", SourceFormat::kJson,
     [] { return "{\"records\": [{\"A\": \"" + std::string(20000000, 'x') + "\"}]}"; },
     "line 1, column 20: the string that starts here is longer than 4096 characters"},
    {"JsonNumberOfMegabytes", SourceFormat::kJson,
     [] { return "{\"records\": [{\"A\": 1" + std::string(20000000, '0') + "}]}"; },
     "line 1, column 20: the number is longer than 4096 characters"},
    {"JsonKeyOfMegabytes", SourceFormat::kJson,
     [] { return "{\"records\": [{\"" + std::string(20000000, 'K') + "\": 1}]}"; },
     "line 1, column 15: the string that starts here is longer than 4096 characters"},
    {"JsonRecordOfNestedArrays", SourceFormat::kJson,
     [] { return "{\"records\": [{\"A\": " + std::string(20000000, '[') + "}]}"; },
     "line 1, column 20: a field's value is a text, a number or null"},
};

class HostileImport : public ::testing::TestWithParam<HostileSource> {
 protected:
  void SetUp() override {
    // The process id alone is enough to keep the folder apart from other runs: the cases of one
    // process run one after another, and each removes the folder before the next creates it.
    folder_ = std::filesystem::temp_directory_path() /
              ("bank_hostile_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

// The import runs in a child whose address space may grow by 48 MB at most: the old readers
// took 85 to 30 000 times the size of these sources.
TEST_P(HostileImport, EndsWithItsMessageInBoundedMemory) {
  if (!testing::kAddressSpaceLimitWorks)
    GTEST_SKIP() << "no address space limit under the sanitizer";
  const HostileSource& c = GetParam();
  const auto source = folder_ / (c.format == SourceFormat::kCsv ? "bank.csv" : "bank.json");
  const auto table = folder_ / "QWEST.DBF";
  {
    // The block frees the source text before the fork, so the child does not start with up to 20
    // MB of it in memory. The temporary stream is closed at the end of its statement, so the file
    // is complete by then.
    const std::string bytes = c.make();
    std::ofstream(source, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Each line of the message names the source.
  std::string expected;
  // Puts the source's path before each line of the expected message: "a\nb" becomes "PATH:
  // a\nPATH: b". The last line has no line break after it, so min turns npos into the end of the
  // text. An empty message skips the loop and stays empty, which stands for success.
  for (std::size_t start = 0; start < c.expected.size();) {
    const std::size_t end = std::min(c.expected.find('\n', start), c.expected.size());
    expected +=
        (start == 0 ? "" : "\n") + source.string() + ": " + c.expected.substr(start, end - start);
    start = end + 1;
  }
  // An exit status is too small to carry a message, so the child leaves it in a file for the
  // parent to compare.
  const auto outcome = folder_ / "outcome.txt";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Set after the fork, so the limit ends with the child and the test program itself stays
    // without one. It bounds growth, not the total, since the child begins with everything the
    // parent had mapped.
    testing::limitAddressSpaceGrowth(48u << 20);
    const auto failure = importing(source, c.format, table, true, kDate);
    std::ofstream(outcome) << failure.value_or("");
    // _Exit skips static destructors and exit handlers, and the child never returns into gtest,
    // where it would run TearDown on the folder the parent still needs. The message is already
    // written: its temporary stream was closed by the statement above.
    std::_Exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // An allocation failure that nobody catches ends the child by a signal, so it shows up here
  // rather than as a puzzling difference between messages.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the import died: " << status;
  std::ifstream in(outcome);
  const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(message, expected);
  // The folder was new, so a table found here can only come from this import: there must be one
  // after a success and none after a refusal.
  EXPECT_EQ(std::filesystem::exists(table), c.expected.empty());
}

// The names become part of the test names, so they must be unique and made of ASCII letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HostileImport, ::testing::ValuesIn(kHostileSources),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Gives each test its own folder holding one small source that import accepts, so the tests vary
// only the target, the kind of source or the way the program ends.
class ImportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("bank_files_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    source_ = folder_ / "bank.csv";
    write(source_, "QWEST1,RNQ\r\nВопрос,1\r\n");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  static void write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string contents(const std::filesystem::path& path) {
    return platform::readWholeFile(path, 1 << 20).value();
  }
  // Sorted because a directory is listed in no fixed order. Tests compare the whole list, so a
  // leftover file of whatever name is noticed.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  std::filesystem::path folder_;
  std::filesystem::path source_;
};

TEST_F(ImportFiles, RefusesToWriteOverItsOwnSource) {
  const std::string before = contents(source_);
  // Replacing is allowed here, so the refusal comes from source and table being one file and not
  // from the table already existing.
  EXPECT_EQ(importing(source_, SourceFormat::kCsv, source_, true, kDate),
            source_.string() + ": the same file as the source; the table must go elsewhere");
  const auto link = folder_ / "LINKED.DBF";
  // A hard link is the same file under another path, so comparing the two paths would not be
  // enough to notice it.
  std::filesystem::create_hard_link(source_, link);
  EXPECT_NE(importing(source_, SourceFormat::kCsv, link, true, kDate), std::nullopt);
  EXPECT_EQ(contents(source_), before);
  // A symbolic link is what gets replaced, not the file it names.
  const auto symbolic = folder_ / "SYMBOLIC.DBF";
  std::filesystem::create_symlink(source_, symbolic);
  EXPECT_EQ(importing(source_, SourceFormat::kCsv, symbolic, true, kDate), std::nullopt);
  EXPECT_EQ(contents(source_), before);
  EXPECT_FALSE(std::filesystem::is_symlink(symbolic));
}

TEST_F(ImportFiles, ReplacedTableKeepsItsPermissions) {
  const auto table = folder_ / "QWEST.DBF";
  // The modes differ in their group and other bits, so no single default mode could pass for all
  // three.
  for (const mode_t mode : {0600, 0640, 0604}) {
    write(table, "old");
    // chmod is not subject to the umask, unlike the mode a file is created with, so the table has
    // exactly this mode before the import.
    ASSERT_EQ(::chmod(table.c_str(), mode), 0);
    ASSERT_EQ(importing(source_, SourceFormat::kCsv, table, true, kDate), std::nullopt);
    struct stat info {};
    ASSERT_EQ(::stat(table.c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
}

TEST_F(ImportFiles, TargetNamesUpToTheLongestFileNameWork) {
  // 255 bytes is the longest file name on the usual Linux file systems, so at these lengths there
  // is little or no room for a temporary name made by adding to the table's own.
  for (const std::size_t length : {247, 248, 251, 255}) {
    const auto table = folder_ / std::string(length, 'q');
    EXPECT_EQ(importing(source_, SourceFormat::kCsv, table, false, kDate), std::nullopt) << length;
    EXPECT_TRUE(std::filesystem::exists(table));
    std::filesystem::remove(table);
  }
  EXPECT_EQ(names(), std::vector<std::string>{"bank.csv"});
}

TEST_F(ImportFiles, SourcesThatAreNotRegularFilesAreRefusedWithoutWaiting) {
  const auto fifo = folder_ / "pipe.csv";
  // Opening a FIFO to read normally waits for a writer, and none ever comes here: an import that
  // opened it that way would hang instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto table = folder_ / "QWEST.DBF";
  EXPECT_EQ(importing(fifo, SourceFormat::kCsv, table, false, kDate),
            fifo.string() + ": not a regular file");
  // This device can be read without end, so it has to be refused for its kind and not after
  // reading it.
  EXPECT_EQ(importing("/dev/zero", SourceFormat::kCsv, table, false, kDate),
            "/dev/zero: not a regular file");
  EXPECT_EQ(importing(folder_, SourceFormat::kCsv, table, false, kDate),
            folder_.string() + ": Is a directory");
  EXPECT_FALSE(std::filesystem::exists(table));
}

// A program stopped while it writes the table leaves no temporary file.
TEST_F(ImportFiles, StopSignalsRemoveTheTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The exit codes 3 and 4 tell a failed setup, and 5 that the program lived on after the
      // signal; each of them fails the WIFSIGNALED check in the parent.
      auto file = platform::OutputFile::create(folder_ / "QWEST.DBF", false);
      if (!file) std::_Exit(3);
      (*file)->buffer() = "half a table";
      if (!(*file)->writeAt(0, "half")) std::_Exit(4);
      ::raise(signal);
      std::_Exit(5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must die of the signal itself and not exit normally after cleaning up, so that
    // whoever started it can see why it ended.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    // Neither a temporary file nor a half-written QWEST.DBF may remain beside the source.
    EXPECT_EQ(names(), std::vector<std::string>{"bank.csv"}) << signal;
  }
}

// recode holds one record, not the table (which it once read whole, up to 256 MB): a 70 MB
// table (a sparse file of blank records) is recoded with the address space grown by 32 MB at most.
TEST_F(ImportFiles, RecodeHoldsOneRecordWhateverTheTableSize) {
  if (!testing::kAddressSpaceLimitWorks) {
    GTEST_SKIP() << "no address space limit under the sanitizer";
  }
  const std::vector<TableField> fields = {{"QWEST1", 'C', 100}};
  constexpr std::uint32_t kRecords = 700'000;  // of 101 bytes
  const auto table = folder_ / "BIG.DBF";
  {
    std::string header = dbfHeader(fields, kRecords, {2024, 5, 17});
    header[29] = 0x57;  // Windows-1251
    std::ofstream out(table, std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
  }
  // The file header, one field descriptor, the byte that ends the descriptors, the records of a
  // deletion flag and 100 characters each, and the end mark: 70700066 bytes.
  const std::uint64_t size = 32 + 32 + 1 + std::uint64_t{kRecords} * 101 + 1;
  // Extending the file by truncate leaves a hole that reads as zeros and takes next to no disk
  // space. The last byte is left for the end mark.
  ASSERT_EQ(::truncate(table.c_str(), static_cast<off_t>(size - 1)), 0);
  {
    // Opened for reading as well as writing, because a stream opened for writing alone would empty
    // the file.
    std::fstream end(table, std::ios::in | std::ios::out | std::ios::binary);
    end.seekp(static_cast<std::streamoff>(size - 1));
    end.put('\x1A');
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    testing::limitAddressSpaceGrowth(32u << 20);
    const auto done = recodeFile(table, folder_ / "OUT.DBF", std::nullopt, false);
    std::_Exit(done ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Recoding replaces bytes one for one, so the result is exactly as long as the table it was made
  // from.
  EXPECT_EQ(std::filesystem::file_size(folder_ / "OUT.DBF"), size);
  std::filesystem::remove(folder_ / "OUT.DBF");
}

}  // namespace
}  // namespace trenazher::bank
