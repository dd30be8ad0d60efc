/*
 * Checks a question table and the picture files beside it, and gathers what it finds as a list of
 * errors and warnings. checkBank makes a Checker over an open reader and runs it once: the table
 * as a whole first, then tren.pic, then the records in order until the last one or a failed read.
 * Two things build up across records: the guess at the code page, which is judged only after the
 * loop, and the verdicts on pictures, kept by name so that a picture used by many questions is
 * examined once. The remaining functions find the table from a path, print a finding and judge the
 * first bytes of a question picture.
 */
#include "tools/bank/bank_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "app/question_table/dbf_values.h"
#include "app/question_table/session_layout.h"
#include "platform/blanks.h"
#include "platform/cp866.h"
#include "platform/file/input_file.h"
#include "platform/file/name_resolver.h"
#include "tools/bank/code_pages.h"
#include "tools/picture/examine.h"

namespace trenazher::bank {
namespace {

namespace layout = app::layout;
constexpr std::size_t kScreenColumns = layout::kColumns;
// Bytes 0 to 7 are what questionPictureProblem and judgePicture look at; a check of a later byte
// needs a larger size here.
constexpr std::size_t kPictureHeaderSize = 8;

// The fields shown as lines of text on the question and answer screens.
constexpr std::array<std::string_view, 13> kScreenLines = {
    "QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31",
    "VAR32",  "ANSW1",  "ANSW2", "ANSW3", "ANSW4", "ANSW5"};

// Only damage to the record count or the last record is an error; a note kind added later becomes
// a warning unless it gets a case here.
Severity noteSeverity(app::DbfNoteKind kind) {
  switch (kind) {
    case app::DbfNoteKind::kRecordCountTooLarge:
    case app::DbfNoteKind::kLastRecordCut:
      return Severity::kError;
    default:
      return Severity::kWarning;
  }
}

constexpr const char* kScreenPicture = "tren.pic";
// Must stay above 10, the highest index that checkScreenPicture reads from the head.
constexpr std::size_t kScreenHeaderSize = 12;

// "a.pic, A.pic and A.PIC", readable in UTF-8.
std::string listNames(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // For three names, i = 1 gives ", " because 2 < 3, and i = 2 gives " and "; two names are
    // joined by " and " alone.
    if (i > 0) list += i + 1 < names.size() ? ", " : " and ";
    list += platform::shownEntryName(names[i]);
  }
  return list;
}

// Reads the first bytes of a file into `head`; how many it holds (0 when it cannot be read).
std::size_t readHead(const std::filesystem::path& path, std::span<std::uint8_t> head) {
  auto file = platform::InputFile::open(path);
  if (!file) return 0;
  // The clamp lets callers recognise a short file: one of 5 bytes gives 5, whatever the size of
  // `head`. The two sizes are compared as 64-bit numbers, before the result is narrowed.
  const auto got = static_cast<std::size_t>(std::min<std::uint64_t>(head.size(), file->size()));
  return file->readAt(0, std::span(reinterpret_cast<char*>(head.data()), got)) == 0 ? got : 0;
}

// Carries no record number, because one judgement serves all the records that name the picture;
// checkPicture supplies the number.
struct PictureVerdict {
  Severity severity;
  std::string text;
};

// What a question's picture does on the screen: what is wrong with the file, and, when the
// trainer shows it, its name and height.
struct PictureJudgement {
  std::vector<PictureVerdict> verdicts;
  std::string name;  // UTF-8
  int height = 0;    // 0: not shown
};

// The damage that would make the trainer show a picture file otherwise than it seems to hold:
// "the file ends inside the rows (truncated)"; empty when there is none.
std::string damageOf(const std::filesystem::path& path) {
  // A file that cannot be read counts as damaged too: the text of the error is returned in place
  // of a list of damage.
  const auto bytes = picture_tool::readPictureFile(path.string());
  if (!bytes) return bytes.error().message();
  const picture_tool::PictureReport report = picture_tool::examinePicture(*bytes);
  std::string text;
  for (const std::string& damage : report.damage) text += (text.empty() ? "" : "; ") + damage;
  return text;
}

// A drawing given where a picture made by encode belongs.
bool isPngDrawing(std::span<const std::uint8_t> head) {
  constexpr std::array<std::uint8_t, 4> kSignature = {0x89, 'P', 'N', 'G'};
  // The size is compared first, so that a head shorter than the signature is never read past its
  // end.
  return head.size() >= kSignature.size() &&
         std::equal(kSignature.begin(), kSignature.end(), head.begin());
}

// Holds the state of one check. The reader is borrowed and must outlive the object, and run()
// moves the result out, so each Checker serves for a single run.
class Checker {
 public:
  Checker(app::DbfReader& reader, std::filesystem::path folder)
      : reader_(reader), folder_(std::move(folder)) {
    // Looks the session fields up once instead of for each record. fields_ has the same order as
    // kSessionFields, and a null entry stands for a field the table lacks.
    for (std::size_t i = 0; i < app::kSessionFields.size(); ++i) {
      fields_[i] = reader_.findField(app::kSessionFields[i]);
    }
  }

