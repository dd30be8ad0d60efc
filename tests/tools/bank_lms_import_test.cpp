// Importing the learning platforms' files as Moodle documents them, and the round trips
// bank -> Moodle XML -> bank and bank -> GIFT -> bank over the sample bank.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "graphics/raster/emulated_adapter.h"
#include "question_table/dbf_reader.h"
#include "question_table/session_layout.h"
#include "tools/bank/lms/lms_export.h"
#include "tools/bank/lms/lms_import.h"
#include "tools/bank/lms/question_record.h"
#include "tools/picture/decode.h"

namespace trenazher::bank {
namespace {

constexpr TableDate kDate{2024, 5, 17};
const std::filesystem::path kFixtures =
    std::filesystem::path(TRENAZHER_SOURCE_DIR) / "tests/fixtures/platform";
const std::filesystem::path kSample = std::filesystem::path(TRENAZHER_SOURCE_DIR) / "sample";

class LmsImport : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("bank_platform_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The session fields of every record, in UTF-8.
  static std::vector<RecordFields> records(const std::filesystem::path& table) {
    auto reader = question_table::DbfReader::openFile(table);
    EXPECT_TRUE(reader) << reader.error().message();
    std::vector<RecordFields> out;
    if (!reader) return out;
    std::string record;
    for (std::uint32_t n = 1; n <= reader->recordCount(); ++n) {
      EXPECT_TRUE(reader->readRecord(n, record));
      RecordFields fields;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const question_table::DbfField* field =
            reader->findField(question_table::kSessionFields[i]);
        fields[i] =
            field ? std::string(question_table::fieldBytes(record, *field)) : std::string("?");
      }
      out.push_back(fields);
    }
    return out;
  }

  static std::string text(const std::string& cp866) {
    std::string utf8 = base::cp866ToUtf8(cp866);
    while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
    return utf8;
  }

  static std::vector<std::string> skipped(const bank::LmsImport& result) {
    std::vector<std::string> out;
    for (const SkippedQuestion& s : result.skipped) {
      out.push_back(std::to_string(s.line) + " " + s.name + ": " + s.reason);
    }
    return out;
  }

