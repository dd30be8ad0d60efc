// The teacher's workshop in the web page: trenazher-bank's import and check and
// trenazher-picture's encoder, as the page (workshop.js) calls them on the files it has written
// into the module's file system. Each call keeps what the command-line tool would print, a line
// each without the tool's name, for trenazher_workshop_report; the exit statuses are the tools'.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/machine.h"
#include "app/program.h"
#include "base/blanks.h"
#include "base/cp866.h"
#include "base/excerpt.h"
#include "base/messages.h"
#include "platform/file/file_writes.h"
#include "platform/file/input_file.h"
#include "platform/file/output_file.h"
#include "platform/headless/headless_platform.h"
#include "platform/png/page_png.h"
#include "platform/presentation.h"
#include "question_table/dbf_reader.h"
#include "question_table/session_layout.h"
#include "scorm/package.h"
#include "scorm/zip.h"
#include "tools/bank/check/bank_check.h"
#include "tools/bank/import/import_command.h"
#include "tools/bank/menu_title.h"
#include "tools/bank/preview/preview.h"
#include "tools/bank/sources/page_inflate.h"
#include "tools/bank/sources/spreadsheet.h"
#include "tools/bank/sources/zip_reader.h"
#include "tools/bank/table/dbf_writer.h"
#include "tools/picture/encode_drawing.h"
#include "tools/web/record_layout.h"

extern const trenazher::BuiltInCatalog kRussianMessages;

namespace {

using namespace trenazher;

// The exit statuses, as trenazher-bank's and trenazher-picture's manual pages give them.
enum ExitStatus : int {
  kClean = 0,
  kProblems = 1,
  kWrongUsage = 2,
};

// The options the tools' messages tell the teacher to give (optionWord), as the workshop's
// controls (workshop.html) label them; the page's tests hold each label to a control of the page.
constexpr std::array<ControlName, 11> kControls = {{
    {"--encoding", "«Кодировка»"},
    {"--encoding CP1251", "«Кодировка: Windows-1251»"},
    {"--encoding CP866", "«Кодировка: CP866»"},
    {"--separator ';'", "«Разделитель: точка с запятой»"},
    {"--separator ','", "«Разделитель: запятая»"},
    {"--separator", "«Разделитель»"},
    {"--keep-faults", "«Оставить ошибки»"},
    {"--strict", "«Без замены типографики»"},
    {"--aspect 4:3", "«Рисунки в квадратных точках»"},
    {"--fit", "«Уменьшить, чтобы поместился»"},
    {"trenazher-bank title", "поле «Название банка»"},
}};

std::string& report() {
  static std::string lines;
  return lines;
}

// Each line of the message as a line of the report.
void tell(const std::string& message) {
  report() += message;
  report() += '\n';
}

int fail(const std::string& message, int status) {
  tell(message);
  return status;
}

std::string text(const char* given) {
  return given != nullptr ? given : "";
}

// import's lines, a line of the report each, as the command line prints them (its messages
// escaped as it escapes them); the report is never lost.
class ReportOutput final : public bank::ImportOutput {
 public:
  void line(std::string_view text) override {
    report() += text;
    report() += '\n';
  }
  bool lost() const override { return false; }
  void tell(const std::string& message) override { ::tell(base::shownMessage(message)); }
  Status flush() override { return {}; }
};

// import's options as the page gives them: an empty `format`, `encoding` or `separator` is the
// option left out.
bank::ImportChoices importChoices(const char* format, const char* encoding, const char* separator,
                                  int keepFaults, int strict) {
  const auto given = [](const char* option) {
    return text(option).empty() ? std::nullopt : std::optional<std::string>(text(option));
  };
  bank::ImportChoices choices;
  choices.format = text(format);
  choices.encoding = given(encoding);
  choices.separator = given(separator);
  choices.keepFaults = keepFaults != 0;
  choices.strict = strict != 0;
  return choices;
}

// Each record's picture (PICT), trimmed, in UTF-8, as `take(record, name)` takes it; none for an
// empty PICT or a table without one.
template <typename Take>
void eachPicture(question_table::DbfReader& table, Take take) {
  const question_table::DbfField* field = table.findField("PICT");
  if (field == nullptr) return;
  std::string record;
  for (std::uint32_t number = 1; number <= table.recordCount(); ++number) {
    if (!table.readRecord(number, record)) break;
    std::string name = record.substr(field->offset, field->length);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (!name.empty()) take(number, base::cp866ToUtf8(name));
  }
}

// The pictures the table's records name (PICT), each once, in UTF-8, one a line.
std::string pictureNames(question_table::DbfReader& table) {
  std::string names;
  std::vector<std::string> seen;
  eachPicture(table, [&](std::uint32_t, const std::string& name) {
    bool known = false;
    for (const std::string& s : seen) known = known || s == name;
    if (known) return;
    seen.push_back(name);
    names += name + '\n';
  });
  return names;
}

// Into the module's own file system, which only the page reads: as `encode` writes its output.
bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  return platform::writeWholeFile(path, bytes, true).ok();
}