  CheckResult run() {
    checkTable();
    checkScreenPicture();
    std::string record;
    // Records are numbered from 1, which leaves 0 free to mark a finding about the table as a
    // whole.
    for (std::uint32_t n = 1; n <= reader_.recordCount(); ++n) {
      result_.read = reader_.readRecord(n, record);
      // A failed read ends the loop but not the check: the findings made so far are still
      // returned, with the failure in result_.read.
      if (!result_.read) break;
      checkRecord(n, record);
    }
    // The guess needs the texts of the records, so it is asked after the loop, and only if
    // checkTable has not already reported Windows-1251. The command names the page here, since the
    // page was concluded from the texts and not from the table's own signs.
    if (!windows1251Said_ && guess_.looksLikeWindows1251()) {
      add(Severity::kError, 0,
          "the texts look like Windows-1251, not CP866, which the trainer shows: run " +
              recodeCommand(true) + " to rewrite the table in CP866");
    }
    // Counts distinct names as stored in PICT, not files: a.pic and A.PIC count as two.
    result_.pictures = pictures_.size();
    return std::move(result_);
  }

 private:
  void add(Severity severity, std::uint32_t record, std::string text) {
    result_.findings.push_back({severity, record, std::move(text)});
  }

  // The stored text of a session field in the record; nothing when the table lacks it.
  std::optional<std::string_view> text(std::string_view record, std::string_view name) const {
    // A name that is not in kSessionFields gives nothing as well, even if the table has such a
    // field.
    for (std::size_t i = 0; i < app::kSessionFields.size(); ++i) {
      if (app::kSessionFields[i] == name && fields_[i] != nullptr) {
        return app::fieldBytes(record, *fields_[i]);
      }
    }
    return std::nullopt;
  }

  void checkTable() {
    for (std::string& problem : app::sessionLayoutProblems(reader_.fields())) {
      add(Severity::kError, 0, std::move(problem));
    }
    for (const app::DbfNote& note : reader_.notes()) add(noteSeverity(note.kind), 0, note.text);
    const std::uint8_t mark = reader_.header().codePageMark;
    // An error here is only recorded; the check goes on to the records all the same.
    const auto page = pageOfTable(reader_.name(), mark);
    if (!page) {
      add(Severity::kError, 0, page.error().message());
    } else if (page->page == windows1251Page()) {
      // Keeps run() from reporting the same thing again from the look of the texts.
      windows1251Said_ = true;
      add(Severity::kError, 0,
          page->source + " says the texts are in Windows-1251, but the trainer shows CP866: " +
              "run " + recodeCommand(false) + " to rewrite the table in CP866");
    } else if (mark != 0x00 && mark != 0x26 && mark != 0x65) {
      // Reached when the page is settled as something other than Windows-1251 and the mark is none
      // of the three accepted values.
      add(Severity::kWarning, 0,
          "code page mark " + hexByte(mark) +
              " is not CP866's (0x26); the texts are read as CP866");
    }
    if (reader_.recordCount() == 0) add(Severity::kError, 0, "the table has no records");
  }

