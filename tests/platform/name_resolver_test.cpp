/*
 * Checks how a name asked for the DOS way, in CP866 and in either case, is matched to real folder
 * entries. The first two tests work on strings alone, through tables for resolveName and
 * staysInFolder. The fixture then builds a small tree on disk for resolvePath and listFolder,
 * afresh for each test, so files that one test adds do not reach the next. The temporary folder
 * must be on a file system that tells upper case from lower.
 */
#include "platform/file/name_resolver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "base/cp866.h"
#include "testing/cp866_text.h"

namespace trenazher::platform {
namespace {

using namespace base::literals;

struct NameCase {
  const char* what;
  std::string wanted;  // CP866
  std::vector<std::string> entries;
  NameMatch match;
  // The entry's own bytes when one is picked; the wanted name unchanged when it is missing or
  // ambiguous.
  std::string name;
  // Expected in byte order, so "Tri.pic" (T is 0x54) comes before "tri.pic" (t is 0x74) although
  // it is listed second. The empty default makes the other cases check that no candidates come
  // back.
  std::vector<std::string> candidates = {};
};

using testing::cp866;

TEST(NameResolver, PicksTheEntryADosFileSystemWouldFind) {
  const std::string tri = cp866("ТРИ.PIC");
  // The cases fix a precedence: the same bytes win as kExact, then the same spelling in UTF-8 as
  // kFound, and only then a match that ignores case. Two entries are ambiguous only at that last
  // step, which is why "ТРИ.PIC" beside "три.pic" is still found.
  const NameCase cases[] = {
      {"exact name", "QWEST.DBF", {"qwest.dbf", "QWEST.DBF"}, NameMatch::kExact, "QWEST.DBF"},
      {"lower-case copy", "QWEST.DBF", {"tren.pic", "qwest.dbf"}, NameMatch::kFound, "qwest.dbf"},
      {"mixed case both ways", "Tren.Pic", {"tREN.pIC"}, NameMatch::kFound, "tREN.pIC"},
      {"Cyrillic named in UTF-8", tri, {"три.pic"}, NameMatch::kFound, "три.pic"},
      {"Cyrillic named in CP866", tri, {cp866("три.pic")}, NameMatch::kFound, cp866("три.pic")},
      {"UTF-8 spelling exactly", tri, {"ТРИ.PIC", "три.pic"}, NameMatch::kFound, "ТРИ.PIC"},
      {"raw bytes before UTF-8", tri, {"ТРИ.PIC", tri}, NameMatch::kExact, tri},
      {"all Cyrillic pairs",
       cp866("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЄЇЎ"),
       {"абвгдеёжзийклмнопрстуфхцчшщъыьэюяєїў"},
       NameMatch::kFound,
       "абвгдеёжзийклмнопрстуфхцчшщъыьэюяєїў"},
      {"Е is not Ё", cp866("ЕЖ"), {"ёж"}, NameMatch::kMissing, cp866("ЕЖ")},
      {"two differ only in case",
       "TRI.PIC",
       {"tri.pic", "Tri.pic", "x"},
       NameMatch::kAmbiguous,
       "TRI.PIC",
       {"Tri.pic", "tri.pic"}},
      {"one in UTF-8, one in CP866",
       cp866("Я.PIC"),
       {"я.pic", cp866("я.pic")},
       NameMatch::kAmbiguous,
       cp866("Я.PIC"),
       {"я.pic", cp866("я.pic")}},
      {"exact beats case twins",
       "TRI.PIC",
       {"tri.pic", "TRI.PIC", "Tri.pic"},
       NameMatch::kExact,
       "TRI.PIC"},
      {"missing", "KART1.PIC", {"kart2.pic", "kart1.pi"}, NameMatch::kMissing, "KART1.PIC"},
      {"box-drawing bytes are no letters", "\xB0", {"\xB1"}, NameMatch::kMissing, "\xB0"},
      {"non-letters stay distinct", "A_1.PIC", {"a-1.pic"}, NameMatch::kMissing, "A_1.PIC"},
  };
  for (const NameCase& c : cases) {
    const ResolvedName got = resolveName(c.wanted, c.entries);
    EXPECT_EQ(got.match, c.match) << c.what;
    EXPECT_EQ(got.name, c.name) << c.what;
    EXPECT_EQ(got.candidates, c.candidates) << c.what;
  }
}

// The answer comes from the name's text, as no folder is given. A ".." component fails even where
// the path would end up inside, as in "pics/..", while dots within a component, as in "a..b.pic",
// do no harm.
TEST(NameResolver, TellsTheNamesThatLeaveTheFolder) {
  const struct {
    const char* name;
    bool stays;
  } cases[] = {
      {"tri.pic", true},
      {"pics/tri.pic", true},
      {"PICS\\TRI.PIC", true},
      {"a..b.pic", true},
      {"./tri.pic", true},
      {"../outside.pic", false},
      {"..\\outside.pic", false},
      {"pics/../../x.pic", false},
      {"pics/..", false},
      {"/tmp/outside.pic", false},
      {"\\outside.pic", false},
      {"", true},
      {"/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(staysInFolder(c.name), c.stays) << c.name;
}

class ResolverFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("name_resolver_test_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left behind.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "Pics" / "sub");
    std::filesystem::create_directories(folder_ / "other");
    for (const char* name : {"Pics/tri.pic", "Pics/sub/A.pic", "other/secret.pic", "x.pic"}) {
      std::ofstream(folder_ / name) << "x";
    }
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(ResolverFolder, ResolvesEveryComponentAndNeverLeavesTheFolder) {
  struct PathCase {
    const char* what;
    std::string folder;  // under the test's folder
    std::string wanted;
    NameMatch match;
    std::string name;
  };
  // Matching without regard to case applies to components below the folder; a name with ".." or an
  // absolute one must be spelled exactly. The NUL case passes its length, 5 + 1 + 4 = 10, because
  // the literal would otherwise end at "x.pic".
  const PathCase cases[] = {
      {"exact path", "", "Pics/tri.pic", NameMatch::kExact, "Pics/tri.pic"},
      {"every component", "", "PICS/SUB/a.PIC", NameMatch::kFound, "Pics/sub/A.pic"},
      {"DOS separators", "", "PICS\\TRI.PIC", NameMatch::kFound, "Pics/tri.pic"},
      {"a file is no folder", "", "X.PIC/TRI.PIC", NameMatch::kMissing, "X.PIC/TRI.PIC"},
      {"dot-dot is exact only", "Pics", "../OTHER/SECRET.PIC", NameMatch::kMissing,
       "../OTHER/SECRET.PIC"},
      {"dot-dot exactly", "Pics", "../other/secret.pic", NameMatch::kExact, "../other/secret.pic"},
      {"absolute is exact only", "", (folder_ / "X.PIC").string(), NameMatch::kMissing,
       (folder_ / "X.PIC").string()},
      {"blank name", "", "", NameMatch::kMissing, ""},
      {"up to the NUL byte", "", std::string("x.pic\0.txt", 10), NameMatch::kExact, "x.pic"},
  };
  for (const PathCase& c : cases) {
    const ResolvedName got = resolvePath(folder_ / c.folder, c.wanted);
    EXPECT_EQ(got.match, c.match) << c.what;
    EXPECT_EQ(got.name, c.name) << c.what;
  }
}

// The wanted "tri.PIC" equals neither file byte for byte, so nothing breaks the tie. The
// candidates carry the folder as it is on disk, "Pics", not as it was asked for.
TEST_F(ResolverFolder, AmbiguousComponentNamesItsCandidates) {
  std::ofstream(folder_ / "Pics" / "TRI.pic") << "y";
  const ResolvedName got = resolvePath(folder_, "pics/tri.PIC");
  EXPECT_EQ(got.match, NameMatch::kAmbiguous);
  EXPECT_EQ(got.candidates, (std::vector<std::string>{"Pics/TRI.pic", "Pics/tri.pic"}));
}

TEST_F(ResolverFolder, AScopeFindsAsEveryLookUpDoesAndForgetsWhenItEnds) {
  const std::vector<std::string> wanted = {"PICS/TRI.PIC", "pics/sub/a.pic", "X.PIC", "NONE.PIC",
                                           "PICS/NONE/A.PIC"};
  // Looked up before any scope exists, as the standard for the answers given inside one.
  std::vector<ResolvedName> each;
  for (const std::string& name : wanted) each.push_back(resolvePath(folder_, name));
  {
    const FolderListingScope listed;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      // The second round also compares an answer that may come from a listing already kept.
      for (int twice = 0; twice < 2; ++twice) {
        const ResolvedName got = resolvePath(folder_, wanted[i]);
        EXPECT_EQ(got.match, each[i].match) << wanted[i];
        EXPECT_EQ(got.name, each[i].name) << wanted[i];
      }
    }
  }
  // Listed afresh once the scope has gone: a file copied in since is found.
  std::ofstream(folder_ / "none.pic") << "z";
  // A stale listing would still lack the file and give back "NONE.PIC", the name as wanted.
  EXPECT_EQ(resolvePath(folder_, "NONE.PIC").name, "none.pic");
}

TEST_F(ResolverFolder, ListingAFolderThatIsNotThere) {
  const auto listed = listFolder(folder_ / "none");
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.error().osError, ENOENT);
  EXPECT_EQ(listed.error().subject, (folder_ / "none").string());
}

}  // namespace
}  // namespace trenazher::platform
