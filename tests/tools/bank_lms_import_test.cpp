// Importing the learning platforms' files as Moodle documents them, and the round trips
// bank -> Moodle XML -> bank and bank -> GIFT -> bank over the sample bank.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "graphics/raster/emulated_adapter.h"
#include "question_table/dbf_reader.h"
#include "question_table/session_layout.h"
#include "testing/address_space.h"
#include "tools/bank/lms/lms_export.h"
#include "tools/bank/lms/lms_import.h"
#include "tools/bank/lms/question_record.h"
#include "tools/picture/decode.h"

namespace trenazher::bank {
namespace {

// One fixed date for the imports, so no result depends on the day the tests run.
constexpr TableDate kDate{2024, 5, 17};
const std::filesystem::path kFixtures =
    std::filesystem::path(TRENAZHER_SOURCE_DIR) / "tests/fixtures/platform";
const std::filesystem::path kSample = std::filesystem::path(TRENAZHER_SOURCE_DIR) / "sample";

// An import with the questions it skipped, as it told them.
struct Imported {
  Status status;
  std::size_t records = 0;
  std::vector<std::string> pictures;
  std::vector<SkippedQuestion> skipped;
};

// Runs importLms() and gathers what its callback reports, so a test can compare the skipped
// questions as well as the status. `source` is the platform's file and `table` the DBF to write;
// `replace` stands for --force.
Imported importing(const std::filesystem::path& source, LmsFormat format,
                   const std::filesystem::path& table, bool replace, TableDate date) {
  Imported imported;
  const auto result = importLms(source, format, table, replace, date,
                                [&](const SkippedQuestion& s) { imported.skipped.push_back(s); });
  // The count in the result has to match the number of callback calls; every test that goes
  // through this helper checks that too.
  EXPECT_EQ(result.skipped, imported.skipped.size());
  imported.status = result.status;
  imported.records = result.records;
  imported.pictures = result.pictures;
  return imported;
}

class LmsImport : public ::testing::Test {
 protected:
  // The process id and the test's name keep test processes running side by side out of each
  // other's folders. The folder is cleared first because a run that was killed never reached
  // TearDown(), and a process id can come round again.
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
    // EXPECT_TRUE and not ASSERT_TRUE: an ASSERT needs a function returning void. A table that
    // can't be opened therefore gives an empty vector, and a caller that indexes the result has to
    // assert its size first.
    auto reader = question_table::DbfReader::openFile(table);
    EXPECT_TRUE(reader) << reader.error().message();
    std::vector<RecordFields> out;
    if (!reader) return out;
    std::string record;
    // Records are numbered from 1, so record n lands at index n - 1 of the result.
    for (std::uint32_t n = 1; n <= reader->recordCount(); ++n) {
      EXPECT_TRUE(reader->readRecord(n, record));
      RecordFields fields;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        // A field the table lacks becomes "?", which can't be mistaken for a blank field: that one
        // comes out of text() as an empty string.
        const question_table::DbfField* field =
            reader->findField(question_table::kSessionFields[i]);
        fields[i] =
            field ? std::string(question_table::fieldBytes(record, *field)) : std::string("?");
      }
      out.push_back(fields);
    }
    return out;
  }

  // Makes a field comparable with a literal: CP866 becomes UTF-8 and the blanks that pad the field
  // at its end go. Leading blanks stay, since the indent of a continued line is part of what the
  // tests check.
  static std::string text(const std::string& cp866) {
    std::string utf8 = base::cp866ToUtf8(cp866);
    while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
    return utf8;
  }