  // tren.pic, which the trainer draws under its menu: without it the menu is drawn on an empty
  // screen, as the trainer goes on without it.
  void checkScreenPicture() {
    const platform::ResolvedName file = platform::resolvePath(folder_, kScreenPicture);
    if (file.match == platform::NameMatch::kMissing) {
      add(Severity::kWarning, 0,
          std::string("the screen picture ") + kScreenPicture +
              " is missing, so the menu is drawn on an empty screen");
      return;
    }
    if (file.match == platform::NameMatch::kAmbiguous) {
      add(Severity::kError, 0,
          std::string("the screen picture ") + kScreenPicture + " is not found: " +
              listNames(file.candidates) + " differ only in letter case; rename all but one");
      return;
    }
    std::array<std::uint8_t, kScreenHeaderSize> head{};
    // `got` may be less than the size of the head, so the tests below either look at the first
    // `got` bytes only or compare `got` first.
    const std::size_t got = readHead(folder_ / file.name, head);
    const std::string shown = platform::shownEntryName(file.name);
    // Comes before the header test, which would reject a PNG too but could not tell the user which
    // command to run.
    if (isPngDrawing(std::span(head).first(got))) {
      add(Severity::kError, 0,
          shown + " is a PNG drawing, not a picture made by encode: run trenazher-picture " +
              "encode --kind screen DRAWING.png -o " + kScreenPicture);
      return;
    }
    // The length is compared first: in a short file the bytes that were not read are still zero
    // and say nothing about it.
    if (got < head.size() || (head[7] != 1 && head[7] != 21) || head[10] != layout::kModeIndex) {
      add(Severity::kError, 0,
          std::string(kScreenPicture) + " is not a screen picture for the 640 x 350 mode");
      return;
    }
    // Examines the whole file, so it is left until the header has been accepted.
    if (const std::string damage = damageOf(folder_ / file.name); !damage.empty()) {
      add(Severity::kError, 0,
          shown + " is damaged, so the menu shows less than it holds: " + damage);
    }
  }

  // Makes the findings for one record. A field that the table lacks is passed over here, and a
  // record can get several findings, as no check stops the ones after it.
  void checkRecord(std::uint32_t n, std::string_view record) {
    if (app::isDeletedRecord(record)) {
      // Only a warning, and the record goes through the remaining checks, because the trainer asks
      // it too.
      add(Severity::kWarning, n, "deleted, but asked like any other record");
    }
    for (std::string_view name : app::kSessionFields) {
      const auto stored = text(record, name);
      // RNQ is judged as a number by checkRightVariant instead.
      if (!stored || name == "RNQ") continue;
      // PICT holds a file name, so it is kept out of the guess about the texts, but it is still
      // searched for control bytes.
      if (name != "PICT") guess_.add(*stored);
      for (std::size_t column = 0; column < stored->size(); ++column) {
        // The cast is needed: where char is signed, the Cyrillic letters of CP866, which lie above
        // 0x7F, would be negative and pass for control bytes.
        const auto byte = static_cast<unsigned char>((*stored)[column]);
        if (byte < 32) {
          add(Severity::kError, n,
              std::string(name) + ": control byte " + hexByte(byte) + " at column " +
                  std::to_string(column + 1) + ", not CP866 text");
          // One finding a field is enough; the first control byte is the one reported, with its
          // column counted from 1.
          break;
        }
      }
    }
    for (std::string_view name : kScreenLines) {
      const auto stored = text(record, name);
      if (!stored) continue;
      // CP866 uses one byte for each character, so the number of bytes left is the width on the
      // screen. A line of 80 still fits; 81 is reported.
      const std::size_t width = platform::dropTrailingBlanks(*stored).size();
      if (width > kScreenColumns) {
        add(Severity::kError, n,
            std::string(name) + ": " + std::to_string(width) +
                " characters, wider than the 80-column screen");
      }
    }
    if (const auto question = text(record, "QWEST1"); question && app::isBlank(*question)) {
      add(Severity::kError, n, "QWEST1 is blank");
    }

    const auto var31 = text(record, "VAR31");
    // VAR31 alone decides whether there is a third variant; VAR32 has no say, which is why text in
    // it is reported separately below.
    const int variants = var31 && !app::isBlank(*var31) ? 3 : 2;
    // Variant 3 needs no such test, since it exists only when VAR31 holds text. A variant is blank
    // only if both of its lines are: one filled line is enough.
    for (int v = 1; v <= 2; ++v) {
      const std::string first = "VAR" + std::to_string(v) + "1";
      const std::string second = "VAR" + std::to_string(v) + "2";
      const auto line1 = text(record, first);
      const auto line2 = text(record, second);
      if (line1 && line2 && app::isBlank(*line1) && app::isBlank(*line2)) {
        add(Severity::kError, n,
            "variant " + std::to_string(v) + " (" + first + ", " + second + ") is blank");
      }
    }
    if (const auto var32 = text(record, "VAR32"); variants == 2 && var32 && !app::isBlank(*var32)) {
      add(Severity::kWarning, n,
          "VAR32 holds text but VAR31 is blank, so the question has 2 variants and VAR32 is "
          "never shown");
    }
    if (const auto rnq = text(record, "RNQ")) checkRightVariant(n, *rnq, variants);
    if (const auto pict = text(record, "PICT")) {
      const std::string_view name = platform::dropTrailingBlanks(*pict);
      if (!app::isBlank(name)) checkPicture(n, record, name);
    }
  }

