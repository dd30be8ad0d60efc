/*
 * Builds question tables from a file on disk and from bytes in memory, then checks what opening,
 * moving and reading fields give. Tables in memory keep their byte string beside them, since they
 * read from it in place. A move picks the current record and the field calls answer from it, so an
 * expectation depends on the moves before it. Separate tests measure how many bytes the moves ask
 * for and which field layouts a session accepts.
 */
#include "question_table/question_table.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "question_table/random_access_source.h"
#include "testing/dbf_bytes.h"

namespace trenazher::question_table {
namespace {

// Reads `bytes` in place: they must outlive the table.
QuestionTable tableOf(const std::string& bytes) {
  auto opened = testing::openBytes(bytes, "QWEST.DBF");
  if (!opened) ADD_FAILURE() << opened.error().message();
  return QuestionTable(std::move(*opened));
}

TEST(QuestionTableOpen, GivesTheSystemErrorCodeAndNamesTheFile) {
  const auto missing = QuestionTable::open("no/such/QWEST.DBF");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().osError, ENOENT);
  EXPECT_EQ(missing.error().message(), "no/such/QWEST.DBF: No such file or directory");

  // A path that exists can still be refused: a folder is reported as EISDIR and a device as
  // EINVAL, so neither is mistaken for a missing file.
  const auto folder = QuestionTable::open(std::filesystem::temp_directory_path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().osError, EISDIR);

  const auto device = QuestionTable::open("/dev/zero");  // would never end
  ASSERT_FALSE(device);
  EXPECT_EQ(device.error().osError, EINVAL);

