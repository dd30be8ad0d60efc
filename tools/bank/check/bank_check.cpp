#include "tools/bank/check/bank_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/blanks.h"
#include "base/cp866.h"
#include "base/excerpt.h"
#include "base/little_endian.h"
#include "base/messages.h"
#include "cli/shell_word.h"
#include "platform/file/input_file.h"
#include "platform/file/name_resolver.h"
#include "question_table/dbf_values.h"
#include "question_table/session_layout.h"
#include "question_table/utf8_texts.h"
#include "tools/bank/sources/text_columns.h"
#include "tools/bank/table/code_pages.h"
#include "tools/picture/encode_drawing.h"
#include "tools/picture/examine.h"
#include "tools/picture/file_kinds.h"

namespace trenazher::bank {
namespace {

namespace layout = question_table::layout;
constexpr std::size_t kScreenColumns = layout::kColumns;
// questionPictureProblem reads bytes 3 and 5 and the two bytes at 6, so 8 bytes is the shortest
// head for which all of them were really read.
constexpr std::size_t kPictureHeaderSize = 8;

// Places in question_table::kSessionFields: the fields shown as lines of text on the question and
// answer screens come first, then PICT and RNQ.
constexpr std::size_t kQwest1 = 0;
// Also a loop bound: fields 0 to 12 are held to the screen's width, which leaves out PICT and RNQ.
constexpr std::size_t kScreenLines = 13;
constexpr std::size_t kPict = 13;
// checkRecord uses this as the end of its loop over text fields, so RNQ must stay behind all of
// them; its digits then take no part in guessing the encoding.
constexpr std::size_t kRnq = 14;
static_assert(question_table::kSessionFields[kQwest1] == "QWEST1" &&
              question_table::kSessionFields[kPict] == "PICT" &&
              question_table::kSessionFields[kRnq] == "RNQ");
// Line 1 or 2 of variant 1 to 3.
constexpr std::size_t variantField(int variant, int line) {
  return static_cast<std::size_t>(2 + 2 * (variant - 1) + (line - 1));
}
static_assert(question_table::kSessionFields[variantField(3, 2)] == "VAR32");

// The picture verdicts kept, so that a bank naming few pictures opens each once; a bank naming
// more of them judges some again rather than holding them all.
constexpr std::size_t kRememberedPictures = 1024;
// The different picture names counted for the summary; past that the count says "at least".
constexpr std::size_t kCountedPictures = 1 << 16;

// A new note kind falls into the default and is reported as a warning until it is given a case
// here.
Severity noteSeverity(question_table::DbfNoteKind kind) {
  switch (kind) {
    case question_table::DbfNoteKind::kRecordCountTooLarge:
    case question_table::DbfNoteKind::kLastRecordCut:
      return Severity::kError;
    default:
      return Severity::kWarning;
  }
}

// A table's text in a finding: in UTF-8, with control bytes escaped and cut short.
std::string shownText(std::string_view cp866) {
  return base::cp866Excerpt(cp866);
}

constexpr const char* kScreenPicture = "tren.pic";
// Compared before the mode byte, head[10], is looked at, so it must stay above 10.
constexpr std::size_t kScreenHeaderSize = 12;

// "a.pic, A.pic and A.PIC", readable in UTF-8.
std::string listNames(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last name is joined by the word and the earlier ones by commas: with three names, i = 1
    // gives a comma (2 < 3) and i = 2 gives the word.
    if (i > 0) list += i + 1 < names.size() ? ", " : tr(" and ");
    list += platform::shownEntryName(names[i]);
  }
  return list;
}

// Reads the first bytes of a file into `head`: how many it holds; or why it cannot be read, as
// a reason: a folder, a pipe or a device, a loop of links, a link to nothing, no permission.
Result<std::size_t> readHead(const std::filesystem::path& path, std::span<std::uint8_t> head) {
  auto file = platform::InputFile::open(path);
  if (!file) {
    struct stat link {};
    // Opening follows links, so a link to nothing fails with ENOENT just like an absent file.
    // lstat looks at the link itself and tells the two apart.
    if (file.error().osError == ENOENT && ::lstat(path.c_str(), &link) == 0 &&
        S_ISLNK(link.st_mode)) {
      return failure("", tr("a link to a file that does not exist"));
    }
    return failure("", file.error().reason);
  }
  // The minimum is taken in 64 bits, before the cast, so a huge file size is not narrowed first. A
  // file shorter than `head` gives a smaller count, and callers must look only at that many bytes.
  const auto got = static_cast<std::size_t>(std::min<std::uint64_t>(head.size(), file->size()));
  if (const int error = file->readAt(0, std::span(reinterpret_cast<char*>(head.data()), got));
      error != 0) {
    return osFailure("", error);
  }
  return got;
}

// Holds no record number because a verdict is kept and reported again for other records that name
// the same picture; add() supplies the number each time.
struct PictureVerdict {
  Severity severity;
  std::string text;
};

// What a question's picture does on the screen: what is wrong with the file, and, when the
// trainer shows it, its name and height.
struct PictureJudgement {
  // Verdicts and a height can come together: a damaged picture is an error and is still drawn, so
  // its place on the screen is checked too.
  std::vector<PictureVerdict> verdicts;
  std::string name;  // UTF-8
  int height = 0;    // 0: not shown
};

struct PictureFileState {
  // The damage that would make the trainer show a picture file otherwise than it seems to hold:
  // "the file ends inside the rows (truncated)"; empty when there is none.
  std::string damage;
  std::uint64_t neverRead = 0;  // bytes after the picture that the trainer never reads
};

PictureFileState stateOf(const std::filesystem::path& path) {
  const auto examined = picture_tool::examinePictureFile(path.string());
  if (!examined) return {examined.error().message()};
  const picture_tool::PictureReport& report = examined->report;
  PictureFileState state{"", report.neverRead};
  for (const std::string& damage : report.damage)
    state.damage += (state.damage.empty() ? "" : "; ") + damage;
  return state;
}

// The warning of bytes after a picture, which make a bank larger than it needs to be and may
// hide something that is no part of it.
std::string neverReadWarning(const std::string& name, std::uint64_t bytes) {
  // The plural form goes by the last digits alone, which fit the count's type everywhere.
  const auto form = static_cast<unsigned long>(bytes % 1000000);
  return trn("{1} has {2} byte after its picture that the trainer never reads",
             "{1} has {2} bytes after its picture that the trainer never reads", form, name, bytes);
}

class Checker {
 public:
  Checker(question_table::DbfReader& reader, std::filesystem::path folder,
          const FindingReport& report)
      : reader_(reader), folder_(std::move(folder)), report_(report) {
    for (std::size_t i = 0; i < question_table::kSessionFields.size(); ++i) {
      // A field the table lacks gives a null pointer, which present() tests; the record checks
      // rely on that to skip it.
      fields_[i] = reader_.findField(question_table::kSessionFields[i]);
    }
  }