  // Variant lines that the picture covers from its column on, and the rows below the variants
  // that the picture runs into.
  void checkScreenOfPicture(std::uint32_t n, std::string_view record,
                            const PictureJudgement& picture) {
    // The picture takes the rows from kPictureFirstRow to this one, both included; a taller
    // picture therefore touches more variant lines.
    const int lastRow = layout::pictureLastRow(picture.height);
    for (int v = 1; v <= 3; ++v) {
      for (int line = 1; line <= 2; ++line) {
        const int row = layout::variantRow(v) + line - 1;
        if (row < layout::kPictureFirstRow || row > lastRow) continue;
        const std::string name = "VAR" + std::to_string(v) + std::to_string(line);
        const auto stored = text(record, name);
        if (!stored) continue;
        const std::size_t width = platform::dropTrailingBlanks(*stored).size();
        // A line of exactly kPictureColumn characters ends just before the picture, hence > and
        // not >=. Columns are counted from 0 in the layout and from 1 in the message, hence the +
        // 1.
        if (width > static_cast<std::size_t>(layout::kPictureColumn)) {
          add(Severity::kError, n,
              name + ": " + std::to_string(width) + " characters, but the picture " + picture.name +
                  " covers the line from column " + std::to_string(layout::kPictureColumn + 1) +
                  " on: keep it to " + std::to_string(layout::kPictureColumn) +
                  " characters beside a picture, or make the picture shorter");
        }
      }
    }
    if (lastRow >= layout::kPromptRow) {
      // The help line is looked at only once the picture reaches the prompt, so it is always
      // reported together with it.
      const bool help = lastRow >= layout::kHelpRow;
      add(Severity::kError, n,
          "PICT: " + picture.name + " is " + std::to_string(picture.height) +
              " pixels tall and reaches down to the prompt" +
              (help ? " and the help line, which are" : ", which is") +
              " written over it: at most " + std::to_string(layout::kPictureClearHeight) +
              " pixels keep it above the prompt");
    }
  }