  std::filesystem::path folder_;
};

TEST_F(LmsImport, MoodleXmlQuestionsWithHtmlEntitiesAndPictures) {
  const auto result =
      importLms(kFixtures / "moodle.xml", LmsFormat::kMoodleXml, folder_ / "Q.DBF", false, kDate);
  ASSERT_TRUE(result.status) << result.status.error().message();
  EXPECT_EQ(skipped(result),
            (std::vector<std::string>{
                "164 Четыре ответа: has 4 answers; a record holds 2 or 3",
                "182 Устройства ввода: a multiple-answer question (<single> is false); a record "
                "has one right answer",
                "199 Байт: a true/false question, not multiple choice",
                "228 Евро: the question: '€' (U+20AC) has no CP866 form"}));
  EXPECT_EQ(result.pictures, (std::vector<std::string>{"FOURCOLO.PIC", "FLAG.PIC"}));
  const auto got = records(folder_ / "Q.DBF");
  ASSERT_EQ(got.size(), 3u);
  // The category is passed over; HTML, its entities and the typographic marks become text.
  EXPECT_EQ(text(got[0][kQwest1]), "Какая клавиша \"стирает\" символ слева от курсора?");
  EXPECT_EQ(text(got[0][kVar21]), "2. Backspace");
  EXPECT_EQ(text(got[0][kAnsw1]), "Backspace - клавиша над Enter.");
  EXPECT_EQ(text(got[0][kRnq]), "2");
  EXPECT_EQ(text(got[0][kPict]), "");
  // Without a general feedback, the wrong answer's; beside a picture, 39 columns.
  EXPECT_EQ(text(got[1][kAnsw1]), "Посчитайте четверти рисунка.");
  EXPECT_EQ(text(got[1][kPict]), "FOURCOLO.PIC");
  EXPECT_EQ(text(got[2][kVar11]), "1. Жёлтые и синие, как клетки шахматной");
  EXPECT_EQ(text(got[2][kVar12]), "   доски");
  EXPECT_EQ(text(got[2][kRnq]), "1");

  // 640 x 480 square pixels are 640 x 350 on the screen, fitted into 320 x 168: 307 x 168,
  // padded to 312 with black; each quadrant in the nearest of the 16 colours.
  picture_tool::DecodeOptions options;
  options.x = 0;
  options.y = 0;
  const auto decoded = picture_tool::decodePicture((folder_ / "FOURCOLO.PIC").string(), options);
  ASSERT_TRUE(decoded.status) << decoded.status.error().message();
  ASSERT_TRUE(decoded.frame);
  const auto colour = [&](int x, int y) {
    const std::uint32_t rgb = decoded.frame->pixels[static_cast<std::size_t>(y) * 640 + x];
    for (int k = 0; k < 16; ++k) {
      if (graphics::raster::toRgb(graphics::raster::kStandardColors[static_cast<std::size_t>(k)]) ==
          rgb)
        return k;
    }
    return -1;
  };
  EXPECT_EQ(colour(10, 10), 12);
  EXPECT_EQ(colour(300, 10), 10);
  EXPECT_EQ(colour(10, 160), 9);
  EXPECT_EQ(colour(300, 160), 15);
  EXPECT_EQ(colour(308, 10), 0);   // the padding
  EXPECT_EQ(colour(10, 168), 0);   // below the picture
  EXPECT_EQ(colour(152, 10), 12);  // the quadrants meet in the middle of 307
  EXPECT_EQ(colour(153, 10), 10);
}

TEST_F(LmsImport, GiftAndAikenQuestions) {
  const auto gift =
      importLms(kFixtures / "questions.gift", LmsFormat::kGift, folder_ / "G.DBF", false, kDate);
  ASSERT_TRUE(gift.status) << gift.status.error().message();
  EXPECT_EQ(skipped(gift),
            (std::vector<std::string>{
                "21 Четыре: has 4 answers; a record holds 2 or 3",
                "23 Несколько: has 2 right answers; a record has one",
                "29 Верно: a true/false question, not multiple choice",
                "31 Число: a numerical question, not multiple choice",
                "33 Слово: a short-answer question, not multiple choice",
                "35 Пары: a matching question, not multiple choice",
                "37 Эссе: an essay question, not multiple choice",
                "39 Длинный: the question (188 characters) does not fit the two lines of the "
                "screen"}));
  const auto g = records(folder_ / "G.DBF");
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(text(g[0][kVar31]), "3. 8 бит");
  EXPECT_EQ(text(g[0][kAnsw1]), "Нет: это четверть байта. Нет: это полбайта.");
  EXPECT_EQ(text(g[1][kQwest1]), "Какой тег <b> делает текст жирным?");
  EXPECT_EQ(text(g[2][kAnsw1]), "Гигабайт = 1024 мегабайта.");
  EXPECT_EQ(text(g[2][kRnq]), "1");
  EXPECT_EQ(text(g[3][kQwest1]), "Клавиша _____ заканчивает абзац.");

  const auto aiken =
      importLms(kFixtures / "questions.txt", LmsFormat::kAiken, folder_ / "A.DBF", false, kDate);
  ASSERT_TRUE(aiken.status) << aiken.status.error().message();
  EXPECT_EQ(skipped(aiken),
            (std::vector<std::string>{
                "12 Сколько будет 2 + 2?: has 4 answers; a record holds 2 or 3",
                "19 Вопрос без строки ответа: the answers end without an ANSWER: line",
                "23 Какое устройство выводит изображение?: ANSWER: E names no answer"}));
  const auto a = records(folder_ / "A.DBF");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(text(a[1][kVar21]), "2. Delete");
  EXPECT_EQ(text(a[1][kRnq]), "2");
}

TEST_F(LmsImport, AFailureLeavesNoPictureAndNoTableBehind) {
  std::ifstream fixture(kFixtures / "moodle.xml");
  std::stringstream text;
  text << fixture.rdbuf();
  std::string broken = text.str();
  broken.resize(broken.find("<!-- question: 104"));  // the pictures' questions, then nothing
  std::ofstream(folder_ / "broken.xml") << broken;
  const auto result =
      importLms(folder_ / "broken.xml", LmsFormat::kMoodleXml, folder_ / "Q.DBF", false, kDate);
  ASSERT_FALSE(result.status);
  EXPECT_NE(result.status.error().message().find("the file ends inside <quiz>"), std::string::npos)
      << result.status.error().message();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);