  // Puts line, name and reason into one string, so a single comparison of vectors checks which
  // questions were skipped, where, why and in what order.
  static std::vector<std::string> skipped(const Imported& result) {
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
      importing(kFixtures / "moodle.xml", LmsFormat::kMoodleXml, folder_ / "Q.DBF", false, kDate);
  ASSERT_TRUE(result.status) << result.status.error().message();
  // The number in front of each name is the question's line in the source, which a user needs to
  // find it; adding lines to the fixture shifts these numbers.
  EXPECT_EQ(skipped(result),
            (std::vector<std::string>{
                "164 Четыре ответа: has 4 answers; a record holds 2 or 3",
                "182 Устройства ввода: a multiple-answer question (<single> is false); a record "
                "has one right answer",
                "228 Евро: the question: '€' (U+20AC) has no CP866 form"}));
  EXPECT_EQ(result.pictures, (std::vector<std::string>{"FOURCOLO.PIC", "FLAG.PIC"}));
  const auto got = records(folder_ / "Q.DBF");
  // An ASSERT, because the lines below index records 0 to 3 and would read past the end of a
  // shorter table.
  ASSERT_EQ(got.size(), 4u);
  // A true/false question has two variants, the true one first.
  EXPECT_EQ(text(got[3][kQwest1]), "В байте 8 бит.");
  EXPECT_EQ(text(got[3][kVar11]), "1. Верно");
  EXPECT_EQ(text(got[3][kVar21]), "2. Неверно");
  EXPECT_EQ(text(got[3][kVar31]), "");
  // The right answer's number counts from 1, so 1 is the true variant in front.
  EXPECT_EQ(text(got[3][kRnq]), "1");
  // The category is passed over; HTML, its entities and the typographic marks become text.
  EXPECT_EQ(text(got[0][kQwest1]), "Какая клавиша \"стирает\" символ слева от курсора?");
  EXPECT_EQ(text(got[0][kVar21]), "2. Backspace");
  EXPECT_EQ(text(got[0][kAnsw1]), "Backspace - клавиша над Enter.");
  EXPECT_EQ(text(got[0][kRnq]), "2");
  EXPECT_EQ(text(got[0][kPict]), "");
  // Without a general feedback, the wrong answer's; beside a picture, 39 columns.
  EXPECT_EQ(text(got[1][kAnsw1]), "Посчитайте четверти рисунка.");
  EXPECT_EQ(text(got[1][kPict]), "FOURCOLO.PIC");
  // These 39 characters, with "1. " counted in, fill the line exactly. The next word moves to the
  // variant's second field, indented by three blanks to stand under the text and not under the
  // number.
  EXPECT_EQ(text(got[2][kVar11]), "1. Жёлтые и синие, как клетки шахматной");
  EXPECT_EQ(text(got[2][kVar12]), "   доски");
  EXPECT_EQ(text(got[2][kRnq]), "1");

  // 640 x 480 square pixels are 640 x 350 on the screen, fitted into 320 x 168: 307 x 168,
  // padded to 312 with black; each quadrant in the nearest of the 16 colours.
  picture_tool::DecodeOptions options;
  // With the picture at the frame's top left corner, the coordinates passed to colour() below are
  // the picture's own.
  options.x = 0;
  options.y = 0;
  const auto decoded = picture_tool::decodePicture((folder_ / "FOURCOLO.PIC").string(), options);
  ASSERT_TRUE(decoded.status) << decoded.status.error().message();
  ASSERT_TRUE(decoded.frame);
  // Gives the number of the standard colour at a pixel of the 640-pixel-wide frame, or -1 when the
  // pixel is none of the 16. No expectation below accepts -1, so a blended colour fails the test.
  const auto colour = [&](int x, int y) {
    const std::uint32_t rgb = decoded.frame->pixels[static_cast<std::size_t>(y) * 640 + x];
    for (int k = 0; k < 16; ++k) {
      if (graphics::raster::toRgb(graphics::raster::kStandardColors[static_cast<std::size_t>(k)]) ==
          rgb)
        return k;
    }
    return -1;
  };
  // The height sets the scale: 168 / 350 = 0.48, and 640 * 0.48 = 307.2 gives 307 columns. Columns
  // 0 to 306 are picture and 307 to 311 padding, up to 312 = 39 * 8. The first four points lie
  // well inside the four quadrants.
  EXPECT_EQ(colour(10, 10), 12);
  EXPECT_EQ(colour(300, 10), 10);
  EXPECT_EQ(colour(10, 160), 9);
  EXPECT_EQ(colour(300, 160), 15);
  EXPECT_EQ(colour(308, 10), 0);   // the padding
  EXPECT_EQ(colour(10, 168), 0);   // below the picture
  // Half of 307 is 153.5: column 152 lies wholly on the left, while column 153, which straddles
  // the middle, takes the right quadrant's colour.
  EXPECT_EQ(colour(152, 10), 12);  // the quadrants meet in the middle of 307
  EXPECT_EQ(colour(153, 10), 10);
}

TEST_F(LmsImport, GiftAndAikenQuestions) {
  const auto gift =
      importing(kFixtures / "questions.gift", LmsFormat::kGift, folder_ / "G.DBF", false, kDate);
  ASSERT_TRUE(gift.status) << gift.status.error().message();
  EXPECT_EQ(skipped(gift),
            (std::vector<std::string>{
                "21 Четыре: has 4 answers; a record holds 2 or 3",
                // ~%50% twice: partial credit, not two right answers.
                "23 Несколько: answer 1 gives partial credit (50%); a record has one right "
                "answer, worth all",
                "31 Число: a numerical question, not multiple choice",
                "33 Слово: a short-answer question, not multiple choice",
                "35 Пары: a matching question, not multiple choice",
                "37 Эссе: an essay question, not multiple choice",
                "39 Длинный: the question (188 characters) does not fit the two lines of the "
                "screen"}));
  const auto g = records(folder_ / "G.DBF");
  ASSERT_EQ(g.size(), 5u);
  EXPECT_EQ(text(g[4][kQwest1]), "В байте 8 бит.");
  EXPECT_EQ(text(g[4][kVar11]), "1. Верно");
  EXPECT_EQ(text(g[4][kVar21]), "2. Неверно");
  EXPECT_EQ(text(g[4][kRnq]), "1");
  EXPECT_EQ(text(g[0][kVar31]), "3. 8 бит");
  EXPECT_EQ(text(g[0][kAnsw1]), "Нет: это четверть байта. Нет: это полбайта.");
  // The tag is what the question asks about, so it has to reach the record as text and not be
  // dropped as markup.
  EXPECT_EQ(text(g[1][kQwest1]), "Какой тег <b> делает текст жирным?");
  EXPECT_EQ(text(g[2][kAnsw1]), "Гигабайт = 1024 мегабайта.");
  EXPECT_EQ(text(g[2][kRnq]), "1");
  // An answer block in the middle of a sentence leaves five underscores in its place.
  EXPECT_EQ(text(g[3][kQwest1]), "Клавиша _____ заканчивает абзац.");

  const auto aiken =
      importing(kFixtures / "questions.txt", LmsFormat::kAiken, folder_ / "A.DBF", false, kDate);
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
  // The test leans on this marker in the fixture: without it find() gives npos and resize()
  // throws. The cut comes after questions with pictures, so the import has had pictures to write
  // by the time it fails.
  broken.resize(broken.find("<!-- question: 104"));  // the pictures' questions, then nothing
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the import opens it.
  std::ofstream(folder_ / "broken.xml") << broken;
  const auto result =
      importing(folder_ / "broken.xml", LmsFormat::kMoodleXml, folder_ / "Q.DBF", false, kDate);
  ASSERT_FALSE(result.status);
  EXPECT_NE(result.status.error().message().find("the file ends inside <quiz>"), std::string::npos)
      << result.status.error().message();
  // The one entry is broken.xml itself; a table, a picture or a temporary file left behind would
  // raise the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);

  // Now the source is good but the table is taken, and `replace` is false: the import has to
  // refuse, and the two entries counted below are broken.xml and this table.
  std::ofstream(folder_ / "Q.DBF") << "old";
  const auto refused =
      importing(kFixtures / "moodle.xml", LmsFormat::kMoodleXml, folder_ / "Q.DBF", false, kDate);
  ASSERT_FALSE(refused.status);
  EXPECT_EQ(refused.status.error().message(),
            (folder_ / "Q.DBF").string() + ": already exists; give --force to replace it");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2);
}