  // The tests run from the least usable value to the most: blank, not a number, not a whole number
  // from 1 up, and last a whole number beyond the variants of this question. With two variants,
  // 2.5 fails at the floor test because floor gives 2, while 3 passes it and is reported as one
  // variant too many.
  void checkRightVariant(std::uint32_t n, std::string_view stored, int variants) {
    if (app::isBlank(stored)) {
      add(Severity::kError, n, "RNQ is blank, so no variant is the right one");
      return;
    }
    // Findings are in UTF-8, so the stored CP866 bytes are converted before they are quoted.
    const std::string shown = platform::cp866ToUtf8(platform::dropBlanks(stored));
    const auto number = app::readDbfNumber(stored);
    if (!number) {
      add(Severity::kError, n, "RNQ: '" + shown + "' is not a number");
    } else if (*number < 1 || std::floor(*number) != *number) {
      add(Severity::kError, n,
          "RNQ: " + shown + " is not a variant number (1 to " + std::to_string(variants) + ")");
    } else if (*number > variants) {
      add(Severity::kError, n,
          "RNQ: " + shown + ", but the question has " + std::to_string(variants) + " variants");
    }
  }

  void checkPicture(std::uint32_t n, std::string_view record, std::string_view cp866Name) {
    const std::string name(cp866Name);
    auto cached = pictures_.find(name);
    // The file is judged the first time its name comes up; later records reuse the judgement.
    if (cached == pictures_.end()) cached = pictures_.emplace(name, judgePicture(name)).first;
    const PictureJudgement& picture = cached->second;
    // Each record that names the picture gets the verdicts again, so the user sees every question
    // affected.
    for (const PictureVerdict& verdict : picture.verdicts) add(verdict.severity, n, verdict.text);
    // Not part of the stored judgement, because what the picture covers depends on the lines of
    // this record. A damaged picture with a height goes through it too.
    if (picture.height > 0) checkScreenOfPicture(n, record, picture);
  }

  // The picture as the trainer finds it: with the same resolver, in the table's folder.
  PictureJudgement judgePicture(const std::string& cp866Name) {
    const std::string name = platform::cp866ToUtf8(cp866Name);
    const platform::ResolvedName found = platform::resolvePath(folder_, cp866Name);
    if (found.match == platform::NameMatch::kMissing) {
      return {{{Severity::kError, "PICT: picture " + name + " is missing"}}, name};
    }
    if (found.match == platform::NameMatch::kAmbiguous) {
      return {{{Severity::kError, "PICT: picture " + name +
                                      " is not found: " + listNames(found.candidates) +
                                      " differ only in letter case; rename all but one"}},
              name};
    }
    std::array<std::uint8_t, kPictureHeaderSize> head{};
    const std::size_t got = readHead(folder_ / found.name, head);
    // Past this test the height is known to lie between 1 and the greatest allowed, so the returns
    // below can put it together from its two bytes without checking it again.
    if (auto problem = questionPictureProblem(std::span(head).first(got), name)) {
      return {{{Severity::kError, "PICT: " + *problem}}, name};
    }
    if (const std::string damage = damageOf(folder_ / found.name); !damage.empty()) {
      // The trainer draws what it can read of it.
      return {{{Severity::kError, "PICT: " + name + " is damaged: " + damage}},
              name,
              static_cast<int>(head[6] | (head[7] << 8))};
    }
    // The height is stored low byte first: 0x18 and 0x01 give 0x0118, which is 280.
    return {{}, name, static_cast<int>(head[6] | (head[7] << 8))};
  }

  // The command that rewrites the table in place in CP866.
  std::string recodeCommand(bool givePage) const {
    std::string name = reader_.name();
    // A name made only of these characters is left as it is; with anything else, such as a space
    // or a Cyrillic letter, it is quoted for the shell.
    if (name.find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/-") !=
        std::string::npos) {
      std::string quoted = "'";
      // Nothing can be escaped inside single quotes, so a quote in the name closes them, adds an
      // escaped quote and opens them again: it's.dbf becomes 'it'\''s.dbf'.
      for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
      name = quoted + "'";
    }
    return std::string("trenazher-bank recode") + (givePage ? " --from CP1251" : "") + " --force " +
           name + " " + name;
  }

  app::DbfReader& reader_;
  std::filesystem::path folder_;
  // Fed by checkRecord and asked at the end of run().
  CodePageGuess guess_;
  bool windows1251Said_ = false;
  std::array<const app::DbfField*, app::kSessionFields.size()> fields_{};
  CheckResult result_;
  // Keyed by the CP866 name from PICT without its trailing blanks.
  std::map<std::string, PictureJudgement> pictures_;
};

}  // namespace