  std::ofstream(folder_ / "Q.DBF") << "old";
  const auto refused =
      importLms(kFixtures / "moodle.xml", LmsFormat::kMoodleXml, folder_ / "Q.DBF", false, kDate);
  ASSERT_FALSE(refused.status);
  EXPECT_EQ(refused.status.error().message(),
            (folder_ / "Q.DBF").string() + ": already exists; give --force to replace it");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2);
}

TEST(DosPictureNames, EightLettersOrDigitsAndANumberWhenTaken) {
  const std::vector<std::pair<std::string, std::string>> claims = {
      {"four colours.png", "FOURCOLO.PIC"},
      {"кот.png", "PICTURE.PIC"},
      {"a/b\\c.d.png", "CD.PIC"},
      {"flag.png", "FLAG.PIC"},
      {"FLAG.png", "FLAG1.PIC"},
      {"longname.png", "LONGNAME.PIC"},
      {"longname.png", "LONGNAM1.PIC"},
      {"longname.gif", "LONGNAM2.PIC"},
  };
  DosPictureNames names;
  for (const auto& [source, name] : claims) EXPECT_EQ(names.claim(source), name) << source;
  for (int i = 3; i <= 10; ++i) names.claim("longname.png");
  EXPECT_EQ(names.claim("longname.png"), "LONGNA11.PIC");
}

// What a platform's question holds of a record: the texts, the right answer, the explanation.
std::vector<std::string> questions(const std::vector<RecordFields>& table) {
  std::vector<std::string> out;
  for (std::size_t n = 0; n < table.size(); ++n) {
    const Question q = questionOfRecord(table[n], static_cast<std::uint32_t>(n + 1)).question;
    std::string line = q.text + " |";
    for (const QuestionAnswer& a : q.answers) line += (a.right ? " =" : " ~") + a.text;
    out.push_back(line + " #" + q.feedback);
  }
  return out;
}

TEST_F(LmsImport, SampleBankComesBackThroughMoodleXmlAndGift) {
  auto reader = question_table::DbfReader::openFile(kSample / "QWEST.DBF");
  ASSERT_TRUE(reader) << reader.error().message();
  const auto original = records(kSample / "QWEST.DBF");
  for (LmsFormat format : {LmsFormat::kMoodleXml, LmsFormat::kGift}) {
    const bool moodle = format == LmsFormat::kMoodleXml;
    const std::filesystem::path source = folder_ / (moodle ? "bank.xml" : "bank.gift");
    {
      std::ofstream out(source);
      const LmsExport exported = exportLms(*reader, kSample, format, out);
      ASSERT_TRUE(exported.status);
      EXPECT_EQ(exported.notes.size(), moodle ? 0u : 1u);  // GIFT: the pictures are not kept
    }
    const std::filesystem::path table = folder_ / (moodle ? "X.DBF" : "G.DBF");
    const auto imported = importLms(source, format, table, false, kDate);
    ASSERT_TRUE(imported.status) << imported.status.error().message();
    EXPECT_TRUE(imported.skipped.empty());
    const auto back = records(table);
    EXPECT_EQ(questions(back), questions(original));

    std::size_t pictures = 0;
    for (std::size_t n = 0; n < original.size() && n < back.size(); ++n) {
      const std::string name = text(original[n][kPict]);
      EXPECT_EQ(text(back[n][kPict]).empty(), !moodle || name.empty()) << n;
      if (!moodle || name.empty()) continue;
      // The picture goes out as a PNG four thirds taller and comes back the same file.
      std::ifstream a(kSample / name, std::ios::binary);
      std::ifstream b(folder_ / text(back[n][kPict]), std::ios::binary);
      std::stringstream before;
      std::stringstream after;
      before << a.rdbuf();
      after << b.rdbuf();
      EXPECT_EQ(after.str(), before.str()) << name;
      ++pictures;
    }
    EXPECT_EQ(pictures, moodle ? 9u : 0u);
  }
}

}  // namespace
}  // namespace trenazher::bank