picture_tool::EncodeChoice encodeChoice(int screen, int aspect, int fit) {
  picture_tool::EncodeChoice choice;
  choice.kind =
      screen != 0 ? picture_tool::PictureKind::kScreen : picture_tool::PictureKind::kQuestion;
  choice.monitorShape = aspect != 0;
  choice.fit = fit != 0;
  return choice;
}

int writeEncoded(const std::string& name, const picture_tool::Drawing& drawing,
                 const picture_tool::EncodeChoice& choice, const std::string& output) {
  const picture_tool::EncodedPicture encoded = picture_tool::encodeDrawing(drawing, choice);
  for (const std::string& warning : encoded.warnings) tell(tr("{1}: warning: {2}", name, warning));
  if (!writeFile(output, encoded.file)) {
    return fail(failure(output, tr("cannot be written")).message(), kProblems);
  }
  return kClean;
}

// A picture the page draws: RGBA bytes, as an ImageData takes them.
struct PagePicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The pictures the page is shown: the contact sheet it pages to, a record's screen large, and
// the screen of the record in the editor. Only these are kept, whatever the size of the bank: a
// sheet is drawn again when it is turned to.
enum PictureIndex : int { kSheetPicture = 0, kLargePicture = 1, kEditPicture = 2, kPictures };
std::array<PagePicture, kPictures>& previewPictures() {
  static std::array<PagePicture, kPictures> pictures;
  return pictures;
}

// The browser's RGBA bytes, row by row, as 0xRRGGBB pixels (alpha dropped, as the tools drop it).
std::vector<std::uint32_t> pixelsOfRgba(const std::uint8_t* rgba, int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = (std::uint32_t{rgba[i * 4]} << 16) | (std::uint32_t{rgba[i * 4 + 1]} << 8) |
                rgba[i * 4 + 2];
  }
  return pixels;
}

void appendRgba(std::vector<std::uint8_t>& rgba, std::span<const std::uint32_t> pixels) {
  for (const std::uint32_t p : pixels) {
    rgba.push_back(static_cast<std::uint8_t>(p >> 16));
    rgba.push_back(static_cast<std::uint8_t>(p >> 8));
    rgba.push_back(static_cast<std::uint8_t>(p));
    rgba.push_back(0xFF);
  }
}

// The contact sheet drawn for the page, in place of the one before.
class PageSheet : public bank::SheetRows {
 public:
  Status beginPage(std::size_t, std::size_t, int width, int height) override {
    PagePicture& page = previewPictures()[kSheetPicture];
    page.width = width;
    page.height = height;
    page.rgba.clear();
    page.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    return {};
  }
  Status row(std::span<const std::uint32_t> pixels) override {
    appendRgba(previewPictures()[kSheetPicture].rgba, pixels);
    return {};
  }
  Status endPage(std::size_t) override { return {}; }
};

// The record in the editor is drawn and checked as a bank of its own, in this folder of the
// module's file system: its table and the record's picture. The screen picture behind the menu
// is left out: the question screen is drawn on a cleared screen, and neither it nor the table
// of one record is the teacher's to be checked.
constexpr std::string_view kEditFolder = "/edit";

constexpr std::array<std::string_view, 8> kPartNames = {
    "question", "variant1", "variant2", "variant3", "explanation", "right", "picture", "record"};