  CheckSummary run() {
    // The folder does not change while it is checked: each folder is listed once, however many
    // pictures are named in another letter case.
    const platform::FolderListingScope listed;
    CheckSummary summary;
    checkTable();
    checkScreenPicture();
    std::string record;
    for (std::uint32_t n = 1; n <= reader_.recordCount() && !stopped_; ++n) {
      summary.read = reader_.readRecord(n, record);
      if (!summary.read) break;
      checkRecord(n, record);
    }
    if (utf8Guess_.looksLikeUtf8()) {
      add(Severity::kError, 0,
          tr("the texts are UTF-8, as an office program saves a dBASE table, but the trainer "
             "shows CP866 (each Cyrillic letter as two signs): run {1} to rewrite the table in "
             "CP866",
             bank::recodeCommand(reader_.name(), "UTF-8")));
    } else if (!windows1251Said_ && guess_.looksLikeWindows1251()) {
      add(Severity::kError, 0,
          tr("the texts look like Windows-1251, not CP866, which the trainer shows: run {1} to "
             "rewrite the table in CP866",
             recodeCommand(true)));
    }
    summary.pictures = pictureNames_.size();
    summary.allPicturesCounted = pictureNames_.size() < kCountedPictures;
    summary.stopped = stopped_;
    return summary;
  }

