// What trenazher-bank scorm and preview write: nothing from outside the bank's folder goes into
// a package or a zip, no output is written over one of the bank's files, and a preview writes
// all of its files or none.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "scorm/package.h"
#include "scorm/zip.h"
#include "testing/address_space.h"
#include "testing/cp866_text.h"
#include "testing/dbf_bytes.h"
#include "testing/scratch_folder.h"
#include "tools/bank/check/bank_check.h"
#include "tools/bank/menu_title.h"
#include "tools/bank/preview/preview.h"
#include "tools/bank/scorm/scorm_command.h"
#include "tools/bank/sources/zip_reader.h"
#include "tools/picture/encoder.h"

namespace trenazher::bank {
namespace {

namespace fs = std::filesystem;

// Lays out a small bank and a page in a scratch folder, runs the package and preview code on them
// inside the test program, and judges it by the status, the message text and the files left on
// disk. The fixture supplies the pictures and page files, while a test writes the question table
// itself, because the number of records and their pictures are what vary. Refusals are checked
// twice over, in what is said and in what is not written. The two tests that lower a process limit
// do so in a forked child, so the limit ends with that child and the parent reads only its exit
// code.
std::string questionPicture() {
  // The length is passed because the header holds zero bytes: built from the literal alone, the
  // string would end at the first of them. The second half has none and needs no length.
  return std::string("CGr\x04\x00\x01\x01\x00", 8) +
         std::string("\x01\xFF\x01\xFF\x01\xFF\x01\xFF");
}

std::string screenPicture() {
  std::string bytes(2048, '\0');  // four empty plane streams, one 512-byte block each
  bytes[7] = 1;
  bytes[10] = 4;
  return bytes;
}

// Missing parent folders are made first, so a test may name a file in a folder that is not there
// yet. The temporary stream closes at the end of its statement, so the bytes can be read back or
// measured as soon as this returns.
void write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a test that cares whether a file is
// there asks fs::exists instead.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// QWEST.DBF of `count` two-variant questions, the first `picts.size()` of them with a picture
// (PICT 80 characters wide, so that a long or absolute name fits).
void writeTable(const fs::path& folder, int count, const std::vector<std::string>& picts = {}) {
  std::vector<testing::FixtureField> fields;
  // The order here is the order of the values in each record below: fourteen text fields, then
  // RNQ. A field added or moved here must be added or moved there too.
  for (const char* name : {"QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31", "VAR32",
                           "ANSW1", "ANSW2", "ANSW3", "ANSW4", "ANSW5", "PICT"}) {
    fields.push_back({name, 'C', 80});
  }
  fields.push_back({"RNQ", 'N', 1});
  std::vector<testing::FixtureRecord> records;
  for (int i = 0; i < count; ++i) {
    // Records past the end of the list get no picture: with a count of 2 and {"q.pic"}, record 1
    // names q.pic and record 2 names none.
    const std::string pict = static_cast<std::size_t>(i) < picts.size() ? picts[i] : "";
    records.push_back({{testing::cp866("Вопрос " + std::to_string(i + 1)), "", "1. Yes", "",
                        "2. No", "", "", "", "", "", "", "", "", pict, "1"}});
  }
  write(folder / "QWEST.DBF", testing::dbfBytes(fields, records));
}

// Leaves the bank and the page unset; scormOf fills them in, and a test that calls runScorm itself
// must do so.
ScormChoices packageTo(const fs::path& out, bool force = false) {
  ScormChoices choices;
  choices.out = out;
  choices.force = force;
  return choices;
}

// Sets the contact sheet only, as pagesIn sets the folder of pages only, so each preview here asks
// for one kind of output.
PreviewOptions sheetAt(const fs::path& sheet, bool replace = false) {
  PreviewOptions options;
  options.sheet = sheet;
  options.replace = replace;
  return options;
}

PreviewOptions pagesIn(const fs::path& folder) {
  PreviewOptions options;
  options.pages = folder;
  return options;
}

// SetUp writes all the inputs except QWEST.DBF, so a test that packs or previews calls writeTable
// first. Each test gets its own fixture object, so one that removes or adds files in the bank does
// not disturb the next.
class BankOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    write(bank / "tren.pic", screenPicture());
    write(bank / "q.pic", questionPicture());
    // A well-formed picture that really is there, so a refusal of it comes from where it lies and
    // not from its being missing or damaged.
    write(root.path() / "outside.pic", questionPicture());
    for (const std::string_view file : scorm::kPageFiles) {
      write(page / std::string(file),
            file == "index.html" ? "<html><script src=\"scorm.js\"></script></html>" : "x");
    }
  }