std::string_view partName(workshop::Part part) {
  return kPartNames.at(static_cast<std::size_t>(part));
}

// A line of the editor's answer: its fields after `kind`, tabs and line breaks in them made
// blanks.
void answerLine(std::string& out, std::string_view kind,
                std::initializer_list<std::string> fields) {
  out += kind;
  for (std::string field : fields) {
    for (char& c : field) {
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    out += '\t';
    out += field;
  }
  out += '\n';
}

// A file name that stays in the bank's folder (no folder of its own, none above).
bool plainName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." &&
         name != "..";
}

// The record's fields as a table of one record in the edit folder, with the record's picture
// beside it.
Status writeEditBank(const std::filesystem::path& bank, const bank::RecordFields& fields) {
  const std::filesystem::path folder(kEditFolder);
  platform::removeOwnFolder(folder);
  if (Status made = platform::makeFolder(folder, true); !made) return made;
  auto tableFields = bank::importedTableFields();
  tableFields[bank::kPict].length = static_cast<std::uint8_t>(std::clamp<std::size_t>(
      fields[bank::kPict].size(), tableFields[bank::kPict].length, bank::kMaxCharacterFieldLength));
  const std::vector<std::vector<std::string>> records = {
      std::vector<std::string>(fields.begin(), fields.end())};
  // The date is no matter: the table is only drawn and checked.
  const std::string table = bank::encodeDbf(tableFields, records, {2000, 1, 1});
  if (Status written = platform::writeWholeFile(folder / "QWEST.DBF", table, true); !written) {
    return written;
  }
  const std::string picture = base::cp866ToUtf8(std::string(base::dropBlanks(fields[bank::kPict])));
  if (!plainName(picture)) return {};
  auto bytes = platform::readWholeFile(bank / picture, platform::kPngFileLimitBytes);
  if (!bytes) return {};  // check says it is missing
  return platform::writeWholeFile(folder / picture, *bytes, true);
}

// The question screen of the one record of the bank in `folder`, as the trainer shows it in
// training (the menu's item at start) or in a test (the item above it), in the monitor's 4:3:
// the trainer's own run, stopped once the screen waits for the answer.
Result<platform::Frame> recordScreen(const std::filesystem::path& folder, bool testing) {
  auto script =
      platform::parseKeyScript(testing ? "key Up\nkey Enter\nshot 1\n" : "key Enter\nshot 1\n");
  if (!script) return script.error();
  platform::HeadlessPlatform headless(std::move(*script), 0, true);
  std::optional<platform::Frame> shot;
  headless.setShotHandler(
      [&](const std::string&) { shot = platform::aspectCorrected(headless.lastFrame()); });
  app::Machine machine({headless, headless, headless}, {}, folder);
  (void)app::runTrainer(machine);
  if (!shot) {
    return failure(folder.string(), tr("the trainer showed {1} of the {2} question screens", 0, 1));
  }
  return std::move(*shot);
}

}  // namespace