TEST(DosPictureNames, EightLettersOrDigitsAndANumberWhenTaken) {
  // A name is made from the part after the last slash or backslash, without its extension: letters
  // and digits are kept in upper case and cut to eight, so "a/b\c.d.png" gives CD. When nothing
  // usable is left, as for "кот", PICTURE stands in. A taken name gets a number, and the letters
  // give way to it: LONGNAME, then LONGNAM1.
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
  // The order of the claims matters: `names` remembers what it gave out, and FLAG1 comes about
  // only because FLAG went before it.
  for (const auto& [source, name] : claims) EXPECT_EQ(names.claim(source), name) << source;
  // Eight more claims take LONGNAM3 to LONGNAM9 and LONGNA10. The second digit costs one more
  // letter, so the next name is LONGNA11 and still has eight characters.
  for (int i = 3; i <= 10; ++i) names.claim("longname.png");
  EXPECT_EQ(names.claim("longname.png"), "LONGNA11.PIC");
}

// What a platform's question holds of a record: the texts, the right answer, the explanation.
std::vector<std::string> questions(const std::vector<RecordFields>& table) {
  std::vector<std::string> out;
  for (std::size_t n = 0; n < table.size(); ++n) {
    // The second argument is the record's number, counted from 1, while `n` counts from 0.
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
      // The inner block closes the stream, so the whole export is on disk before the import reads
      // it.
      std::ofstream out(source);
      const LmsExport exported = exportLms(*reader, kSample, format, out);
      ASSERT_TRUE(exported.status);
      EXPECT_EQ(exported.notes.size(), moodle ? 0u : 1u);  // GIFT: the pictures are not kept
    }
    const std::filesystem::path table = folder_ / (moodle ? "X.DBF" : "G.DBF");
    const auto imported = importing(source, format, table, false, kDate);
    ASSERT_TRUE(imported.status) << imported.status.error().message();
    EXPECT_TRUE(imported.skipped.empty());
    const auto back = records(table);
    // Compared as questions and not field by field: the texts, the right answer and the
    // explanation have to survive. Pictures are checked apart, because the import chooses their
    // file names itself.
    EXPECT_EQ(questions(back), questions(original));

    std::size_t pictures = 0;
    // Both sizes bound the loop, since the EXPECT above lets the test go on when the tables differ
    // in length.
    for (std::size_t n = 0; n < original.size() && n < back.size(); ++n) {
      const std::string name = text(original[n][kPict]);
      // A picture is expected back just when the format is Moodle XML and the original record had
      // one; in the other cases the field has to be blank.
      EXPECT_EQ(text(back[n][kPict]).empty(), !moodle || name.empty()) << n;
      if (!moodle || name.empty()) continue;
      // The picture goes out as a PNG four thirds taller and comes back the same file.
      std::ifstream a(kSample / name, std::ios::binary);
      // Opened under the name in the imported record, which need not be the original's.
      std::ifstream b(folder_ / text(back[n][kPict]), std::ios::binary);
      std::stringstream before;
      std::stringstream after;
      before << a.rdbuf();
      after << b.rdbuf();
      EXPECT_EQ(after.str(), before.str()) << name;
      ++pictures;
    }
    // Guards against a loop that compared nothing: without this count, losing the picture names in
    // the original would go unnoticed.
    EXPECT_EQ(pictures, moodle ? 9u : 0u);
  }
}