 private:
  void add(Severity severity, std::uint32_t record, std::string text) {
    // Once the report has answered false it is not called again, so the checks can go on adding
    // without testing for a stop. The rest of the current record is checked silently and run()
    // leaves its loop at the next test.
    if (!stopped_) stopped_ = !report_(Finding{severity, record, std::move(text)});
  }

  // The record's stored text of each session field the table has, and the same without its
  // trailing blanks; present_ says which the table has.
  void readFields(std::string_view record) {
    // Must run before the other checks of a record, which read these arrays. An absent field gets
    // an empty text, so no text of the previous record stays behind.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      stored_[i] = fields_[i] != nullptr ? question_table::fieldBytes(record, *fields_[i]) : "";
      trimmed_[i] = base::dropTrailingBlanks(stored_[i]);
    }
  }
  // An absent field is also blank(), so checks that complain of a blank ask present() first;
  // otherwise a missing column would be reported again for every record.
  bool present(std::size_t field) const { return fields_[field] != nullptr; }
  // Blank as the session sees it: nothing left without leading and trailing blanks.
  bool blank(std::size_t field) const { return base::dropLeadingBlanks(trimmed_[field]).empty(); }

  void checkTable() {
    for (std::string& problem : question_table::sessionLayoutProblems(reader_.fields())) {
      // From here on the problem is in the user's language. The search for RNQ below still works
      // because the field name is carried over unchanged.
      problem = inUsersLanguage(problem);
      const question_table::DbfField* rnq = reader_.findField("RNQ");
      // The advice is added only when RNQ exists as a character field and this problem is about
      // it. The field's own length goes into both parts of the advice: a length of 1 gives RNQ:N:1
      // for RNQ:C:1.
      if (rnq != nullptr && rnq->type == 'C' && problem.find("RNQ") != std::string::npos) {
        // As GDAL writes a table from a CSV without type detection.
        problem +=
            tr(": its numbers are stored as text; make the table again with ogr2ogr -oo "
               "AUTODETECT_TYPE=YES, or export it, write RNQ:N:{1} for RNQ:C:{1} in the "
               "header and import it",
               static_cast<int>(rnq->length));
      }
      add(Severity::kError, 0, std::move(problem));
    }
    for (const question_table::DbfNote& note : reader_.notes())
      add(noteSeverity(note.kind), 0, question_table::tableMessageInUsersLanguage(note.text));
    const std::uint8_t mark = reader_.header().codePageMark;
    const auto page = pageOfTable(reader_.name(), mark);
    if (!page) {
      add(Severity::kError, 0, page.error().message());
    } else if (page->page == windows1251Page()) {
      // Remembered so that run() does not report Windows-1251 a second time from the look of the
      // texts.
      windows1251Said_ = true;
      add(Severity::kError, 0,
          tr("{1} says the texts are in Windows-1251, but the trainer shows CP866: run {2} to "
             "rewrite the table in CP866",
             page->source, recodeCommand(false)));
    } else if (mark != 0x00 && mark != 0x26 && mark != 0x65) {
      // Only a warning, since the records are checked as CP866 all the same. Marks 0x00, 0x26 and
      // 0x65 pass without a word.
      add(Severity::kWarning, 0,
          tr("code page mark {1} is not CP866's (0x26); the texts are read as CP866",
             hexByte(mark)));
    }
    if (reader_.recordCount() == 0) add(Severity::kError, 0, tr("the table has no records"));
  }