  // trenazher-bank scorm: the status, with what it said on standard error in `errors`.
  int scormOf(ScormChoices choices, std::string& errors) {
    // The fixture's bank replaces whatever the caller set, so a test of another bank folder has to
    // call runScorm directly. A page that the caller chose is kept. The choices are a copy, so one
    // set can be used for several runs.
    choices.bank = bank;
    if (!choices.page) choices.page = page / "index.html";
    std::ostringstream out;
    std::ostringstream err;
    const int status = runScorm(choices, out, err);
    // Replaces the text of the run before, so one string can serve a row of calls.
    errors = err.str();
    return status;
  }

  // Declared before bank and page because their initializers use it, and members are initialized
  // in the order of declaration.
  testing::ScratchFolder root{"bank-outputs"};
  fs::path bank = root.path() / "bank";
  fs::path page = root.path() / "page";
};

TEST_F(BankOutputs, APictureOutsideTheFolderIsAnErrorAndNeverPacked) {
  const std::string absolute = (root.path() / "outside.pic").string();
  // Four ways out of the folder: a step up, an absolute path, a step up with a DOS backslash, and
  // a path that goes one folder down and two up. The last names a file the fixture never makes, so
  // it must be judged by its path and not by what is found there.
  for (const std::string& pict : {std::string("../outside.pic"), absolute,
                                  std::string("..\\outside.pic"), std::string("sub/../../x.pic")}) {
    SCOPED_TRACE(pict);
    // Record 1 has a good picture, so a message that names record 2 has found the right one.
    writeTable(bank, 2, {"q.pic", pict});
    auto opened = question_table::DbfReader::openFile(bank / "QWEST.DBF");
    ASSERT_TRUE(opened);
    const CheckResult checked = checkBank(*opened, bank);
    // A warning is not enough: the finding must be an error, on record 2, with this reason.
    const auto outside =
        std::find_if(checked.findings.begin(), checked.findings.end(), [&](const Finding& finding) {
          return finding.record == 2 && finding.severity == Severity::kError &&
                 finding.text.find("is outside the bank's folder") != std::string::npos;
        });
    EXPECT_NE(outside, checked.findings.end()) << "check holds it no error";

    // The list of files to pack refuses by itself, without relying on checkBank having been run,
    // and quotes the name as the table spells it.
    const auto files = scorm::bankFiles(bank);
    ASSERT_FALSE(files);
    EXPECT_NE(files.error().message().find("record 2: PICT: picture " + pict), std::string::npos)
        << files.error().message();

    std::string errors;
    EXPECT_EQ(scormOf(packageTo(root.path() / "p.zip"), errors), 1);
    EXPECT_NE(errors.find("record 2: PICT"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(root.path() / "p.zip"));
  }
}

TEST_F(BankOutputs, NoZipEntryLeavesTheFolderItUnpacksInto) {
  for (const char* name : {"bank/../outside.pic", "/tmp/x.pic", "..", "a\\..\\..\\b"}) {
    // A good entry comes before the bad one, so a single bad name must fail the whole archive.
    const std::vector<scorm::ZipEntry> entries = {{"index.html", "x"}, {name, "y"}};
    EXPECT_FALSE(scorm::zipArchive(entries, {})) << name;
  }
  // Two dots inside a longer name are no step up, so a plain search for ".." in the name would
  // refuse too much.
  const std::vector<scorm::ZipEntry> inside = {{"bank/a..b.pic", "y"}};
  EXPECT_TRUE(scorm::zipArchive(inside, {}));
}

// Three pictures of 64 MB each (question pictures padded with zeros, which check warns of): the
// package is written holding one of them at a time, where reading them all first took three
// times that and as much again for the zip.
TEST_F(BankOutputs, APackageHoldsOneFileAtATime) {
  if (!testing::kAddressSpaceLimitWorks)
    GTEST_SKIP() << "no address space limit under the sanitizer";
  writeTable(bank, 3, {"a.pic", "b.pic", "c.pic"});
  for (const char* name : {"a.pic", "b.pic", "c.pic"}) {
    write(bank / name, questionPicture());
    // Growing the file fills the rest with zeros, so each picture keeps its valid start and
    // becomes 67108864 bytes long.
    fs::resize_file(bank / name, 64u << 20);
  }
  const fs::path zip = root.path() / "big.zip";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The three pictures make 192 MiB, and as much again for the zip makes 384, which does not fit
    // in a growth of 256; one picture at a time does.
    testing::limitAddressSpaceGrowth(256u << 20);
    try {
      std::string errors;
      // _Exit ends the child at once, so neither the fixture's destructors nor the rest of the
      // test program run a second time there. The codes are 0 for a package written, 1 for a
      // refusal and 2 for memory that ran out.
      std::_Exit(scormOf(packageTo(zip), errors) == 0 ? 0 : 1);
    } catch (const std::bad_alloc&) {
      std::_Exit(2);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // WIFEXITED comes first because a child killed by a signal has no exit code. The number printed
  // is the raw wait status: on Linux exit code 2 shows as 512.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the package failed: " << status;
  EXPECT_TRUE(fs::exists(zip));
}

TEST_F(BankOutputs, NoOutputIsWrittenOverTheBanksOwnFiles) {
  writeTable(bank, 2, {"q.pic"});
  const std::string table = contents(bank / "QWEST.DBF");
  for (const char* input : {"QWEST.DBF", "tren.pic", "q.pic"}) {
    SCOPED_TRACE(input);
    std::string errors;
    // Force is on, so the refusal cannot be the ordinary one for a file that already exists: even
    // force does not reach the bank's own inputs.
    EXPECT_EQ(scormOf(packageTo(bank / input, true), errors), 1);
    EXPECT_NE(errors.find("which it is made from"), std::string::npos) << errors;

    const auto previewed = writePreview(bank, bank / "QWEST.DBF", sheetAt(bank / input, true));
    ASSERT_FALSE(previewed);
    EXPECT_NE(previewed.error().message().find("which it is made from"), std::string::npos)
        << previewed.error().message();
  }
  std::string errors;
  // The page's files go into the package too, so they are guarded like the bank's.
  EXPECT_EQ(scormOf(packageTo(page / "page.js", true), errors), 1);
  EXPECT_NE(errors.find("which it is made from"), std::string::npos) << errors;
  // The message alone would not show a file emptied before the refusal, so the bytes are compared
  // as well.
  EXPECT_EQ(contents(bank / "QWEST.DBF"), table);
  EXPECT_EQ(contents(bank / "q.pic"), questionPicture());
  EXPECT_EQ(contents(page / "page.js"), "x");
}

TEST_F(BankOutputs, ScormSaysWhatIsWrongWithItsOutputAndTitle) {
  writeTable(bank, 1);
  ScormChoices titled = packageTo(root.path() / "p.zip");
  titled.title = "Тест \uFFFE";
  ScormChoices pageFolder = packageTo(root.path() / "p.zip");
  pageFolder.page = page;
  // Status 2 marks a wrong choice on the command line, while the refusals over the bank's own
  // content elsewhere in these tests give 1.
  const struct {
    const char* what;
    ScormChoices choices;
    int status;
    std::string said;
  } cases[] = {
      {"EmptyOutput", packageTo(""), 2, "--output: the output's name is empty"},
      {"TitleXmlCannotHold", titled, 2,
       "the title holds U+FFFE, which the package's manifest (XML) cannot hold"},
      {"PageAsItsFolder", pageFolder, 0, ""},
  };
  for (const auto& c : cases) {
    std::string errors;
    EXPECT_EQ(scormOf(c.choices, errors), c.status) << c.what << ": " << errors;
    EXPECT_NE(errors.find(c.said), std::string::npos) << c.what << ": " << errors;
  }
}

// A bank without tren.pic would show its students three empty frames: refused without a title,
// and packed with the screen drawn from --title and --subtitle; the bank's own screen is kept.
TEST_F(BankOutputs, ScormDrawsTheMenuScreenOfABankWithoutOneFromItsTitleOrRefusesIt) {
  writeTable(bank, 1);
  const fs::path zip = root.path() / "p.zip";
  // Reads the zip anew at each call, so it shows the latest package. A failure comes back as a
  // text, which equals no screen and so fails the comparison in the caller.
  const auto packedScreen = [&]() -> std::string {
    const std::string bytes = contents(zip);  // the reader keeps a view of them
    auto archive = ZipReader::open(bytes);
    if (!archive) return "no zip: " + archive.error().message();
    for (const ZipDirectoryEntry& entry : archive->entries()) {
      if (entry.name != "bank/tren.pic") continue;
      auto screen = archive->read(entry, 1 << 20);
      return screen ? *screen : "unread: " + screen.error().message();
    }
    return "none";
  };
  const std::string own = contents(bank / "tren.pic");
  ScormChoices titled = packageTo(zip, true);
  titled.title = "Природа родного края";
  titled.subtitle = "5 класс";
  std::string errors;
  ASSERT_EQ(scormOf(titled, errors), 0) << errors;
  // Compared inside EXPECT_TRUE so that a failure does not print the bytes of both screens.
  EXPECT_TRUE(packedScreen() == own) << "the bank's own screen replaced";

  fs::remove(bank / "tren.pic");
  // The old package must go: otherwise the check below that no zip exists would find the one from
  // the run before.
  fs::remove(zip);
  EXPECT_EQ(scormOf(packageTo(zip), errors), 1);
  EXPECT_NE(errors.find("p.zip: refused: the bank has no menu screen tren.pic; give --title"),
            std::string::npos)
      << errors;
  EXPECT_FALSE(fs::exists(zip));

  ASSERT_EQ(scormOf(titled, errors), 0) << errors;
  // The expected screen is drawn straight from the same title and subtitle, so the package must
  // hold exactly those bytes.
  const auto drawn = menuScreenOfTitle("Природа родного края", "5 класс", {"", ""});
  ASSERT_TRUE(drawn);
  EXPECT_TRUE(packedScreen() == std::string(drawn->begin(), drawn->end()))
      << "not the screen drawn from the title";
  EXPECT_FALSE(fs::exists(bank / "tren.pic")) << "the package wrote into the bank";

  ScormChoices tooLong = packageTo(zip, true);
  tooLong.title = std::string(77, 'x');
  EXPECT_EQ(scormOf(tooLong, errors), 2);
  EXPECT_NE(errors.find("--title: is 77 characters long"), std::string::npos) << errors;
}

TEST_F(BankOutputs, ADefaultTitleThatCannotBeIsTheFoldersName) {
  const fs::path odd = root.path() / "a\tb";
  writeTable(odd, 1);
  ScormChoices choices = packageTo(root.path() / "p.zip");
  // runScorm is called directly because scormOf would put the fixture's bank in place of this one.
  // The folder has no tren.pic either, yet the title is what the message is about, so the title is
  // judged first.
  choices.bank = odd;
  choices.page = page / "index.html";
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runScorm(choices, out, err), 2);
  EXPECT_NE(err.str().find("the title would be the bank folder's name 'a\\x09b', but the title "
                           "holds a control character: give --title"),
            std::string::npos)
      << err.str();
}

TEST_F(BankOutputs, ARefusedPreviewWritesNoneOfItsFiles) {
  // A sheet holds forty questions, so 41 make two sheets, the second with one question.
  writeTable(bank, 41);
  const fs::path out = root.path() / "out";
  fs::create_directories(out);
  // The second sheet is there: the first is not written either.
  write(out / "S-002.png", "kept");
  auto refused = writePreview(bank, bank / "QWEST.DBF", sheetAt(out / "S.png"));
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message().find("S-002.png"), std::string::npos);
  EXPECT_FALSE(fs::exists(out / "S-001.png"));
  EXPECT_EQ(contents(out / "S-002.png"), "kept");

  // One page of --pages that is there refuses them all, the first one too.
  fs::create_directories(out / "pages");
  // The last page is the one in the way: checking each page only when its turn comes would leave
  // forty files behind.
  write(out / "pages" / "041.png", "kept");
  const auto pages = writePreview(bank, bank / "QWEST.DBF", pagesIn(out / "pages"));
  ASSERT_FALSE(pages);
  EXPECT_NE(pages.error().message().find("041.png"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(out / "pages"), fs::directory_iterator()), 1);
}

