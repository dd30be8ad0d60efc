// The SCORM package's pieces: the zip's CRC-32 and names, the settings a package refuses, the
// bank's files as the trainer finds them, the names and the manifest's listing of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "scorm/package.h"
#include "scorm/zip.h"
#include "testing/scratch_folder.h"

namespace trenazher::scorm {
namespace {

// Nine digits with their published check value catch a wrong polynomial, bit order, starting value
// or final inversion. Empty input gives 0 because the all-ones start and the final inversion
// cancel out.
TEST(Zip, Crc32OfTheCheckString) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32(""), 0u);
}

// Reads a little-endian 16-bit field, as zip stores them. The casts to unsigned char stop a byte
// from 0x80 up being sign-extended where char is signed, which would spoil the high half. There is
// no bounds check: at + 1 must lie inside the string.
std::uint16_t at16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

TEST(Zip, UnicodeNamesAreMarkedAndEmptyNamesRefused) {
  const std::vector<ZipEntry> entries = {{"a.txt", "x"}, {"bank/три.pic", "yy"}};
  auto zip = zipArchive(entries, {2026, 12, 25, 10, 30, 4});
  ASSERT_TRUE(zip);
  EXPECT_EQ(at16(*zip, 6), 0);  // the first local header: an ASCII name
  // A local header has 30 fixed bytes, then the 5 of "a.txt" and the 1 of its data, so the second
  // header starts at 36. This holds only while entries are stored uncompressed and without extra
  // fields. The flags sit 6 bytes into a header, and 0x0800 marks the name as UTF-8.
  const std::size_t second = 30 + 5 + 1;
  EXPECT_EQ(at16(*zip, second + 6), 0x0800);
  // Zip time counts seconds in steps of two, so 4 seconds are stored as 2.
  EXPECT_EQ(at16(*zip, 10), (10 << 11) | (30 << 5) | 2);             // 10:30:04
  EXPECT_EQ(at16(*zip, 12), ((2026 - 1980) << 9) | (12 << 5) | 25);  // 2026-12-25
  // Without an archive comment the end record is exactly the last 22 bytes, and its total entry
  // count sits 10 bytes in, hence size - 12 below.
  EXPECT_EQ(zip->substr(zip->size() - 22, 4), "PK\x05\x06");
  EXPECT_EQ(at16(*zip, zip->size() - 12), 2);  // entries

  const std::vector<ZipEntry> unnamed = {{"", "x"}};
  EXPECT_FALSE(zipArchive(unnamed, {}));
}

TEST(Package, SettingsThatMakeNoPackage) {
  struct Case {
    std::string title;
    int mastery;
    bool ok;
  };
  // Both ends of the mastery range and of the title length are tried together with the first value
  // beyond them. U+FFFE and U+FFFF are refused, as XML 1.0 does not allow them, while U+FFFD, an
  // emoji and a private-use character pass.
  const Case cases[] = {
      {"Клавиатура", 60, true},
      {"T", 0, true},
      {"T", 100, true},
      {"T", -1, false},
      {"T", 101, false},
      {"", 60, false},
      {"   ", 60, false},
      {"a\tb", 60, false},
      {"\xFF\xFE", 60, false},
      {std::string(200, 'a'), 60, true},
      {std::string(201, 'a'), 60, false},
      {"Тест \uFFFE", 60, false},
      {"\uFFFF", 60, false},
      {"\uFFFD \U0001F600 \uE000", 60, true},
  };
  for (const Case& c : cases) {
    PackageSettings settings;
    settings.title = c.title;
    settings.mastery = c.mastery;
    EXPECT_EQ(static_cast<bool>(checkSettings(settings)), c.ok) << c.title << " " << c.mastery;
  }
}