extern "C" {

// The messages in Russian, as the page is; new files readable, as a shell's umask leaves them
// (the page's file system starts with a mask of 0777, and the page reads what the tools write).
EMSCRIPTEN_KEEPALIVE void trenazher_workshop_start() {
  useBuiltInCatalog(kRussianMessages);
  useControlNames(kControls.data(), kControls.size());
  platform::setNewFilesMask(022);
}

// The options the messages name and the controls the page names them by: "OPTION\tCONTROL" a
// line.
EMSCRIPTEN_KEEPALIVE const char* trenazher_workshop_control_names() {
  static std::string lines;
  lines.clear();
  for (const ControlName& name : kControls) {
    lines += std::string(name.option) + '\t' + name.control + '\n';
  }
  return lines.c_str();
}

// What the last calls told, a line each; cleared by trenazher_workshop_clear.
EMSCRIPTEN_KEEPALIVE const char* trenazher_workshop_report() {
  return report().c_str();
}
EMSCRIPTEN_KEEPALIVE void trenazher_workshop_clear() {
  report().clear();
}

// The pictures that the records of the table a CSV or JSON source builds name (PICT), as
// trenazher_workshop_pictures gives them, for the page to make them beside the table before the
// import checks it; nothing for a learning platform's questions, whose import writes its own
// pictures, or for a source the import refuses (it says why). Nothing is written or told.
EMSCRIPTEN_KEEPALIVE const char* trenazher_workshop_source_pictures(
    const char* source, const char* format, const char* encoding, const char* separator,
    int keepFaults, int strict, const char* table) {
  static std::string names;
  names.clear();
  const auto choices = importChoices(format, encoding, separator, keepFaults, strict);
  const auto kind = bank::importFormatOf(text(source), choices.format);
  if (!kind || !kind->source) return names.c_str();
  const auto options = bank::importSourceOptions(choices);
  if (!options) return names.c_str();
  const bank::TableVet listNames = [](question_table::DbfReader& built) {
    names = pictureNames(built);
    return false;
  };
  // Turned down, so written nowhere: the date is no matter.
  (void)bank::importBank(text(source), *kind->source, text(table), false, {2000, 1, 1}, *options,
                         listNames);
  return names.c_str();
}

// `trenazher-bank import [--format F] [--encoding E] [--separator S] [--keep-faults] [--strict]
// SOURCE TABLE` dated `year-month-day`: the same code, its lines in the report, its exit status.
// A CSV or JSON source's bank is checked before it is written, so the pictures its records name
// (trenazher_workshop_source_pictures) are made beside the table first, as the teacher would
// make them before running import. An empty `format`, `encoding` or `separator` is the option
// left out.
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_import(const char* source, const char* format,
                                                   const char* encoding, const char* separator,
                                                   int keepFaults, int strict, const char* table,
                                                   int year, int month, int day) {
  ReportOutput out;
  return bank::runImport(text(source),
                         importChoices(format, encoding, separator, keepFaults, strict),
                         text(table), {year, month, day}, out);
}

// `trenazher-bank check TABLE`: the findings, then "QWEST.DBF: 5 records, 0 errors, 1 warning".
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_check(const char* table) {
  const auto found = bank::findTable(text(table));
  if (!found) return fail(found.error().message(), kWrongUsage);
  auto opened = question_table::DbfReader::openFile(*found);
  if (!opened) return fail(opened.error().message(), kWrongUsage);
  const auto counts = bank::checkAndCount(
      *opened, platform::folderOf(*found),
      [](const std::string& line) {
        tell(line);
        return true;
      },
      false);
  if (!counts) return fail(counts.error().message(), kWrongUsage);
  tell(counts->summary);
  return counts->errors > 0 ? kProblems : kClean;
}

// The pictures the table's records name (PICT), each once, in UTF-8, one a line.
EMSCRIPTEN_KEEPALIVE const char* trenazher_workshop_pictures(const char* table) {
  static std::string names;
  names.clear();
  auto opened = question_table::DbfReader::openFile(text(table));
  if (opened) names = pictureNames(*opened);
  return names.c_str();
}

// Every record's picture as "RECORD\tNAME" a line (UTF-8), for the page to see that each names a
// file inside the bank's folder.
EMSCRIPTEN_KEEPALIVE const char* trenazher_workshop_picture_records(const char* table) {
  static std::string lines;
  lines.clear();
  auto opened = question_table::DbfReader::openFile(text(table));
  if (!opened) return lines.c_str();
  eachPicture(*opened, [](std::uint32_t record, const std::string& name) {
    lines += std::to_string(record) + '\t' + name + '\n';
  });
  return lines.c_str();
}

// Whether a drawing of width x height may become the picture asked for: `encode` refuses one
// from its header, before anything is decoded (0 yes, 1 no, told).
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_drawing_size(const char* name, int width, int height,
                                                         int screen, int aspect, int fit) {
  const Status allowed = picture_tool::checkDrawingSize(
      width, height, text(name), picture_tool::encodeSizeCheck(encodeChoice(screen, aspect, fit)));
  return allowed ? kClean : fail(allowed.error().message(), kProblems);
}

// Whether a question drawing of width x height is larger than the space beside the variants,
// which `encode --fit` makes it fit (1 yes, 0 no).
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_beyond_variants(int width, int height) {
  return width > picture_tool::kBesideVariantsWidth || height > picture_tool::kBesideVariantsHeight
             ? 1
             : 0;
}

// `trenazher-picture encode NAME -o OUTPUT --kind question|screen [--aspect 4:3] [--fit]` with
// the pixels the browser decoded from the drawing, RGBA row by row (alpha dropped, as the tool
// drops it).
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_encode(const char* name, const std::uint8_t* rgba,
                                                   int width, int height, int screen, int aspect,
                                                   int fit, const char* output) {
  const auto choice = encodeChoice(screen, aspect, fit);
  if (int refused = trenazher_workshop_drawing_size(name, width, height, screen, aspect, fit)) {
    return refused;
  }
  picture_tool::Drawing drawing;
  drawing.width = width;
  drawing.height = height;
  drawing.pixels = pixelsOfRgba(rgba, width, height);
  return writeEncoded(text(name), drawing, choice, text(output));
}

// The same for a BMP drawing, which the tool's own reader reads (as trenazher-picture does).
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_encode_bmp(const char* name, const std::uint8_t* bytes,
                                                       int size, int screen, int aspect, int fit,
                                                       const char* output) {
  const auto choice = encodeChoice(screen, aspect, fit);
  const auto drawing = picture_tool::decodeBmp(std::span(bytes, static_cast<std::size_t>(size)),
                                               text(name), picture_tool::encodeSizeCheck(choice));
  if (!drawing) return fail(drawing.error().message(), kProblems);
  return writeEncoded(text(name), *drawing, choice, text(output));
}

// The pictures of a Moodle XML source (PNG, JPEG, GIF) are decoded by the browser: an import
// that met one not yet decoded leaves it wanted. Writes them as FOLDER/0, 1 ... and gives their
// count.
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_wanted_pngs(const char* folder) {
  const auto wanted = platform::takeWantedPngs();
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (!writeFile(text(folder) + "/" + std::to_string(i), wanted[i])) return -1;
  }
  return static_cast<int>(wanted.size());
}