  // tren.pic, which the trainer draws under its menu: without it the menu is drawn on an empty
  // screen, as the trainer goes on without it.
  void checkScreenPicture() {
    const platform::ResolvedName file = platform::resolvePath(folder_, kScreenPicture);
    if (file.match == platform::NameMatch::kMissing) {
      add(Severity::kWarning, 0,
          tr("the screen picture {1} is missing, so the menu is drawn on an empty screen: draw "
             "it from the bank's title ({2}); a SCORM package or a download of the bank is "
             "refused without it",
             kScreenPicture, optionWord("trenazher-bank title")));
      return;
    }
    if (file.match == platform::NameMatch::kAmbiguous) {
      add(Severity::kError, 0,
          tr("the screen picture {1} is not found: {2} differ only in letter case; rename all "
             "but one",
             kScreenPicture, listNames(file.candidates)));
      return;
    }
    std::array<std::uint8_t, picture_tool::kKindHeadBytes> head{};
    const auto read = readHead(folder_ / file.name, head);
    const std::string shown = platform::shownEntryName(file.name);
    if (!read) {
      add(Severity::kError, 0, tr("{1} cannot be read: {2}", shown, read.error().reason));
      return;
    }
    const std::size_t got = *read;
    if (auto problem =
            picture_tool::wrongKind(picture_tool::contentKindOf(std::span(head).first(got)),
                                    picture_tool::Wanted::kScreenPicture, shown)) {
      add(Severity::kError, 0, tr("{1} is {2}", shown, *problem));
      return;
    }
    if (got < kScreenHeaderSize || head[10] != layout::kModeIndex) {
      add(Severity::kError, 0,
          got < kScreenHeaderSize
              ? tr("{1} is a screen picture for no mode (it ends before its mode byte), not for "
                   "the 640 x 350 mode (4): make it again with trenazher-picture encode --kind "
                   "screen",
                   shown)
              : tr("{1} is a screen picture for mode index {2}, not for the 640 x 350 mode (4): "
                   "make it again with trenazher-picture encode --kind screen",
                   shown, head[10]));
      return;
    }
    const PictureFileState state = stateOf(folder_ / file.name);
    if (!state.damage.empty()) {
      add(Severity::kError, 0,
          tr("{1} is damaged, so the menu shows less than it holds: {2}", shown, state.damage));
    } else if (state.neverRead > 0) {
      add(Severity::kWarning, 0, neverReadWarning(shown, state.neverRead));
    }
  }

  void checkRecord(std::uint32_t n, std::string_view record) {
    if (question_table::isDeletedRecord(record)) {
      add(Severity::kWarning, n, tr("deleted, but asked like any other record"));
    }
    readFields(record);
    for (std::size_t field = 0; field < kRnq; ++field) {
      if (!present(field)) continue;
      utf8Guess_.add(stored_[field]);
      // Trailing blanks hold neither letters nor control bytes.
      const std::size_t control =
          field == kPict ? firstControlByte(trimmed_[field]) : guess_.add(trimmed_[field]);
      if (control != std::string_view::npos) {
        add(Severity::kError, n,
            tr("{1}: control byte {2} at column {3}, not CP866 text",
               question_table::kSessionFields[field],
               hexByte(static_cast<std::uint8_t>(trimmed_[field][control])), control + 1));
      }
    }
    for (std::size_t field = 0; field < kScreenLines; ++field) {
      const std::size_t width = trimmed_[field].size();
      if (present(field) && width > kScreenColumns) {
        add(Severity::kError, n,
            tr("{1}: {2} characters, wider than the 80-column screen",
               question_table::kSessionFields[field], width));
      }
    }
    if (present(kQwest1) && blank(kQwest1)) add(Severity::kError, n, tr("QWEST1 is blank"));

    const std::size_t var31 = variantField(3, 1);
    const int variants = present(var31) && !blank(var31) ? 3 : 2;
    for (int v = 1; v <= 2; ++v) {
      const std::size_t first = variantField(v, 1);
      const std::size_t second = variantField(v, 2);
      if (present(first) && present(second) && blank(first) && blank(second)) {
        add(Severity::kError, n,
            tr("variant {1} ({2}, {3}) is blank", v, question_table::kSessionFields[first],
               question_table::kSessionFields[second]));
      }
    }
    for (int v = 1; v <= variants; ++v) {
      const std::size_t first = variantField(v, 1);
      // A line with a control byte is an error already.
      if (present(first) && !blank(first) && !beginsWithVariantNumber(trimmed_[first], v) &&
          firstControlByte(trimmed_[first]) == std::string_view::npos) {
        add(Severity::kWarning, n,
            tr("{1} does not begin with its number '{2}. ', as the screen lists the variants "
               "under the prompt to enter the right one's number",
               question_table::kSessionFields[first], v));
      }
    }
    if (const std::size_t var32 = variantField(3, 2);
        variants == 2 && present(var32) && !blank(var32)) {
      add(Severity::kWarning, n,
          tr("VAR32 holds text but VAR31 is blank, so the question has 2 variants: VAR32 still "
             "shows as variant 3's second line, and 3 is not taken as an answer"));
    }
    if (present(kRnq)) checkRightVariant(n, stored_[kRnq], variants);
    if (present(kPict) && !blank(kPict)) checkPicture(n, trimmed_[kPict]);
  }

