#pragma once
// A preview of a whole question bank: every record's question screen as the trainer shows it,
// drawn by the trainer's own training session on the headless platform, and put together as
// contact sheets (rows of four screens in the monitor's 4:3 shape, each with its record number
// and what check says of the record) or written one PNG a record. A page holds at most
// kScreensPerPage screens and is written a row of screens at a time, so memory stays a few MB
// whatever the size of the bank.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/platform.h"

namespace trenazher::bank {

inline constexpr int kScreensPerRow = 4;
inline constexpr int kScreensPerPage = 40;
// A screen on the sheet: 640 x 350 made the monitor's 4:3, at half size.
inline constexpr int kSheetScreenWidth = 320;
inline constexpr int kSheetScreenHeight = 240;
// The sheet's layout: a gap around and between the cells; a cell is a screen with four lines of
// its label below it.
inline constexpr int kSheetGap = 8;
inline constexpr int kSheetCellHeight = kSheetScreenHeight + 4 + 4 * 14;

// Takes the 640 x 350 question screen of each record, in record order; false stops.
using ScreenReport = std::function<bool(std::uint32_t record, const platform::Frame& screen)>;

// Runs the trainer on the bank in `folder` (empty: the current one) and, in training, shows its
// `records` question screens one after another (the Down arrow goes on to the next record, and a
// session that has counted its most questions is begun again from the menu), giving each to
// `report` as it is drawn. The error when the run does not get through them.
Status showQuestionScreens(const std::filesystem::path& folder, std::uint32_t records,
                           const ScreenReport& report);

// A screen as it stands on the sheet: the monitor's 4:3, kSheetScreenWidth x kSheetScreenHeight,
// each pixel the average of the screen's pixels it covers.
platform::Frame sheetScreen(const platform::Frame& screen);

// Where contact sheets go: each page begun with its size, given a row of pixels (0xRRGGBB) at a
// time from the top, and ended.
class SheetRows {
 public:
  virtual ~SheetRows() = default;
  virtual Status beginPage(std::size_t page, std::size_t pages, int width, int height) = 0;
  virtual Status row(std::span<const std::uint32_t> pixels) = 0;
  virtual Status endPage(std::size_t page) = 0;
};

// Checks the bank in `folder` (its table `table`), shows its question screens and draws them
// as contact sheets into `rows`, kScreensPerPage screens a page; the number of records.
Result<std::uint32_t> drawSheets(const std::filesystem::path& folder,
                                 const std::filesystem::path& table, SheetRows& rows);

// drawSheets for page `page` (from 0) alone: the trainer shows the screens up to that page's
// last, and only the page's own are put together and given to `rows` (nothing when the bank has
// fewer pages); the number of records. Memory stays that of one page, whichever page it is.
Result<std::uint32_t> drawSheetPage(const std::filesystem::path& folder,
                                    const std::filesystem::path& table, std::size_t page,
                                    SheetRows& rows);

struct PreviewOptions {
  std::filesystem::path sheet;  // SHEET.png; SHEET-001.png, SHEET-002.png, ... when pages
  std::filesystem::path pages;  // not empty: one PNG a record in this folder instead
  bool replace = false;         // replace files that are there
};

// Checks the bank in `folder` (its table `table`), shows its question screens and writes the
// sheets (drawSheets) or the pages as PNG files; the files written, in order. Each is written
// through a temporary file and a rename.
Result<std::vector<std::filesystem::path>> writePreview(const std::filesystem::path& folder,
                                                        const std::filesystem::path& table,
                                                        const PreviewOptions& options);

}  // namespace trenazher::bank