// Hands over the pixels of the picture file `png` (RGBA), or the reason it could not be decoded.
EMSCRIPTEN_KEEPALIVE void trenazher_workshop_png_decoded(const char* png, const std::uint8_t* rgba,
                                                         int width, int height,
                                                         const char* reason) {
  const auto bytes = platform::readWholeFile(text(png), platform::kPngFileLimitBytes);
  if (!bytes) return;
  platform::PngImage image;
  if (rgba != nullptr && width > 0 && height > 0) {
    image.width = width;
    image.height = height;
    image.pixels = pixelsOfRgba(rgba, width, height);
  }
  platform::keepDecodedPng(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
      std::move(image), text(reason));
}

// Forgets every picture decoded and every spreadsheet part inflated: those of the source before.
EMSCRIPTEN_KEEPALIVE void trenazher_workshop_forget_pngs() {
  platform::forgetDecodedPngs();
  bank::forgetInflated();
}

// The parts of the spreadsheet `source` that the import reads of its first sheet, made wanted
// (trenazher_workshop_wanted_parts) when they are deflated and not yet inflated, for the page to
// hand them over before the import: the parts every spreadsheet of its kind has at once, and an
// .xlsx's sheet once its workbook and their relations are there to name it. Nothing is told.
EMSCRIPTEN_KEEPALIVE void trenazher_workshop_want_sheet_parts(const char* source) {
  const auto bytes = platform::readWholeFile(text(source), bank::kMaxSpreadsheetBytes);
  if (!bytes) return;
  auto zip = bank::ZipReader::open(*bytes);
  if (!zip) return;
  const auto want = [&](std::string_view name) {
    if (const bank::ZipDirectoryEntry* entry = zip->find(name)) {
      (void)zip->read(*entry, bank::kMaxSheetPartBytes);
    }
  };
  for (const std::string_view name : {"mimetype", "content.xml", "xl/workbook.xml",
                                      "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml"}) {
    want(name);
  }
  if (auto sheet = bank::xlsxSheetPartName(*bytes, std::nullopt)) want(*sheet);
}