// A Moodle XML question: multiple choice with a picture named `picture` (none when empty), or,
// when `type` is not multichoice, a question the import skips.
std::string moodleQuestion(const std::string& name, const std::string& picture,
                           const std::string& type = "multichoice") {
  // Only the type attribute changes with `type`; the answers stay the same, so it is the type
  // alone that makes the import pass the question over.
  std::string xml = "<question type=\"" + type + "\"><name><text>" + name +
                    "</text></name><questiontext format=\"html\"><text>Какого цвета клетки?</text>";
  if (!picture.empty()) {
    // The picture's bytes are the same whatever its name, so questions built here differ by file
    // name alone.
    xml +=
        "<file name=\"" + picture +
        "\" path=\"/\" encoding=\"base64\">iVBORw0KGgoAAAANSUhEUgAAACwAAAAeCAIAAADYVGvwAAAAP0lEQV"
        "R42u3VwQkAIAwEwWvSJm0ydhAEQQgM3Hszv6Rq9Ut2v/dCICAgIEYgPty4KEBAQEBMQPgdEBAQEJeFA+38tK"
        "7sXHqmAAAAAElFTkSuQmCC</file>";
  }
  return xml +
         "</questiontext><single>true</single>"
         "<answer fraction=\"100\"><text>Жёлтые</text></answer>"
         "<answer fraction=\"0\"><text>Красные</text></answer></question>\n";
}

// Every entry of the folder with its bytes.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
  // A map orders the entries by name, so two snapshots compare equal whatever order the directory
  // gives them in. An added, missing or changed file makes them differ.
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::stringstream bytes;
    if (entry.is_regular_file()) {
      bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    } else {
      bytes << "<not a file>";  // never opened: a pipe would wait
    }
    entries[entry.path().filename().string()] = bytes.str();
  }
  return entries;
}