// A page that cannot be written, found only when its turn comes (the file size limit lets the
// plain screens through but not the one with a picture of noise): the pages before it go too.
TEST_F(BankOutputs, APreviewThatFailsHalfWayLeavesNoneOfItsFiles) {
  picture_tool::IndexedImage noise(320, 160);
  // A fixed seed gives the same picture, and so the same file sizes, at every run. The product
  // wraps modulo 2^32, which is defined for unsigned numbers, and the mask keeps each pixel within
  // 0 to 15.
  std::uint32_t seed = 12345;
  for (std::uint8_t& pixel : noise.pixels) {
    seed = seed * 1103515245u + 12345u;
    pixel = static_cast<std::uint8_t>((seed >> 16) & 15);
  }
  const std::vector<std::uint8_t> picture = picture_tool::encodeQuestionPicture(noise, 4);
  write(bank / "n.pic", std::string(picture.begin(), picture.end()));
  writeTable(bank, 4, {"", "", "", "n.pic"});
  // A first run without a limit measures the pages, so the limit need not be a number that depends
  // on the encoder.
  const fs::path measured = root.path() / "measured";
  fs::create_directories(measured);
  ASSERT_TRUE(writePreview(bank, bank / "QWEST.DBF", pagesIn(measured)));
  const std::uintmax_t plain = fs::file_size(measured / "003.png");
  const std::uintmax_t noisy = fs::file_size(measured / "004.png");
  // The margin puts the midpoint used as the limit more than 2048 bytes above a plain page and as
  // far below the noisy one.
  ASSERT_GT(noisy, plain + 4096) << "the noise makes no larger page";

  const fs::path pages = root.path() / "pages";
  fs::create_directories(pages);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    // With pages of 6000 and 20000 bytes the limit would be 13000: the first three pages pass and
    // the fourth does not.
    const rlim_t limit = (plain + noisy) / 2;
    const rlimit bound{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &bound);
    // The sense is turned round: 0 means that the preview failed, as it should here.
    std::_Exit(writePreview(bank, bank / "QWEST.DBF", pagesIn(pages)) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the preview did not fail";
  EXPECT_TRUE(fs::is_empty(pages));
}

TEST_F(BankOutputs, PreviewNamesItsPagesAndItsFolder) {
  writeTable(bank, 41);
  const fs::path out = root.path() / "out";
  fs::create_directories(out);
  // The name has no extension, and the files get .png after their numbers.
  const auto sheets = writePreview(bank, bank / "QWEST.DBF", sheetAt(out / "sheet"));
  ASSERT_TRUE(sheets) << sheets.error().message();
  EXPECT_EQ(*sheets, (std::vector<fs::path>{out / "sheet-001.png", out / "sheet-002.png"}));

  // The folder is not made for the caller; the whole message is compared because it tells the
  // teacher what to do.
  const auto missing = writePreview(bank, bank / "QWEST.DBF", pagesIn(out / "none"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(),
            (out / "none").string() +
                ": no such folder: make it first, the pages go into a folder that is there");
}

}  // namespace
}  // namespace trenazher::bank