TEST(Package, BankFileNamesInThePackage) {
  EXPECT_EQ(packagedName("QWEST.DBF"), "bank/QWEST.DBF");
  EXPECT_EQ(packagedName("PICS\\A.PIC"), "bank/PICS/A.PIC");
  // These bytes cannot be UTF-8, since 0xE0 does not continue the sequence that 0xE2 opens, so
  // they are read as CP866.
  EXPECT_EQ(packagedName("\xE2\xE0\xA8.pic"), "bank/три.pic");  // CP866
  EXPECT_EQ(packagedName("три.pic"), "bank/три.pic");           // UTF-8 already
}

TEST(Package, ManifestListsEveryFileAndEscapesTheTitle) {
  PackageSettings settings;
  settings.title = "A & <B>";
  settings.mastery = 75;
  const std::vector<std::string> files = {"index.html", "bank/три.pic"};
  const std::string v12 = manifest(settings, files);
  EXPECT_NE(v12.find("<title>A &amp; &lt;B&gt;</title>"), std::string::npos);
  EXPECT_NE(v12.find("<adlcp:masteryscore>75</adlcp:masteryscore>"), std::string::npos);
  EXPECT_NE(v12.find("adlcp:scormtype=\"sco\""), std::string::npos);
  // The href carries the name's UTF-8 bytes percent-encoded: the first letter is D1 82.
  EXPECT_NE(v12.find("<file href=\"bank/%D1%82%D1%80%D0%B8.pic\"/>"), std::string::npos);
  settings.standard = Standard::k2004;
  const std::string v2004 = manifest(settings, files);
  EXPECT_NE(v2004.find("<schemaversion>2004 4th Edition</schemaversion>"), std::string::npos);
  EXPECT_NE(v2004.find("<imsss:minNormalizedMeasure>0.75</imsss:minNormalizedMeasure>"),
            std::string::npos);
}

TEST(Package, SettingsScriptCannotEndItsScript) {
  PackageSettings settings;
  settings.title = "</script><b>\"x\"";
  const std::string script = settingsScript(settings, {"bank/QWEST.DBF"});
  EXPECT_EQ(script.find("</script"), std::string::npos);
  EXPECT_NE(script.find(R"("title": "\u003c/script>\u003cb>\"x\"")"), std::string::npos);
  EXPECT_NE(script.find(R"("bank": ["QWEST.DBF"])"), std::string::npos);
  EXPECT_FALSE(launchPage("<html><script src=\"page.js\"></script></html>"));
}

void write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Package, BankFilesAsTheTrainerFindsThem) {
  const std::filesystem::path sample = std::filesystem::path(TRENAZHER_SOURCE_DIR) / "sample";
  testing::ScratchFolder folder("scorm-bank");
  // The table and tren.pic in other letter cases; each picture once, however many records name it.
  std::filesystem::copy_file(sample / "QWEST.DBF", folder.path() / "qwest.dbf");
  std::filesystem::copy_file(sample / "tren.pic", folder.path() / "TREN.PIC");
  for (const char* picture : {"arrows.pic", "bksp.pic", "ctrlc.pic", "distance.pic", "folders.pic",
                              "mouse.pic", "power.pic", "trash.pic", "volt.pic"}) {
    std::filesystem::copy_file(sample / picture, folder.path() / picture);
  }
  write(folder.path() / "notes.txt", "not part of the bank");
  auto files = bankFiles(folder.path());
  ASSERT_TRUE(files) << files.error().message();
  // The table, the screen picture and the nine question pictures make 11, so a picture added to
  // the sample bank must also be added to the list above. The names come back as spelled on disk,
  // the table first and the screen picture second.
  ASSERT_EQ(files->size(), 11u);
  EXPECT_EQ((*files)[0], "qwest.dbf");
  EXPECT_EQ((*files)[1], "TREN.PIC");
  EXPECT_EQ(std::count(files->begin(), files->end(), "notes.txt"), 0);

  testing::ScratchFolder empty("scorm-empty");
  EXPECT_FALSE(bankFiles(empty.path()));
}

}  // namespace
}  // namespace trenazher::scorm
