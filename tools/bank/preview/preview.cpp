/*
 * Runs the trainer on a question bank from a key script, catches each question screen as it is
 * shot, shrinks it and lays it out on contact sheets. The bank is checked first, because the
 * findings go under the screens as they are drawn. Screens then arrive in record order and fill
 * one band, a single row of cells, which goes to the SheetRows row by row before the next is
 * begun. A failure of the SheetRows cannot travel through the screen callback, so it is kept aside
 * and looked at once the run is over.
 */
#include "tools/bank/preview/preview.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/machine.h"
#include "app/program.h"
#include "app/session.h"
#include "base/cp866.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "graphics/raster/font.h"
#include "platform/file/name_resolver.h"
#include "platform/headless/headless_platform.h"
#include "platform/presentation.h"
#include "question_table/dbf_reader.h"
#include "tools/bank/check/bank_check.h"

namespace trenazher::bank {
namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kGap = kSheetGap;
// The record's number, two findings and the count of the rest.
constexpr int kLabelLines = 4;
constexpr int kLineHeight = 14;
// The font is 8 pixels wide, so a cell holds 320 / 8 = 40 characters.
constexpr int kLabelColumns = kSheetScreenWidth / 8;
constexpr int kCellHeight = kSheetCellHeight;
// The header writes the label's size in plain numbers; this stops the build when one side changes
// without the other. Both give 240 + 4 + 4 * 14 = 300.
static_assert(kCellHeight == kSheetScreenHeight + 4 + kLabelLines * kLineHeight);
// 8 + 4 * (320 + 8) = 1320 pixels: a gap on the left, then one after each screen.
constexpr int kSheetWidth = kGap + kScreensPerRow * (kSheetScreenWidth + kGap);
constexpr std::uint32_t kBackground = 0x202020;
constexpr std::uint32_t kNumberColour = 0xFFFFFF;
constexpr std::uint32_t kErrorColour = 0xFF5555;
constexpr std::uint32_t kWarningColour = 0xFFFF55;

// What check says of one record, as the sheet shows it under its screen.
struct RecordNotes {
  std::vector<Finding> shown;  // the first kLabelLines - 2
  // Findings past those in `shown`, told only as a count.
  std::size_t more = 0;
};

// UTF-8 text as CP866 bytes for the font; a character CP866 lacks shows as '?'.
std::string shownText(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto character = base::decodeUtf8(utf8, at);
    if (!character) {
      // Only one byte is skipped, so decoding takes up again at the next one and each undecodable
      // byte gives its own '?'.
      out += '?';
      ++at;
      continue;
    }
    at += character->length;
    const auto code = base::cp866Code(character->value);
    // Control codes below 32 become '?' too. Each character gives exactly one byte, which is what
    // lets fitted count columns by size().
    out += code && *code >= 32 ? static_cast<char>(*code) : '?';
  }
  return out;
}

// At most `columns` characters, "..." at the end of a text cut.
std::string fitted(std::string text, std::size_t columns) {
  // Expects one byte a character, so it comes after shownText, and `columns` of at least 3. With
  // 40 columns, a text of 50 keeps 37 characters and the dots.
  if (text.size() <= columns) return text;
  text.resize(columns - 3);
  return text + "...";
}

// Writes CP866 text in the 8 x 14 font into `pixels` (`width` wide) at x, y.
void drawText(std::vector<std::uint32_t>& pixels, int width, int x, int y, std::string_view text,
              std::uint32_t colour) {
  // Only the set bits of a glyph are painted, so the background shows between them. Text is
  // clipped at the right and bottom edges of the whole buffer, not of a cell: a long text has to
  // be cut by fitted first or it runs into the next screen. x and y must not be negative.
  const graphics::raster::Font& font = graphics::raster::font8x14();
  const int height = static_cast<int>(pixels.size()) / width;
  for (const char c : text) {
    // The cast matters where char is signed: the Cyrillic letters of CP866 lie above 127 and would
    // give a negative index.
    const auto glyph = font.glyph(static_cast<std::uint8_t>(c));
    for (int row = 0; row < font.height && y + row < height; ++row) {
      for (int bit = 0; bit < 8 && x + bit < width; ++bit) {
        if ((glyph[static_cast<std::size_t>(row)] & (0x80 >> bit)) != 0) {
          pixels[static_cast<std::size_t>(y + row) * width + x + bit] = colour;
        }
      }
    }
    x += 8;
  }
}

}  // namespace