  // Variant lines that the picture covers from its column on, and the rows below the variants
  // that the picture runs into.
  void checkScreenOfPicture(std::uint32_t n, const PictureJudgement& picture) {
    // The last text row the picture touches; both checks below compare rows with it.
    const int lastRow = layout::pictureLastRow(picture.height);
    for (int v = 1; v <= 3; ++v) {
      for (int line = 1; line <= 2; ++line) {
        const int row = layout::variantRow(v) + line - 1;
        // Lines above or below the picture may use the full width.
        if (row < layout::kPictureFirstRow || row > lastRow) continue;
        const std::size_t field = variantField(v, line);
        if (!present(field)) continue;
        const std::size_t width = trimmed_[field].size();
        // The picture's column counts from 0, so a line of exactly that many characters ends just
        // before the picture. The message counts columns from 1, hence its + 1.
        if (width > static_cast<std::size_t>(layout::kPictureColumn)) {
          add(Severity::kError, n,
              tr("{1}: {2} characters, but the picture {3} covers the line from column {4} on: "
                 "keep it to {5} characters beside a picture, or make the picture shorter",
                 question_table::kSessionFields[field], width, picture.name,
                 layout::kPictureColumn + 1, layout::kPictureColumn));
        }
      }
    }
    if (lastRow >= layout::kPromptRow) {
      // Asked only once the prompt is reached, as the help line's message speaks of both rows; a
      // picture that stops between them gets the shorter text.
      const bool help = lastRow >= layout::kHelpRow;
      add(Severity::kError, n,
          help ? tr("PICT: {1} is {2} pixels tall and reaches down to the prompt and the help "
                    "line, which are written over it: at most {3} pixels keep it above the prompt",
                    picture.name, picture.height, layout::kPictureClearHeight)
               : tr("PICT: {1} is {2} pixels tall and reaches down to the prompt, which is "
                    "written over it: at most {3} pixels keep it above the prompt",
                    picture.name, picture.height, layout::kPictureClearHeight));
    }
  }

  void checkRightVariant(std::uint32_t n, std::string_view stored, int variants) {
    // Blank is told apart first, so that an empty field is not reported as text that is no number.
    if (question_table::isBlank(stored)) {
      add(Severity::kError, n, tr("RNQ is blank, so no variant is the right one"));
      return;
    }
    const std::string shown = shownText(base::dropBlanks(stored));
    const auto number = question_table::readDbfNumber(stored);
    if (!number) {
      // The order of the tests picks the message. With 2 variants, "x" is not a number, 0 and 2.5
      // are not variant numbers, and 3 passes those tests but is more than the question has.
      add(Severity::kError, n, tr("RNQ: '{1}' is not a number", shown));
    } else if (*number < 1 || std::floor(*number) != *number) {
      add(Severity::kError, n, tr("RNQ: {1} is not a variant number (1 to {2})", shown, variants));
    } else if (*number > variants) {
      add(Severity::kError, n, tr("RNQ: {1}, but the question has {2} variants", shown, variants));
    }
  }