// A spreadsheet's deflated parts (.xlsx, .ods) are inflated by the browser: an import that met
// one not yet inflated leaves it wanted. Writes them as FOLDER/part-0, part-1 ... and gives the
// most bytes each may inflate to, one a line in their order; empty for none.
EMSCRIPTEN_KEEPALIVE const char* trenazher_workshop_wanted_parts(const char* folder) {
  static std::string limits;
  limits.clear();
  const auto wanted = bank::takeWantedInflations();
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const std::string path = text(folder) + "/part-" + std::to_string(i);
    if (!platform::writeWholeFile(path, wanted[i].deflated, true)) {
      limits.clear();
      break;
    }
    limits += std::to_string(wanted[i].limit) + '\n';
  }
  return limits.c_str();
}

// What the browser made of the deflated part in the file `part` with at most `limit` bytes:
// `outcome` 0 inflated to `size` bytes at `bytes`, 1 more than `limit`, 2 damaged data, 3 data
// that ends early.
EMSCRIPTEN_KEEPALIVE void trenazher_workshop_part_inflated(const char* part, int limit, int outcome,
                                                           const std::uint8_t* bytes, int size) {
  const auto deflated = platform::readWholeFile(text(part), bank::kMaxSpreadsheetBytes);
  if (!deflated || limit < 0 || outcome < 0 || outcome > 3 || size < 0) return;
  const auto inflated = bytes == nullptr ? std::string_view()
                                         : std::string_view(reinterpret_cast<const char*>(bytes),
                                                            static_cast<std::size_t>(size));
  bank::keepInflated(*deflated, static_cast<std::size_t>(limit),
                     static_cast<bank::PageInflation>(outcome), inflated);
}

// Whether the bank in `folder` has a menu screen tren.pic the trainer finds (1) or not (0).
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_has_screen(const char* folder) {
  return bank::hasMenuScreen(text(folder)) ? 1 : 0;
}

// `trenazher-bank title TITLE FOLDER --subtitle SUBTITLE --force`, the texts named by the page's
// fields: 0, or 1 with the reason told.
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_title(const char* folder, const char* title,
                                                  const char* subtitle) {
  const Status written = bank::writeMenuScreen(text(folder), text(title), text(subtitle),
                                               {"«Название банка»", "«Подзаголовок»"}, true);
  return written ? kClean : fail(written.error().message(), kProblems);
}

// The bank's files in `folder` as the trainer finds them (the table, tren.pic, the pictures the
// records name), one a line: what the zip and the trainer's page are given.
EMSCRIPTEN_KEEPALIVE const char* trenazher_workshop_bank_files(const char* folder) {
  static std::string names;
  names.clear();
  const auto files = scorm::bankFiles(text(folder));
  if (!files) return names.c_str();
  for (const std::string& name : *files) names += name + '\n';
  return names.c_str();
}

// The bank's files in `folder` as one zip written to `out`, each dated as given (local time);
// 0, or 1 with the reason told.
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_zip(const char* folder, const char* out, int year,
                                                int month, int day, int hour, int minute,
                                                int second) {
  const std::filesystem::path bank = text(folder);
  const auto files = scorm::bankFiles(bank);
  if (!files) return fail(files.error().message(), kProblems);
  std::vector<std::string> contents;
  contents.reserve(files->size());
  for (const std::string& name : *files) {
    auto bytes = platform::readWholeFile(bank / name, platform::kPngFileLimitBytes);
    if (!bytes) return fail(bytes.error().message(), kProblems);
    contents.push_back(std::move(*bytes));
  }
  std::vector<scorm::ZipEntry> entries;
  for (std::size_t i = 0; i < files->size(); ++i) entries.push_back({(*files)[i], contents[i]});
  const auto zip = scorm::zipArchive(entries, {year, month, day, hour, minute, second});
  if (!zip) return fail(zip.error().message(), kProblems);
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(zip->data()), zip->size());
  if (!writeFile(text(out), bytes)) {
    return fail(failure(text(out), tr("cannot be written")).message(), kProblems);
  }
  return kClean;
}