Status showQuestionScreens(const std::filesystem::path& folder, std::uint32_t records,
                           const ScreenReport& report) {
  // The trainer finds each picture with the folder listed once for the whole run.
  const platform::FolderListingScope listed;
  // From the menu, Enter begins training; each screen is shot and left with the Down arrow.
  std::string script = "key Enter\n";
  // A session ends by itself after kMaxQuestions records, so Enter begins another, but only when
  // records are left. For three records, with a larger kMaxQuestions, the keys are Enter, then a
  // shot and Down three times, then Esc, End, Enter.
  for (std::uint32_t n = 1; n <= records; ++n) {
    script += "shot " + std::to_string(n) + "\nkey Down\n";
    if (n % app::kMaxQuestions == 0 && n < records) script += "key Enter\n";
  }
  // The last session is still open unless it ended on exactly its most questions; Esc would
  // otherwise reach the menu itself.
  if (records % app::kMaxQuestions != 0) script += "key Esc\n";
  script += "key End\nkey Enter\n";  // the menu's last item: leave
  auto parsed = platform::parseKeyScript(script);
  if (!parsed) return parsed.error();
  platform::HeadlessPlatform headless(std::move(*parsed), 0, true);
  std::uint32_t shown = 0;
  bool going = true;
  // A report that returns false does not end the trainer: the rest of the script still runs and
  // its shots are passed over here.
  headless.setShotHandler([&](const std::string& name) {
    if (!going) return;
    shown = static_cast<std::uint32_t>(std::stoul(name));
    going = report(shown, headless.lastFrame());
  });
  app::Machine machine({headless, headless, headless}, {}, folder);
  const int status = app::runTrainer(machine);
  // A run stopped by the report counts as a success, so a caller that returns false must remember
  // its own reason.
  if (going && (status != 0 || shown != records)) {
    return failure(folder.empty() ? std::string(".") : folder.string(),
                   tr("the trainer showed {1} of the {2} question screens", shown, records));
  }
  return {};
}

platform::Frame sheetScreen(const platform::Frame& screen) {
  // The source is read by the fixed 640 x 350 size, with screen.width only as the row's stride, so
  // a smaller frame must not be given.
  platform::Frame out;
  out.width = kSheetScreenWidth;
  out.height = kSheetScreenHeight;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  // Each pixel the average of the source area it covers, weighted by how much it covers.
  const double sx = double{kScreenWidth} / out.width;
  // 350 / 240 is about 1.458, so a sheet row takes parts of two or three source rows, while across
  // it is an even 2 columns.
  const double sy = double{kScreenHeight} / out.height;
  for (int y = 0; y < out.height; ++y) {
    const double top = y * sy;
    const double bottom = top + sy;
    for (int x = 0; x < out.width; ++x) {
      const double left = x * sx;
      const double right = left + sx;
      double sum[3] = {0, 0, 0};
      double area = 0;
      // Adding 0.999 before the cut rounds up. For y = 1 the span is 1.458 to 2.917: row 1 counts
      // with 0.542 and row 2 with 0.917.
      for (int row = static_cast<int>(top);
           row < std::min(kScreenHeight, static_cast<int>(bottom + 0.999)); ++row) {
        const double h = std::min<double>(bottom, row + 1) - std::max<double>(top, row);
        if (h <= 0) continue;
        for (int column = static_cast<int>(left);
             column < std::min(kScreenWidth, static_cast<int>(right + 0.999)); ++column) {
          const double w = std::min<double>(right, column + 1) - std::max<double>(left, column);
          if (w <= 0) continue;
          const std::uint32_t p =
              screen.pixels[static_cast<std::size_t>(row) * screen.width + column];
          sum[0] += w * h * ((p >> 16) & 0xFF);
          sum[1] += w * h * ((p >> 8) & 0xFF);
          sum[2] += w * h * (p & 0xFF);
          area += w * h;
        }
      }
      // Dividing by the area really summed keeps the weights adding up to one; 0.5 rounds to the
      // nearest value.
      const auto channel = [&](int i) {
        return static_cast<std::uint32_t>(std::clamp(sum[i] / area + 0.5, 0.0, 255.0));
      };
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          (channel(0) << 16) | (channel(1) << 8) | channel(2);
    }
  }
  return out;
}