  void checkPicture(std::uint32_t n, std::string_view cp866Name) {
    if (pictureNames_.size() < kCountedPictures) {
      // Keeping hashes bounds the memory whatever the length of the names; two names with the same
      // hash would count as one. Names are compared as stored, so a.pic and A.PIC count as two.
      pictureNames_.insert(std::hash<std::string_view>{}(cp866Name));
    }
    auto cached = pictures_.find(cp866Name);
    if (cached == pictures_.end()) {
      // The whole store is emptied when full, before the new entry goes in, so the reference taken
      // below stays valid while it is used. Dropped pictures are judged again if named later.
      if (pictures_.size() >= kRememberedPictures) pictures_.clear();
      // The key is a copy, since the name is a view of the record buffer, which the next read
      // overwrites.
      cached = pictures_.emplace(std::string(cp866Name), judgePicture(cp866Name)).first;
    }
    const PictureJudgement& picture = cached->second;
    // Repeated for each record naming the picture, whether the judgement is new or remembered, so
    // every affected question is listed.
    for (const PictureVerdict& verdict : picture.verdicts) add(verdict.severity, n, verdict.text);
    if (picture.height > 0) checkScreenOfPicture(n, picture);
  }

  // The picture as the trainer finds it: with the same resolver, in the table's folder.
  // A drawing of the missing picture's name beside it (VULKAN.PIC: vulkan.png, any letter
  // case): its name in the folder; nothing when there is none.
  std::optional<std::string> drawingFor(std::string_view cp866Name) const {
    const std::size_t dot = cp866Name.rfind('.');
    const std::string_view stem = cp866Name.substr(0, dot);
    for (const char* extension : {".png", ".jpg", ".jpeg", ".gif", ".bmp"}) {
      const platform::ResolvedName drawing =
          platform::resolvePath(folder_, std::string(stem) + extension);
      if (drawing.match == platform::NameMatch::kExact ||
          drawing.match == platform::NameMatch::kFound) {
        return drawing.name;
      }
    }
    return std::nullopt;
  }

  PictureJudgement judgePicture(std::string_view cp866Name) {
    const std::string name = shownText(cp866Name);
    if (!platform::staysInFolder(cp866Name)) {
      return {{{Severity::kError,
                tr("PICT: picture {1} is outside the bank's folder (an absolute name, or one "
                   "with ..), where no package or copy of the bank takes it: copy it into the "
                   "folder and name it from there",
                   name)}},
              name};
    }
    const platform::ResolvedName found = platform::resolvePath(folder_, std::string(cp866Name));
    if (found.match == platform::NameMatch::kMissing) {
      if (const auto drawing = drawingFor(cp866Name)) {
        return {{{Severity::kError,
                  tr("PICT: picture {1} is missing, but the drawing {2} is beside it: make the "
                     "picture of it with trenazher-picture encode {3} -o {4} --kind question "
                     "--fit",
                     name, base::excerpt(*drawing), tools::shellWord(*drawing),
                     tools::shellWord(name))}},
                name};
      }
      return {{{Severity::kError, tr("PICT: picture {1} is missing", name)}}, name};
    }
    if (found.match == platform::NameMatch::kAmbiguous) {
      return {{{Severity::kError, tr("PICT: picture {1} is not found: {2} differ only in letter "
                                     "case; rename all but one",
                                     name, listNames(found.candidates))}},
              name};
    }
    std::array<std::uint8_t, picture_tool::kKindHeadBytes> head{};
    const auto read = readHead(folder_ / found.name, head);
    if (!read) {
      return {{{Severity::kError,
                tr("PICT: picture {1} cannot be read: {2}", name, read.error().reason)}},
              name};
    }
    const std::size_t got = *read;
    if (auto problem = questionPictureProblem(std::span(head).first(got), name)) {
      return {{{Severity::kError, "PICT: " + *problem}}, name};
    }
    const auto height = static_cast<std::int16_t>(base::little16(head, 6));
    const PictureFileState state = stateOf(folder_ / found.name);
    if (!state.damage.empty()) {
      // The trainer draws what it can read of it.
      return {
          {{Severity::kError, tr("PICT: {1} is damaged: {2}", name, state.damage)}}, name, height};
    }
    if (state.neverRead > 0) {
      return {
          {{Severity::kWarning, "PICT: " + neverReadWarning(name, state.neverRead)}}, name, height};
    }
    return {{}, name, height};
  }