// An import that fails at any step, the source's or a file's, leaves the user's folder exactly
// as it was, --force or not: the pictures it wrote, and the files they would have replaced.
TEST_F(LmsImport, AFailedImportLeavesTheFolderAsItWas) {
  // Two questions that import without trouble, each with a picture, left without </quiz> so that a
  // case can go on from here with its own ending.
  const std::string good =
      moodleQuestion("Первый", "bksp.png") + moodleQuestion("Второй", "flag.png");
  struct Case {
    const char* name;
    std::string quiz;
    // Changes the user's folder before the snapshot is taken; left empty when the case needs no
    // change.
    std::function<void(const std::filesystem::path&)> prepare;
    std::string error;  // the end of the message
  };
  const Case cases[] = {
      {"MalformedLaterQuestion",
       good + "<question type=\"multichoice\"><name>",
       {},
       "the file ends inside <name>"},
      {"PictureTargetIsAFolder", good + "</quiz>\n",
       [](const std::filesystem::path& folder) {
         // Takes the name that the second question's flag.png would get, so the failure comes
         // after a question whose picture had a free way.
         std::filesystem::create_directory(folder / "FLAG.PIC");
       },
       "FLAG.PIC: not a regular file"},
      {"TableIsAPipe", good + "</quiz>\n",
       [](const std::filesystem::path& folder) {
         // mkfifo() fails on a name that exists, so the user's table has to go first.
         std::filesystem::remove(folder / "QWEST.DBF");
         ASSERT_EQ(::mkfifo((folder / "QWEST.DBF").c_str(), 0600), 0);
       },
       "QWEST.DBF: not a regular file"},
      {"NothingImportable",
       moodleQuestion("Эссе", "", "essay") + "</quiz>\n",
       {},
       "no question could become a record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_);
    // The source lies beside `bank` and not in it, so the snapshots hold just the user's files.
    std::filesystem::create_directories(folder_ / "bank");
    const auto bank = folder_ / "bank";
    std::ofstream(bank / "QWEST.DBF") << "the user's table";
    std::ofstream(bank / "BKSP.PIC") << "the user's picture";
    // Calling an empty std::function would throw.
    if (c.prepare) c.prepare(bank);
    std::ofstream(folder_ / "quiz.xml") << "<quiz>\n" << c.quiz;
    // Taken after prepare(), so the folder or the pipe a case put there is itself something the
    // import must leave alone.
    const auto before = folderContents(bank);
    for (const bool replace : {true, false}) {
      const auto result = importing(folder_ / "quiz.xml", LmsFormat::kMoodleXml, bank / "QWEST.DBF",
                                    replace, kDate);
      ASSERT_FALSE(result.status);
      const std::string message = result.status.error().message();
      // The reason is checked only under --force. Without it the import may refuse earlier because
      // the table exists, and its message is then a different one.
      if (replace) {
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
      }
      EXPECT_EQ(folderContents(bank), before) << replace;
    }
  }
}

// A question picture never takes the name of the screen picture or of the table; an import
// puts every file in place at once.
TEST_F(LmsImport, QuestionPicturesKeepOffTheScreenPictureAndTheTable) {
  // In lower case, while the names given to pictures are in upper case: TREN.PIC has to count as
  // taken all the same.
  std::ofstream(folder_ / "tren.pic") << "the screen picture";
  std::ofstream(folder_ / "quiz.xml")
      << "<quiz>\n"
      << moodleQuestion("Заставка", "tren.png") << moodleQuestion("Ещё", "TREN.png")
      << moodleQuestion("Таблица", "pictab.png") << "</quiz>\n";
  // The table itself is called PICTAB.PIC, so pictab.png has to move aside to PICTAB1.PIC.
  // `replace` is true to show that even --force doesn't let a question's picture take either name.
  const auto result =
      importing(folder_ / "quiz.xml", LmsFormat::kMoodleXml, folder_ / "PICTAB.PIC", true, kDate);
  ASSERT_TRUE(result.status) << result.status.error().message();
  EXPECT_EQ(result.pictures, (std::vector<std::string>{"TREN1.PIC", "TREN2.PIC", "PICTAB1.PIC"}));
  const auto after = folderContents(folder_);
  EXPECT_EQ(after.at("tren.pic"), "the screen picture");
  EXPECT_EQ(after.size(), 6u);  // quiz.xml, tren.pic, the table and its three pictures
}

// Stopped by a signal at any question, the import leaves no file of its own and replaces none.
TEST_F(LmsImport, AStoppedImportLeavesTheFolderAsItWas) {
  std::string quiz = "<quiz>\n";
  for (int n = 0; n < 6; ++n) {
    quiz += moodleQuestion("Вопрос " + std::to_string(n), "bksp.png");
    // Each essay is skipped and so calls the callback, which gives the test a known point to raise
    // the signal at. By the k-th call k questions with pictures have gone before.
    quiz += moodleQuestion("Эссе " + std::to_string(n), "", "essay");
  }
  std::ofstream(folder_ / "quiz.xml") << quiz << "</quiz>\n";
  const auto bank = folder_ / "bank";
  std::filesystem::create_directory(bank);
  std::ofstream(bank / "QWEST.DBF") << "the user's table";
  std::ofstream(bank / "BKSP.PIC") << "the user's picture";
  const auto before = folderContents(bank);
  for (const int signal : {SIGINT, SIGTERM}) {
    for (std::size_t stopAt : {1u, 3u, 6u}) {
      // The signal has to end a process, so the import runs in a child while the parent survives
      // to look at the folder.
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        std::size_t skipped = 0;
        // With `replace` true both of the user's files are at stake: the table, and BKSP.PIC, the
        // name bksp.png asks for.
        importLms(folder_ / "quiz.xml", LmsFormat::kMoodleXml, bank / "QWEST.DBF", true, kDate,
                  [&](const SkippedQuestion&) {
                    if (++skipped == stopAt) ::raise(signal);
                  });
        // Reached only when the signal didn't end the child. std::_Exit() skips the destructors
        // and the rest of the test run, so the child can't get to TearDown() and remove the folder
        // the parent is still checking.
        std::_Exit(7);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      // The child has to die of the signal itself. Cleaning up and then exiting with a code would
      // fail here, and so would the 7 above.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ(folderContents(bank), before) << signal << " at " << stopAt;
    }
  }
}

// Memory holds one question whatever the size of the source: 200 000 questions of each format
// import with the address space grown by 48 MB at most (the import that held every record
// needed some 400 MB for them).
TEST_F(LmsImport, ManyQuestionsImportInBoundedMemory) {
  if (!testing::kAddressSpaceLimitWorks) {
    GTEST_SKIP() << "no address space limit under the sanitizer";
  }
  constexpr std::size_t kQuestions = 200000;
  struct Case {
    LmsFormat format;
    std::string header, question, footer;
  };
  const Case cases[] = {
      {LmsFormat::kGift, "", "::Q::Сколько бит в байте? {~2 ~4 =8}\n\n", ""},
      {LmsFormat::kAiken, "", "Сколько бит в байте?\nA. 2\nB. 8\nANSWER: B\n\n", ""},
      {LmsFormat::kMoodleXml, "<quiz>\n", moodleQuestion("Байт", ""), "</quiz>\n"},
  };
  for (const Case& c : cases) {
    const auto source = folder_ / "many.txt";
    {
      // Each format writes over the same file, and the block closes it before the fork, so the
      // child reads a complete source.
      std::ofstream out(source, std::ios::binary);
      out << c.header;
      for (std::size_t n = 0; n < kQuestions; ++n) out << c.question;
      out << c.footer;
    }
    const auto table = folder_ / "Q.DBF";
    // The limit holds for a whole process; set in a child, it leaves the test and the formats
    // still to come unlimited.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      testing::limitAddressSpaceGrowth(48u << 20);
      // Called directly and not through importing(), whose list of skipped questions would take
      // memory of its own. `replace` is true because the second and third formats find the table
      // of the one before.
      const auto result = importLms(source, c.format, table, true, kDate);
      // Success needs the full 200 000 records, so an import that quietly stopped early counts as
      // a failure. One that dies of an uncaught std::bad_alloc doesn't exit normally, and the
      // parent sees that as well.
      std::_Exit(result.status && result.records == kQuestions ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << static_cast<int>(c.format);
  }
}

}  // namespace
}  // namespace trenazher::bank
