// The code pages of the bank tools: tables against glibc's iconv, how a table says its page, and
// recoding a table into CP866.
#include <iconv.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/cp866.h"
#include "tools/bank/table/code_pages.h"
#include "tools/bank/table/dbf_writer.h"
#include "tools/bank/table/recode.h"

namespace trenazher::bank {
namespace {

// What glibc's iconv makes of one byte of the page; nothing when it refuses it.
std::optional<char32_t> iconvCharacter(const char* page, std::uint8_t byte) {
  // UTF-32LE names its byte order, so no byte order mark is written and one character is exactly 4
  // bytes.
  iconv_t converter = iconv_open("UTF-32LE", page);
  // A page iconv does not know also gives nullopt. A table with real characters cannot match that,
  // so the comparison fails instead of passing unchecked.
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[8] = {};
  char* inPointer = in;
  // Room for two characters, so that outLeft is 4 only if exactly one came out.
  char* outPointer = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const std::size_t done = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || outLeft != 4) return std::nullopt;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(CodePages, EveryTableAgreesWithIconv) {
  const struct {
    const char* iconvName;
    std::uint8_t mark;
  } pages[] = {
      {"CP866", 0x26}, {"CP1251", 0xC9}, {"CP437", 0x01}, {"CP850", 0x02}, {"CP1252", 0x03}};
  for (const auto& p : pages) {
    const auto page = pageOfMark(p.mark);
    ASSERT_TRUE(page) << p.iconvName;
    // An int, since a uint8_t cannot reach 256 and the loop would not end. A byte the page leaves
    // undefined must be nullopt on both sides.
    for (int byte = 0; byte < 256; ++byte) {
      EXPECT_EQ(page->character(static_cast<std::uint8_t>(byte)),
                iconvCharacter(p.iconvName, static_cast<std::uint8_t>(byte)))
          << p.iconvName << " byte " << byte;
    }
  }
}

// Letter case, outer blanks, line ends and a leading byte order mark do not matter in a name. LDID
// gives the table's mark in decimal: 38 is 0x26, CP866, and 201 is 0xC9, Windows-1251. UTF-8 is
// refused here, though pageOfTable takes it.
TEST(CodePages, NamesAsCpgFilesAndPeopleGiveThem) {
  const struct {
    const char* name;
    const char* page;  // nullptr: refused with this reason
    const char* reason = "";
  } cases[] = {
      {"CP1251", "Windows-1251"},
      {"1251", "Windows-1251"},
      {" windows-1251\r\n", "Windows-1251"},
      {"ANSI 1251", "Windows-1251"},
      {"866", "CP866"},
      {"IBM866", "CP866"},
      {"cp866", "CP866"},
      {"LDID/38", "CP866"},
      {"LDID/201", "Windows-1251"},
      {"\xEF\xBB\xBF"
       "CP437",
       "CP437"},
      {"850", "CP850"},
      {"Windows-1252", "Windows-1252"},
      {"UTF-8", nullptr,
       "code page UTF-8: UTF-8 is not a single-byte code page, and a dBASE table's texts are in "
       "one"},
      {"KOI8-R", nullptr,
       "code page KOI8-R: not known here (CP866, CP1251, CP437, CP850 and CP1252 are)"},
      {"", nullptr, "code page '': not known here (CP866, CP1251, CP437, CP850 and CP1252 are)"},
  };
  for (const auto& c : cases) {
    const auto page = pageNamed(c.name);
    if (c.page) {
      ASSERT_TRUE(page) << c.name << ": " << page.error().message();
      EXPECT_EQ(page->name, c.page) << c.name;
    } else {
      ASSERT_FALSE(page) << c.name;
      EXPECT_EQ(page.error().message(), c.reason);
    }
  }
}

class TableFolder : public ::testing::Test {
 protected:
  // The process number and the test's name keep tests that run at the same time in separate
  // folders.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("code_page_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  std::filesystem::path folder_;
};

// BANK.DBF is not created: its mark is passed in, and the path serves to find the .CPG file beside
// it, even in another letter case. The source tells what decided and is empty for the default.
TEST_F(TableFolder, OverrideThenMarkThenCpgThenCp866) {
  const auto table = folder_ / "BANK.DBF";
  struct Case {
    const char* what;
    std::uint8_t mark;
    const char* cpg;  // written as bank.CPG (letter case as a copy tool leaves it); nullptr: none
    std::optional<std::string> encoding;
    const char* page;
    const char* source;
  };
  const Case cases[] = {
      {"nothing says", 0, nullptr, std::nullopt, "CP866", ""},
      {"mark", 0xC9, nullptr, std::nullopt, "Windows-1251", "code page mark 0xC9"},
      {"mark before cpg", 0x57, "866", std::nullopt, "Windows-1251", "code page mark 0x57"},
      {"cpg where the mark is 0", 0, "CP1251", std::nullopt, "Windows-1251", "bank.CPG"},
      {"cpg where the mark is unknown", 0x4D, "1251", std::nullopt, "Windows-1251", "bank.CPG"},
      {"override", 0xC9, "1251", "866", "CP866", "--encoding"},
      // An office program's dBASE: UTF-8 texts, which the tools read and recode.
      {"cpg that says UTF-8", 0, "UTF-8", std::nullopt, "UTF-8", "bank.CPG"},
      {"mark 0xF0", 0xF0, nullptr, std::nullopt, "UTF-8", "code page mark 0xF0"},
      {"override with UTF-8", 0x26, nullptr, "utf-8", "UTF-8", "--encoding"},
  };
  for (const Case& c : cases) {
    // A file left from the row before would otherwise decide this one.
    std::filesystem::remove(folder_ / "bank.CPG");
    if (c.cpg) write("bank.CPG", c.cpg);
    const auto page = pageOfTable(table, c.mark, c.encoding);
    ASSERT_TRUE(page) << c.what << ": " << page.error().message();
    EXPECT_EQ(page->page.name, c.page) << c.what;
    EXPECT_EQ(page->source, c.source) << c.what;
  }
  // With mark 0 the .CPG file decides. An unknown page named there is an error, not a fall back to
  // CP866, and the error's subject is that file.
  write("bank.CPG", "KOI8-R\n");
  const auto refused = pageOfTable(table, 0);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().subject, (folder_ / "bank.CPG").string());
}

// The three 0xC4 bytes would be letters in Windows-1251 but are box drawing in CP866, and they are
// too few to call the text Windows-1251.
TEST(CodePages, TextsThatLookLikeWindows1251) {
  const struct {
    const char* what;
    std::string bytes;
    bool windows1251;
  } cases[] = {
      {"CP866 Russian", base::utf8ToCp866("Сколько будет два и два? Ёжик").value(), false},
      {"Windows-1251 Russian", "\xD1\xEA\xEE\xEB\xFC\xEA\xEE \xE1\xF3\xE4\xE5\xF2", true},
      {"CP866 with a frame of box drawing",
       base::utf8ToCp866("╔════╗ Вопрос о рамке ║ ╚════╝").value(), false},
      {"ASCII only", "What is 2 + 2?", false},
      {"a few stray bytes", "\xC4\xC4\xC4", false},
  };
  for (const auto& c : cases) {
    CodePageGuess guess;
    guess.add(c.bytes);
    EXPECT_EQ(guess.looksLikeWindows1251(), c.windows1251) << c.what;
  }
}

// The counting, 16 bytes at a time, against a byte-by-byte reference over random texts of every
// length around the block sizes, with bytes from all over the code page.
TEST(CodePages, GuessCountsLettersAndFindsControlsAsByteByByte) {
  // A fixed seed gives the same texts in each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  const auto next = [&] { return seed = seed * 1103515245 + 12345; };
  for (int round = 0; round < 3000; ++round) {
    // The first 300 rounds take the lengths 0 to 299 one by one; the later ones are picked below
    // 5000.
    const std::size_t length = round < 300 ? static_cast<std::size_t>(round) : next() % 5000;
    std::string bytes(length, ' ');
    const bool controls = next() % 2 == 0;
    for (char& c : bytes) {
      // Taken from higher bits, as the lowest bits of such a generator repeat after a few steps.
      c = static_cast<char>(next() >> 16);
      if (!controls && static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    std::uint64_t cp866 = 0;
    std::uint64_t windows1251 = 0;
    std::size_t firstControl = std::string::npos;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      // Each comparison adds 0 or 1. Bytes 0xE0 to 0xF1 are Russian letters in both pages, so they
      // tell nothing and count for neither.
      cp866 += b >= 0x80 && b <= 0xAF;
      windows1251 += (b >= 0xC0 && b <= 0xDF) || b >= 0xF2;
      if (b < 0x20 && firstControl == std::string::npos) firstControl = i;
    }
    CodePageGuess guess;
    ASSERT_EQ(guess.add(bytes), firstControl) << "length " << length;
    ASSERT_EQ(guess.cp866Letters(), cp866) << "length " << length;
    ASSERT_EQ(guess.windows1251Letters(), windows1251) << "length " << length;
  }
}

// The text goes through CP866, so it must have a CP866 form; each high character is then looked up
// in the Windows-1251 table. One that this page lacks would be left out, making the text shorter.
std::string windows1251(std::string_view utf8) {
  std::string out;
  const auto cp866 = base::utf8ToCp866(utf8).value();
  for (char c : cp866) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    const char32_t character = base::cp866HighCharacter(byte);
    for (int b = 0x80; b < 256; ++b) {
      if (windows1251Page().character(static_cast<std::uint8_t>(b)) == character) {
        out += static_cast<char>(b);
        break;
      }
    }
  }
  return out;
}

// A table of a text field, a number and a date in Windows-1251, mark 0xC9, record 2 deleted.
std::string table1251(const std::string& secondText) {
  const std::vector<TableField> fields = {
      {"QWEST1", 'C', 12, 0}, {"RNQ", 'N', 3, 0}, {"WHEN", 'D', 8, 0}};
  const std::vector<std::vector<std::string>> records = {{windows1251("Ёжик №1"), "2", "19961231"},
                                                         {secondText, "-1", "20000101"}};
  std::string bytes = encodeDbf(fields, records, {1996, 12, 31});
  // Byte 29 of a dBASE header holds the code page mark.
  bytes[29] = static_cast<char>(0xC9);
  // The header is 32 bytes, 32 for each of 3 fields and 1 to end them: 129. A record is 1 + 12 + 3
  // + 8 = 24 bytes with its deletion flag first, so record 2's flag is byte 153, where * means
  // deleted.
  bytes[32 + 32 * 3 + 1 + (1 + 12 + 3 + 8)] = '*';
  return bytes;
}

TEST(Recode, RewritesOnlyTheTextsAndTheMark) {
  const std::string in = table1251(windows1251("ящик ЯЩИК"));
  const auto out = recodeTable(in, windows1251Page(), "IN.DBF");
  ASSERT_TRUE(out) << out.error().message();
  // Both pages use one byte a character, so no offset in the table moves.
  ASSERT_EQ(out->size(), in.size());
  const std::size_t records = 32 + 32 * 3 + 1;
  const std::size_t recordLength = 1 + 12 + 3 + 8;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const bool mark = i == 29;
    // Within a record, offset 0 is the deletion flag, 1 to 12 the text, and 13 to 23 the number
    // and the date. Byte 130, for example, gives (130 - 129) % 24 = 1, the first of the text.
    const bool text = i >= records && i < in.size() - 1 && (i - records) % recordLength >= 1 &&
                      (i - records) % recordLength <= 12;
    if (!mark && !text) {
      EXPECT_EQ((*out)[i], in[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(static_cast<std::uint8_t>((*out)[29]), kCp866Mark);
  EXPECT_EQ(out->substr(records + 1, 12), base::utf8ToCp866("Ёжик №1     ").value());
  EXPECT_EQ(out->substr(records + recordLength + 1, 12), base::utf8ToCp866("ящик ЯЩИК   ").value());
  // Each side is decoded by its own page: the bytes differ, the characters must not.
  EXPECT_EQ(decodeText(cp866Page(), out->substr(records + 1, 12)),
            decodeText(windows1251Page(), in.substr(records + 1, 12)));
}

// Each text sits in record 2, so a deleted record is checked as well, and one unfit character
// refuses the whole table. Columns count from 1: ab comes before 0xB3, hence column 3. A byte
// without a character in Windows-1251, such as 0x98, has its own message.
TEST(Recode, RefusesWhatCp866LacksNamingRecordAndField) {
  const struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"Ukrainian i", "ab\xB3",
       "IN.DBF: record 2: field QWEST1: column 3: 'і' (U+0456) has no CP866 form"},
      {"euro sign", "\x88",
       "IN.DBF: record 2: field QWEST1: column 1: '€' (U+20AC) has no CP866 form"},
      {"a bullet, a control code in CP866", "\x95",
       "IN.DBF: record 2: field QWEST1: column 1: '•' (U+2022) has no CP866 form"},
      {"no character of the page", "x\x98",
       "IN.DBF: record 2: field QWEST1: column 2: byte 0x98 is no character of Windows-1251"},
  };
  for (const auto& c : cases) {
    const auto out = recodeTable(table1251(c.text), windows1251Page(), "IN.DBF");
    ASSERT_FALSE(out) << c.what;
    EXPECT_EQ(out.error().message(), c.reason) << c.what;
  }
}

}  // namespace
}  // namespace trenazher::bank