namespace {

// drawSheets, or drawSheetPage when `only` is given.
Result<std::uint32_t> drawSheetsOf(const std::filesystem::path& folder,
                                   const std::filesystem::path& table,
                                   std::optional<std::size_t> only, SheetRows& rows) {
  auto opened = question_table::DbfReader::openFile(table);
  if (!opened) return opened.error();
  question_table::DbfReader& reader = *opened;
  const std::uint32_t records = reader.recordCount();
  if (records == 0) return failure(table.string(), tr("the table has no records"));

  // What check says of each record, the first few for its label.
  std::vector<RecordNotes> notes(records + 1);
  const CheckSummary checked = checkBank(
      reader, folder.empty() ? std::filesystem::path(".") : folder, [&](const Finding& finding) {
        // A finding that belongs to no shown record has no screen to stand under; the check goes
        // on without it.
        if (finding.record == 0 || finding.record > records) return true;
        RecordNotes& record = notes[finding.record];
        // Five findings give two lines of text and "and 3 more".
        if (record.shown.size() < kLabelLines - 2) {
          record.shown.push_back(finding);
        } else {
          ++record.more;
        }
        return true;
      });
  if (!checked.read) return checked.read.error();

  Status failed;
  // The false returned here stops the screen reports, and `failed` carries the reason out.
  const auto fail = [&](Status status) {
    failed = std::move(status);
    return false;
  };
  // Rounded up: 85 records make (85 + 39) / 40 = 3 pages.
  const std::size_t pages = (records + kScreensPerPage - 1) / kScreensPerPage;
  // A page past the end is no error: nothing is drawn, and the caller learns the bank's size.
  if (only && *only >= pages) return records;
  // The trainer shows the screens up to the last one drawn; those before the page are left.
  const std::uint32_t lastShown =
      only ? std::min<std::uint32_t>(records,
                                     static_cast<std::uint32_t>((*only + 1) * kScreensPerPage))
           : records;
  // Record 40 is the last of page 0 and record 41 the first of page 1, hence n - 1.
  const auto onThePage = [&](std::uint32_t n) {
    return !only || (n - 1) / kScreensPerPage == *only;
  };
  bool pageOpen = false;
  // One row of cells with the gap below it, 1320 x 308 pixels, used again for each row.
  std::vector<std::uint32_t> band(static_cast<std::size_t>(kSheetWidth) * (kCellHeight + kGap));
  std::uint32_t inBand = 0;
  // Gives the band of screens drawn so far, and ends the page when it is full or the last.
  const auto flushBand = [&](std::uint32_t last) -> bool {
    // `last` is the number of the record drawn last, and it alone tells the page.
    const std::size_t onPage = (last - 1) / kScreensPerPage;
    if (!pageOpen) {
      // The height has to be known before the first row is given. On the last page of 85 records,
      // first is 81, count 5 and bands 2, so the page is 8 + 2 * 308 = 624 pixels high.
      const std::uint32_t first = static_cast<std::uint32_t>(onPage * kScreensPerPage) + 1;
      const std::uint32_t count = std::min<std::uint32_t>(kScreensPerPage, records - first + 1);
      const int bands = static_cast<int>((count + kScreensPerRow - 1) / kScreensPerRow);
      if (Status begun =
              rows.beginPage(onPage, pages, kSheetWidth, kGap + bands * (kCellHeight + kGap));
          !begun) {
        return fail(begun);
      }
      pageOpen = true;
      std::vector<std::uint32_t> top(kSheetWidth, kBackground);
      for (int y = 0; y < kGap; ++y) {
        if (Status done = rows.row(top); !done) return fail(done);
      }
    }
    for (int y = 0; y < kCellHeight + kGap; ++y) {
      const auto row =
          std::span(band).subspan(static_cast<std::size_t>(y) * kSheetWidth, kSheetWidth);
      if (Status done = rows.row(row); !done) return fail(done);
    }
    // Without this a last row that is not full would repeat screens and labels of the row above.
    std::fill(band.begin(), band.end(), kBackground);
    inBand = 0;
    if (last % kScreensPerPage == 0 || last == records) {
      if (Status done = rows.endPage(onPage); !done) return fail(done);
      pageOpen = false;
    }
    return true;
  };
  std::fill(band.begin(), band.end(), kBackground);
  const Status shown =
      showQuestionScreens(folder, lastShown, [&](std::uint32_t n, const platform::Frame& screen) {
        if (!onThePage(n)) return true;
        const platform::Frame small = sheetScreen(screen);
        // The third screen of a row has inBand 2 and begins at 8 + 2 * 328 = 664.
        const int left = kGap + static_cast<int>(inBand) * (kSheetScreenWidth + kGap);
        for (int y = 0; y < small.height; ++y) {
          std::copy_n(small.pixels.begin() + static_cast<long>(y) * small.width, small.width,
                      band.begin() + static_cast<long>(y) * kSheetWidth + left);
        }
        // Label lines begin at 244, 258, 272 and 286; the last ends at 300, the cell's height.
        int y = kSheetScreenHeight + 4;
        drawText(band, kSheetWidth, left, y, shownText(tr("record {1}", n)), kNumberColour);
        const RecordNotes& record = notes[n];
        for (const Finding& finding : record.shown) {
          y += kLineHeight;
          const bool error = finding.severity == Severity::kError;
          const std::string text = error ? finding.text : tr("warning: {1}", finding.text);
          drawText(band, kSheetWidth, left, y, fitted(shownText(text), kLabelColumns),
                   error ? kErrorColour : kWarningColour);
        }
        if (record.more > 0) {
          y += kLineHeight;
          drawText(band, kSheetWidth, left, y,
                   fitted(shownText(tr("and {1} more", record.more)), kLabelColumns),
                   kNumberColour);
        }
        ++inBand;
        // The last record gives out its row even when it is not full.
        if (inBand == kScreensPerRow || n % kScreensPerPage == 0 || n == records)
          return flushBand(n);
        return true;
      });
  // Looked at before `shown`, which is a success when the SheetRows failed and stopped the
  // reports.
  if (!failed) return failed.error();
  if (!shown) return shown.error();
  return records;
}

}  // namespace

Result<std::uint32_t> drawSheets(const std::filesystem::path& folder,
                                 const std::filesystem::path& table, SheetRows& rows) {
  return drawSheetsOf(folder, table, std::nullopt, rows);
}

Result<std::uint32_t> drawSheetPage(const std::filesystem::path& folder,
                                    const std::filesystem::path& table, std::size_t page,
                                    SheetRows& rows) {
  return drawSheetsOf(folder, table, page, rows);
}

}  // namespace trenazher::bank