  // The command that rewrites the table in place in CP866.
  // The reasons the session layout gives (in the trainer's own English, which its screen shows)
  // in the user's language.
  static std::string inUsersLanguage(const std::string& problem) {
    // "field NAME is missing", "field NAME is not a character field" (or a numeric one): the
    // name between a prefix and an ending (std::regex would take a locale's machinery into the
    // workshop's module for this).
    const auto nameBetween = [&](std::string_view ending) -> std::optional<std::string> {
      constexpr std::string_view kPrefix = "field ";
      const std::string_view text = problem;
      // The length test asks for at least one character of name and keeps prefix and ending from
      // sharing a blank: "field is missing" has 16 characters, not more than 6 + 11, and is
      // refused. "field RNQ is missing" has 20, which leaves the 3 of RNQ.
      if (text.size() <= kPrefix.size() + ending.size() || !text.starts_with(kPrefix) ||
          !text.ends_with(ending)) {
        return std::nullopt;
      }
      const std::string_view name =
          text.substr(kPrefix.size(), text.size() - kPrefix.size() - ending.size());
      if (name.find_first_of("\n\r") != std::string_view::npos) return std::nullopt;
      return std::string(name);
    };
    if (const auto name = nameBetween(" is missing")) return tr("field {1} is missing", *name);
    if (const auto name = nameBetween(" is not a character field")) {
      return tr("field {1} is not a character field", *name);
    }
    if (const auto name = nameBetween(" is not a numeric field")) {
      return tr("field {1} is not a numeric field", *name);
    }
    // Wording that matches none of the three endings is passed on untranslated rather than lost.
    return problem;
  }

  std::string recodeCommand(bool givePage) const {
    const std::string name = tools::shellWord(reader_.name());
    // The table is both source and target, so its name stands twice, and --force is there because
    // the target already exists.
    return std::string("trenazher-bank recode") + (givePage ? " --from CP1251" : "") + " --force " +
           name + " " + name;
  }

  question_table::DbfReader& reader_;
  std::filesystem::path folder_;
  const FindingReport& report_;
  bool stopped_ = false;
  CodePageGuess guess_;
  question_table::Utf8TextGuess utf8Guess_;
  bool windows1251Said_ = false;
  // Null where the table has no such field.
  std::array<const question_table::DbfField*, question_table::kSessionFields.size()> fields_{};
  // Views tied to the record last read; they must not be used after the next readRecord.
  std::array<std::string_view, question_table::kSessionFields.size()> stored_{};
  std::array<std::string_view, question_table::kSessionFields.size()> trimmed_{};
  // std::less<> allows looking up a string_view without building a string for each record.
  std::map<std::string, PictureJudgement, std::less<>> pictures_;
  std::unordered_set<std::size_t> pictureNames_;  // hashes of the names
};

}  // namespace

Result<std::filesystem::path> findTable(const std::filesystem::path& given) {
  // With an error code is_directory does not throw; a path that cannot be looked at counts as no
  // folder and is taken as the table itself.
  std::error_code error;
  // A bank folder stands for its question table.
  const std::filesystem::path path = std::filesystem::is_directory(given, error)
                                         ? (given / "QWEST.DBF").lexically_normal()
                                         : given;
  // An empty path or one ending in a slash has no name to look up and is handed back as it is.
  if (!path.has_filename()) return path;
  const std::filesystem::path folder = path.parent_path();
  // A bare file name has an empty parent, so the current folder is searched, but the result is
  // joined to the empty one and gets no "./" in front.
  const platform::ResolvedName file =
      platform::resolvePath(folder.empty() ? "." : folder, path.filename().string());
  // A missing file is no failure here; only several names differing in case are.
  if (file.match != platform::NameMatch::kAmbiguous) return folder / file.name;
  return failure(path.string(),
                 tr("not found: {1} differ only in letter case", listNames(file.candidates)));
}

CheckSummary checkBank(question_table::DbfReader& reader,
                       const std::filesystem::path& pictureFolder, const FindingReport& report) {
  // A fresh Checker for each call, so nothing carries over from one table to the next.
  return Checker(reader, pictureFolder, report).run();
}