// Turns what the user gave into the path of a table, allowing for a different letter case on disk.
// Only an ambiguous name is a failure here: a missing file still comes back as a path.
Result<std::filesystem::path> findTable(const std::filesystem::path& given) {
  std::error_code error;
  // A bank folder stands for its question table.
  const std::filesystem::path path = std::filesystem::is_directory(given, error)
                                         ? (given / "QWEST.DBF").lexically_normal()
                                         : given;
  // An empty path or one that ends in a separator has no file name to look up.
  if (!path.has_filename()) return path;
  const std::filesystem::path folder = path.parent_path();
  // A bare QWEST.DBF has an empty parent path, so the current folder is searched as "."; the
  // result is joined to the empty path again and stays free of a leading "./".
  const platform::ResolvedName file =
      platform::resolvePath(folder.empty() ? "." : folder, path.filename().string());
  if (file.match != platform::NameMatch::kAmbiguous) return folder / file.name;
  return failure(path.string(),
                 "not found: " + listNames(file.candidates) + " differ only in letter case");
}

// A record that cannot be read is reported through CheckResult::read and not as a finding, so
// callers must look at both.
CheckResult checkBank(app::DbfReader& reader, const std::filesystem::path& pictureFolder) {
  return Checker(reader, pictureFolder).run();
}

// Gives a line such as "QWEST.DBF: warning: record 3: deleted, but asked like any other record".
// Errors carry no word for their severity, and findings about the whole table carry no record
// number.
std::string formatFinding(std::string_view tableName, const Finding& finding) {
  std::string line(tableName);
  line += ": ";
  if (finding.severity == Severity::kWarning) line += "warning: ";
  if (finding.record > 0) line += "record " + std::to_string(finding.record) + ": ";
  return line + finding.text;
}

// Returns nothing for a picture that can be used. The order matters: the length test makes the
// indexing below valid, and the PNG and screen picture tests come before the plain CGr test, which
// would reject both with a less helpful message.
std::optional<std::string> questionPictureProblem(std::span<const std::uint8_t> head,
                                                  std::string_view name) {
  const std::string file(name);
  if (head.size() < kPictureHeaderSize) {
    return file + " is " + std::to_string(head.size()) +
           " bytes long, too short for a question picture";
  }
  if (isPngDrawing(head)) {
    return file + " is a PNG drawing, not a picture made by encode: run trenazher-picture " +
           "encode " + file + " -o NAME.pic and give NAME.pic in PICT";
  }
  // Byte 7 is tested for the same two values as in checkScreenPicture, but here a match means that
  // the wrong kind of picture was given.
  if ((head[0] != 'C' || head[1] != 'G' || head[2] != 'r') && (head[7] == 1 || head[7] == 21)) {
    return file + " is a screen picture (such as tren.pic), not a question picture: make one " +
           "with trenazher-picture encode --kind question";
  }
  if (head[0] != 'C' || head[1] != 'G' || head[2] != 'r') {
    return file + " is not a question picture (it does not start with CGr)";
  }
  if (head[3] != layout::kModeIndex) {
    return file + " is a picture for mode index " + std::to_string(head[3]) +
           ", not for the 640 x 350 mode (4)";
  }
  // The width byte counts steps of 8 pixels: 40 stands for 320, the widest the message below
  // allows.
  const int width = 8 * head[5];
  // Read as a signed 16-bit number, so bytes 0xFF 0xFF give -1 and are refused just below instead
  // of passing for 65535.
  const int height = static_cast<std::int16_t>(head[6] | (head[7] << 8));
  if (width == 0 || height <= 0) {
    return file + " holds no picture (" + std::to_string(width) + " x " + std::to_string(height) +
           " pixels)";
  }
  if (width > layout::kPictureMaxWidth || height > layout::kPictureMaxHeight) {
    return file + " is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels and does not fit at x 320, y 70 (320 x 280 at most)";
  }
  return std::nullopt;
}

}  // namespace trenazher::bank