// Page `page` (from 0) of the contact sheets of `trenazher-bank preview BANK -o SHEET.png`,
// without the file: kept as picture 0 (trenazher_workshop_picture_*) in place of the sheet
// before; the number of sheets, or -1 with the error in the report. The trainer shows the
// screens up to the page's last, and only the page is kept: a sheet is drawn when the teacher
// turns to it. The layout, for the page to find a screen on a sheet: "perRow perPage gap
// screenWidth screenHeight cellHeight" by trenazher_workshop_sheet_layout.
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_preview(const char* table, int page) {
  PagePicture& sheet = previewPictures()[kSheetPicture];
  sheet = {};
  const auto found = bank::findTable(text(table));
  if (!found) return fail(found.error().message(), -1);
  if (page < 0) return -1;
  PageSheet drawing;
  const auto drawn = bank::drawSheetPage(platform::folderOf(*found), *found,
                                         static_cast<std::size_t>(page), drawing);
  if (!drawn) {
    sheet = {};
    return fail(drawn.error().message(), -1);
  }
  return static_cast<int>((*drawn + bank::kScreensPerPage - 1) / bank::kScreensPerPage);
}

EMSCRIPTEN_KEEPALIVE const char* trenazher_workshop_sheet_layout() {
  static const std::string layout =
      std::to_string(bank::kScreensPerRow) + " " + std::to_string(bank::kScreensPerPage) + " " +
      std::to_string(bank::kSheetGap) + " " + std::to_string(bank::kSheetScreenWidth) + " " +
      std::to_string(bank::kSheetScreenHeight) + " " + std::to_string(bank::kSheetCellHeight);
  return layout.c_str();
}

// Record `record`'s question screen large, in the monitor's 4:3 (as `preview --pages` writes
// it), kept as picture 1 (in place of the last one shown); its index, or -1 with the error in
// the report.
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_preview_screen(const char* table, int record) {
  const auto found = bank::findTable(text(table));
  if (!found) return fail(found.error().message(), -1);
  if (record < 1) return -1;
  PagePicture large;
  const Status shown = bank::showQuestionScreens(
      platform::folderOf(*found), static_cast<std::uint32_t>(record),
      [&](std::uint32_t n, const platform::Frame& screen) {
        if (n < static_cast<std::uint32_t>(record)) return true;
        const platform::Frame corrected = platform::aspectCorrected(screen);
        large.width = corrected.width;
        large.height = corrected.height;
        appendRgba(large.rgba, corrected.pixels);
        return false;
      });
  if (!shown) return fail(shown.error().message(), -1);
  if (large.rgba.empty()) return -1;
  previewPictures()[kLargePicture] = std::move(large);
  return kLargePicture;
}