CheckResult checkBank(question_table::DbfReader& reader,
                      const std::filesystem::path& pictureFolder) {
  CheckResult result;
  const CheckSummary summary = checkBank(reader, pictureFolder, [&](const Finding& finding) {
    result.findings.push_back(finding);
    // Never asks to stop, so the findings are complete up to the first record that cannot be read.
    return true;
  });
  result.read = summary.read;
  result.pictures = summary.pictures;
  return result;
}

std::string formatFinding(std::string_view tableName, const Finding& finding,
                          std::string_view recordPlace) {
  std::string line(tableName);
  line += ": ";
  if (finding.severity == Severity::kWarning) line += tr("warning: ");
  if (!recordPlace.empty()) {
    line += std::string(recordPlace) + ": ";
  } else if (finding.record > 0) {
    line += tr("record {1}: ", finding.record);
  }
  return base::shownMessage(line + finding.text);
}

std::string checkSummaryLine(std::string_view tableName, std::size_t records,
                             const CheckSummary& summary, std::size_t errors, std::size_t warnings,
                             bool afterImport) {
  std::string pictures = trn("{1} picture", "{1} pictures", summary.pictures, summary.pictures);
  // Wraps the finished phrase, number and plural included: "at least 65536 pictures".
  if (!summary.allPicturesCounted) pictures = tr("at least {1}", pictures);
  return std::string(tableName) + ": " +
         (afterImport ? trn("{1} question", "{1} questions", records, records) + ", " + pictures
                      : trn("{1} record", "{1} records", records, records)) +
         ", " + trn("{1} error", "{1} errors", errors, errors) + ", " +
         trn("{1} warning", "{1} warnings", warnings, warnings);
}

Result<CheckCounts> checkAndCount(question_table::DbfReader& reader,
                                  const std::filesystem::path& pictureFolder,
                                  const std::function<bool(const std::string&)>& tellLine,
                                  bool afterImport,
                                  const std::function<std::string(const Finding&)>& lineOf) {
  CheckCounts counts;
  const CheckSummary summary = checkBank(reader, pictureFolder, [&](const Finding& finding) {
    (finding.severity == Severity::kError ? counts.errors : counts.warnings) += 1;
    return tellLine(lineOf ? lineOf(finding) : formatFinding(reader.name(), finding));
  });
  if (!summary.read) return summary.read.error();
  counts.summary = checkSummaryLine(reader.name(), reader.recordCount(), summary, counts.errors,
                                    counts.warnings, afterImport);
  return counts;
}

std::optional<std::string> questionPictureProblem(std::span<const std::uint8_t> head,
                                                  std::string_view name) {
  const std::string file(name);
  if (auto problem = picture_tool::wrongKind(picture_tool::contentKindOf(head),
                                             picture_tool::Wanted::kQuestionPicture, file)) {
    return tr("{1} is {2}", file, *problem);
  }
  if (head.size() < kPictureHeaderSize) {
    return tr("{1} is {2} bytes long, too short for a question picture", file, head.size());
  }
  if (head[3] != layout::kModeIndex) {
    return tr("{1} is a picture for mode index {2}, not for the 640 x 350 mode (4)", file, head[3]);
  }
  const int width = 8 * head[5];
  const int height = static_cast<std::int16_t>(base::little16(head, 6));
  if (width == 0 || height <= 0) {
    return tr("{1} holds no picture ({2} x {3} pixels)", file, width, height);
  }
  if (width > layout::kPictureMaxWidth || height > layout::kPictureMaxHeight) {
    // One statement of both limits: the screen's, and the space beside the variants that
    // encode's --fit makes a drawing fit.
    return tr(
        "{1} is {2} x {3} pixels and does not fit on the screen at x 320, y 70 (at most {4} "
        "x {5}; {6} x {7} keeps it beside the variants, above the prompt)",
        file, width, height, layout::kPictureMaxWidth, layout::kPictureMaxHeight,
        picture_tool::kBesideVariantsWidth, picture_tool::kBesideVariantsHeight);
  }
  return std::nullopt;
}

}  // namespace trenazher::bank