  // The trainer tells these from a damaged table by their kind.
  for (const auto* refused : {&missing, &folder, &device}) {
    EXPECT_EQ(refused->error().kind, ErrorKind::kNoAccess) << refused->error().message();
  }
}

TEST(QuestionTableOpen, ReadsAFileFromDisk) {
  // The process id keeps test processes that run at the same time from writing to one another's
  // file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("question_table_test_" + std::to_string(::getpid()) + ".dbf");
  {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string bytes = testing::sessionTableBytes(3);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    // Closing flushes the buffered bytes, so it must come before the table is opened by path.
    std::fclose(out);
  }
  auto opened = QuestionTable::open(path);
  // Removed while the table is still open: on a POSIX system the open descriptor keeps the data
  // readable, so goLast below works as long as nothing opens the path again. Removing it before
  // the assertion also leaves no file behind when opening fails.
  std::filesystem::remove(path);
  ASSERT_TRUE(opened);
  QuestionTable& table = *opened;
  EXPECT_EQ(table.recordCount(), 3u);
  table.goLast();
  EXPECT_EQ(table.fieldText("qwest1"), "Q3        ");
  EXPECT_EQ(table.name(), path.string());
}

// Each step is a move and the record number it must give; 0 stands for the end position.
enum class Move { kAdvance, kStepBack, kGoFirst, kGoLast, kSkipForward, kSkipBack };
struct Step {
  Move move;
  std::uint32_t expected;
};
struct MovesCase {
  const char* name;
  int records;
  std::vector<Step> steps;
};
void PrintTo(const MovesCase& c, std::ostream* os) {
  *os << c.name;
}

// Two kinds of movement are contrasted. Advancing and stepping back go round: with two records, 1
// goes to 2, then to 1, and a step back gives 2 again. Skipping does not: from 10 of 10 it goes to
// the end, number 11, stays there on a second skip, and skipping back gives 10.
const MovesCase kMovesCases[] = {
    {"EmptyTableStaysAtEnd",
     0,
     {{Move::kAdvance, 0}, {Move::kStepBack, 0}, {Move::kGoLast, 0}, {Move::kSkipBack, 0}}},
    {"OneRecordAdvanceAndStepBackStay",
     1,
     {{Move::kAdvance, 1}, {Move::kAdvance, 1}, {Move::kStepBack, 1}, {Move::kSkipForward, 0}}},
    {"TwoRecordsAlternate",
     2,
     {{Move::kAdvance, 2}, {Move::kAdvance, 1}, {Move::kStepBack, 2}, {Move::kStepBack, 1}}},
    {"TenRecordsAdvancePastLastWrapsToFirst",
     10,
     {{Move::kGoLast, 10}, {Move::kAdvance, 1}, {Move::kAdvance, 2}}},
    {"TenRecordsStepBackFromFirstWrapsToLast",
     10,
     {{Move::kStepBack, 10}, {Move::kStepBack, 9}, {Move::kAdvance, 10}}},
    {"SkipPastLastGivesEndAndBackGivesLast",
     10,
     {{Move::kGoLast, 10},
      {Move::kSkipForward, 0},
      {Move::kSkipForward, 0},
      {Move::kSkipBack, 10}}},
    {"SkipBackFromFirstStaysOnFirst", 10, {{Move::kSkipBack, 1}, {Move::kGoFirst, 1}}},
};

class QuestionTableMoves : public ::testing::TestWithParam<MovesCase> {};

TEST_P(QuestionTableMoves, LandOnTheRightRecord) {
  const MovesCase& c = GetParam();
  const std::string bytes = testing::sessionTableBytes(c.records);
  QuestionTable table = tableOf(bytes);
  const auto count = static_cast<std::uint32_t>(c.records);
  EXPECT_EQ(table.atEnd(), c.records == 0);
  // Number 1 fits both kinds of table: it is the first record or, with no records, the count plus
  // one that marks the end.
  EXPECT_EQ(table.recordNumber(), 1u);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    switch (c.steps[i].move) {
      case Move::kAdvance:
        advance(table);
        break;
      case Move::kStepBack:
        stepBack(table);
        break;
      case Move::kGoFirst:
        table.goFirst();
        break;
      case Move::kGoLast:
        table.goLast();
        break;
      case Move::kSkipForward:
        table.skip(1);
        break;
      case Move::kSkipBack:
        table.skip(-1);
        break;
    }
    const std::uint32_t expected = c.steps[i].expected == 0 ? count + 1 : c.steps[i].expected;
    EXPECT_EQ(table.recordNumber(), expected) << "step " << i;
    EXPECT_EQ(table.atEnd(), c.steps[i].expected == 0) << "step " << i;
    // The question text begins with Q and the record number, so this shows that the move loaded
    // the right record and did not just change the number. Cutting at the first space removes the
    // padding after "Q10" and turns the blanks read at the end into an empty string.
    const std::string text = table.fieldText("QWEST1");
    EXPECT_EQ(text.substr(0, text.find(' ')),
              table.atEnd() ? "" : "Q" + std::to_string(table.recordNumber()))
        << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuestionTableMoves, ::testing::ValuesIn(kMovesCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(QuestionTableFields, ReadAtFullWidthByNameInAnyCase) {
  // Stored names in any case, fields in any order, a field the session does not know.
  const std::vector<testing::FixtureField> fields = {
      {"rnq", 'N', 3}, {"Extra", 'C', 4}, {"QWEST1", 'C', 6}, {"Cost", 'N', 6, 2}};
  const std::vector<testing::FixtureRecord> records = {{{"2", "x", " Why?", "12.50"}, true},
                                                       {{"", "", "", "**"}}};
  const std::string bytes = testing::dbfBytes(fields, records);
  QuestionTable table = tableOf(bytes);

  EXPECT_EQ(table.fieldText("qwest1"), " Why? ");  // leading and trailing blanks kept
  EXPECT_EQ(table.fieldNumber("RNQ"), 2);          // a deleted record reads like any other
  EXPECT_EQ(table.fieldNumber("cost"), 12.5);
  EXPECT_EQ(table.fieldText("rnq"), "  2");
  EXPECT_EQ(table.fieldText("NOSUCH"), "");
  EXPECT_EQ(table.fieldNumber("NOSUCH"), 0);

  table.skip(1);
  EXPECT_EQ(table.fieldText("QWEST1"), "      ");
  EXPECT_EQ(table.fieldNumber("rnq"), 0);   // blank
  EXPECT_EQ(table.fieldNumber("cost"), 0);  // unreadable

  table.skip(1);
  ASSERT_TRUE(table.atEnd());
  EXPECT_EQ(table.fieldText("Extra"), "    ");  // blanks of the field's width, as dBASE reads
  EXPECT_EQ(table.fieldNumber("rnq"), 0);

  table.close();
  EXPECT_TRUE(table.atEnd());
  // Closing loses the field widths too, so the result is empty and not the four blanks given at
  // the end.
  EXPECT_EQ(table.fieldText("Extra"), "");
}

// Counts what is read, to show that a table is read a record at a time.
class CountingSource final : public RandomAccessSource {
 public:
  // Both arguments are borrowed and must outlive the source. The counter lives outside because the
  // reader takes ownership of the source while the test still needs the count.
  CountingSource(const std::string& bytes, std::uint64_t& counter)
      : inner_({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
        counter_(counter) {}
  std::uint64_t size() const override { return inner_.size(); }
  int read(std::uint64_t offset, std::span<char> out) override {
    // Counts the bytes asked for before the inner read can fail, so a failed read adds to the
    // total as well.
    counter_ += out.size();
    return inner_.read(offset, out);
  }

 private:
  RandomAccessMemory inner_;
  std::uint64_t& counter_;
};

TEST(QuestionTableLaziness, ReadsTheHeaderThenOneRecordPerMove) {
  const std::string bytes = testing::sessionTableBytes(2000);
  std::uint64_t read = 0;
  auto opened = DbfReader::open(std::make_unique<CountingSource>(bytes, read), "QWEST.DBF");
  ASSERT_TRUE(opened);
  const DbfHeader header = opened->header();
  // Header and descriptors, the last record's flag (end marker?) and the byte after it.
  EXPECT_EQ(read, header.headerLength + 2u);

  QuestionTable table(std::move(*opened));
  read = 0;
  table.goLast();
  advance(table);
  stepBack(table);
  // The moves visit records 2000, 1 and 2000. Three record lengths mean that a move reads its
  // record itself, without waiting for a field call, and that going back to 2000 reads it again.
  EXPECT_EQ(read, 3u * header.recordLength);
}

struct LayoutCase {
  const char* name;
  std::vector<testing::FixtureField> change;  // replaces the session field of that name
  const char* drop;                           // a session field left out, or nullptr
  std::optional<std::string> problem;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

// Each refused case has one fault, and the message names that field. RNQ must be numeric, PICT and
// VAR31 must be character fields, yet a numeric ANSW1 is accepted.
const LayoutCase kLayoutCases[] = {
    {"AllFifteen", {}, nullptr, std::nullopt},
    {"NamesInLowerCase", {{"qwest1", 'C', 10}, {"rnq", 'N', 1}}, nullptr, std::nullopt},
    {"RnqMissing", {}, "RNQ", "QWEST.DBF: field RNQ is missing"},
    {"Answ5Missing", {}, "ANSW5", "QWEST.DBF: field ANSW5 is missing"},
    {"PictNumeric", {{"PICT", 'N', 5}}, nullptr, "QWEST.DBF: field PICT is not a character field"},
    {"Var31Logical",
     {{"VAR31", 'L', 1}},
     nullptr,
     "QWEST.DBF: field VAR31 is not a character field"},
    {"RnqCharacter", {{"RNQ", 'C', 1}}, nullptr, "QWEST.DBF: field RNQ is not a numeric field"},
    {"Answ1NumericIsReadAsText", {{"ANSW1", 'N', 5}}, nullptr, std::nullopt},
};

class SessionLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SessionLayout, NamesTheFirstFieldThatCannotServe) {
  const LayoutCase& c = GetParam();
  std::vector<testing::FixtureField> fields = {{"EXTRA", 'D', 8}};  // unknown fields do not matter
  for (std::string_view name : {"RNQ", "PICT", "ANSW5", "ANSW4", "ANSW3", "ANSW2", "ANSW1", "VAR32",
                                "VAR31", "VAR22", "VAR21", "VAR12", "VAR11", "QWEST2", "QWEST1"}) {
    if (c.drop != nullptr && name == c.drop) continue;
    testing::FixtureField field{std::string(name), name == "RNQ" ? 'N' : 'C', 10};
    // A match replaces the whole field, its stored name included, so a changed case of the name
    // reaches the table bytes.
    for (const auto& changed : c.change) {
      if (sameFieldName(changed.name, name)) field = changed;
    }
    fields.push_back(field);
  }
  const std::string bytes = testing::dbfBytes(fields, {});
  QuestionTable table = tableOf(bytes);
  const Status layout = checkSessionLayout(table);
  // An accepted layout becomes an empty optional, so one comparison covers both outcomes and the
  // exact message.
  EXPECT_EQ(layout ? std::nullopt : std::optional(layout.error().message()), c.problem);
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace trenazher::question_table