// The editor's record, as the teacher writes it (UTF-8; the variants without their numbers,
// `right` 1 to 3 or 0, the picture a file in `bank`), laid into its lines, drawn as the trainer's
// training shows it (a test's screen when `testing`) and checked as `check` checks it, in one
// call; or, when `stored` is not
// empty, the record's 15 fields as stored (UTF-8, tab-separated, as trenazher_workshop_records
// gives them) drawn and checked as they are. A line each, its fields
// after a tab:
//   line K TEXT                    the record's field K (0 QWEST1 ... 12 ANSW5), UTF-8
//   fit PART LEFT WORDS REASON     PART's words, LEFT of them not fitted (left out), or a
//                                  character the screen lacks (REASON)
//   finding PART error|warning TEXT  what check says of the record, PART the one it concerns
//   screen INDEX                   the screen as picture INDEX (trenazher_workshop_picture_*);
//                                  -1 when the trainer did not draw it, the reason after it
// PART is question, variant1 to variant3, explanation, right, picture or record.
EMSCRIPTEN_KEEPALIVE const char* trenazher_workshop_edit_record(
    const char* bank, const char* question, const char* variant1, const char* variant2,
    const char* variant3, int right, const char* explanation, const char* picture,
    const char* stored, int testing) {
  static std::string out;
  out.clear();
  workshop::RecordTexts texts;
  texts.question = text(question);
  texts.variants = {text(variant1), text(variant2), text(variant3)};
  texts.right = right;
  texts.explanation = text(explanation);
  texts.picture = text(picture);
  workshop::LaidRecord laid = workshop::layRecord(texts);
  // A record read from a table and not yet edited is shown as it is stored.
  const std::string kept = text(stored);
  for (std::size_t k = 0, at = 0; !kept.empty() && k < laid.fields.size(); ++k) {
    const std::size_t end = std::min(kept.find('\t', at), kept.size());
    auto field = base::utf8ToCp866(std::string_view(kept).substr(at, end - at));
    laid.fields[k] = field ? *field : std::string();
    at = end + 1;
  }
  if (!kept.empty()) laid.notes.clear();
  for (std::size_t k = bank::kQwest1; k <= bank::kAnsw5; ++k) {
    answerLine(out, "line", {std::to_string(k), base::cp866ToUtf8(laid.fields[k])});
  }
  for (const workshop::PartNote& note : laid.notes) {
    answerLine(out, "fit",
               {std::string(partName(note.part)), std::to_string(note.wordsLeft),
                std::to_string(note.words), note.reason});
  }
  if (Status written = writeEditBank(text(bank), laid.fields); !written) {
    answerLine(out, "screen", {"-1", written.error().message()});
    return out.c_str();
  }
  const std::filesystem::path folder(kEditFolder);
  if (auto table = question_table::DbfReader::openFile(folder / "QWEST.DBF")) {
    (void)bank::checkBank(*table, folder, [](const bank::Finding& finding) {
      if (finding.record == 0) return true;  // the table made here, and the missing tren.pic
      answerLine(out, "finding",
                 {std::string(partName(workshop::partOfFinding(finding.text))),
                  finding.severity == bank::Severity::kError ? "error" : "warning", finding.text});
      return true;
    });
  }
  const auto shown = recordScreen(folder, testing != 0);
  if (!shown) {
    answerLine(out, "screen", {"-1", shown.error().message()});
    return out.c_str();
  }
  PagePicture& screen = previewPictures()[kEditPicture];
  screen.width = shown->width;
  screen.height = shown->height;
  screen.rgba.clear();
  appendRgba(screen.rgba, shown->pixels);
  answerLine(out, "screen", {std::to_string(kEditPicture)});
  return out.c_str();
}

// The records of the table as the editor's form holds them, one a line, its fields after tabs:
// the question, the three variants, the right variant (0 none), the explanation and the picture
// (as trenazher_workshop_edit_record takes them), then the record's 15 fields as stored
// (QWEST1 ... ANSW5, PICT, RNQ; UTF-8, trailing blanks dropped). Empty when the table cannot be
// read (check says why).
EMSCRIPTEN_KEEPALIVE const char* trenazher_workshop_records(const char* table) {
  static std::string out;
  out.clear();
  auto opened = question_table::DbfReader::openFile(text(table));
  if (!opened) return out.c_str();
  std::array<const question_table::DbfField*, 15> fields{};
  for (std::size_t k = 0; k < fields.size(); ++k) {
    fields[k] = opened->findField(question_table::kSessionFields[k]);
  }
  std::string record;
  for (std::uint32_t number = 1; number <= opened->recordCount(); ++number) {
    if (!opened->readRecord(number, record)) break;
    bank::RecordFields values;
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (fields[k] != nullptr) {
        values[k] =
            std::string(base::dropTrailingBlanks(question_table::fieldBytes(record, *fields[k])));
      }
    }
    const workshop::RecordTexts texts = workshop::textsOfRecord(values);
    std::string line = texts.question;
    for (const std::string& variant : texts.variants) line += '\t' + variant;
    line += '\t' + std::to_string(texts.right) + '\t' + texts.explanation + '\t' + texts.picture;
    for (const std::string& value : values) {
      std::string shown = base::cp866ToUtf8(value);
      for (char& c : shown) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
      }
      line += '\t' + shown;
    }
    out += line + '\n';
  }
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE int trenazher_workshop_picture_width(int index) {
  return previewPictures().at(static_cast<std::size_t>(index)).width;
}
EMSCRIPTEN_KEEPALIVE int trenazher_workshop_picture_height(int index) {
  return previewPictures().at(static_cast<std::size_t>(index)).height;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* trenazher_workshop_picture_pixels(int index) {
  return previewPictures().at(static_cast<std::size_t>(index)).rgba.data();
}

}  // extern "C"
