/*
 * Follows the module calls that draw or erase text and keeps a grid of CP866 characters in step
 * with them. Every change goes through put or clear, which also flag the rows they alter. A reader
 * takes the flagged row numbers with takeChanged and then fetches each row as UTF-8.
 */
#include "app/screen_text.h"

#include <algorithm>
#include <cmath>

#include "base/cp866.h"
#include "base/utf8.h"

namespace trenazher::app {
namespace {

// The character cell of 640 x 350 graphics: 8 x 14 pixels, 80 x 25 of them.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;

// False for an argument that is missing, not a number, infinite or NaN, so callers can convert
// what they get after a range check.
bool number(std::span<const graphics::Value> arguments, std::size_t i, double& out) {
  if (i >= arguments.size() || !arguments[i].isNumber()) return false;
  out = arguments[i].number();
  return std::isfinite(out);
}

}  // namespace

std::array<std::array<char, ScreenText::kColumns>, ScreenText::kRows> ScreenText::blankCells() {
  std::array<std::array<char, kColumns>, kRows> cells;
  for (auto& row : cells) row.fill(' ');
  return cells;
}

// Rows that are already blank are not flagged, so clearing an empty screen reports nothing.
void ScreenText::clear() {
  for (int r = 0; r < kRows; ++r) {
    const auto& cells = cells_[static_cast<std::size_t>(r)];
    if (std::any_of(cells.begin(), cells.end(), [](char c) { return c != ' '; })) {
      changed_[static_cast<std::size_t>(r)] = true;
    }
  }
  cells_ = blankCells();
}

// Cells off the screen are ignored, and writing the character already there does not flag the row.
void ScreenText::put(int row, int column, char cp866) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  char& cell = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  if (cell == cp866) return;
  cell = cp866;
  changed_[static_cast<std::size_t>(row)] = true;
}

void ScreenText::see(std::string_view name, std::span<const graphics::Value> arguments) {
  if (name == "GCLEAR" || name == "SETGRMODE" || name == "SETTMODE" || name == "LOADHALO") {
    clear();
  } else if (name == "GSAY") {
    double row = 0, column = 0;
    if (!number(arguments, 0, row) || !number(arguments, 1, column) || arguments.size() < 3 ||
        !arguments[2].isText() || row < 0 || row >= kRows || column >= kColumns) {
      return;
    }
    const std::string& text = arguments[2].text();
    const int r = static_cast<int>(row);
    // A negative column is let through: floor takes -1.5 to -2, and put drops the characters left
    // of column 0.
    const int first = static_cast<int>(std::floor(column));
    for (std::size_t i = 0; i < text.size() && first + static_cast<int>(i) < kColumns; ++i) {
      put(r, first + static_cast<int>(i), text[i] == '\0' ? ' ' : text[i]);
    }
  } else if (name == "GBAR") {
    // A cell goes when the bar covers its middle.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!number(arguments, 0, x1) || !number(arguments, 1, y1) || !number(arguments, 2, x2) ||
        !number(arguments, 3, y2)) {
      return;
    }
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Row r has its middle at 14r + 7. A bar from y 250 to 349 spares row 17 (245) and blanks rows
    // 18 (259) to 24 (343).
    for (int r = 0; r < kRows; ++r) {
      const double y = r * kCellHeight + kCellHeight / 2.0;
      if (y < y1 || y > y2) continue;
      for (int c = 0; c < kColumns; ++c) {
        const double x = c * kCellWidth + kCellWidth / 2.0;
        if (x >= x1 && x <= x2) put(r, c, ' ');
      }
    }
  }
}

// A row number off the screen gives an empty string, as a blank row does.
std::string ScreenText::row(int row) const {
  if (row < 0 || row >= kRows) return {};
  const auto& cells = cells_[static_cast<std::size_t>(row)];
  std::size_t end = cells.size();
  while (end > 0 && cells[end - 1] == ' ') --end;
  std::string out;
  for (std::size_t i = 0; i < end; ++i) {
    base::appendUtf8(out, base::cp866Glyph(static_cast<std::uint8_t>(cells[i])));
  }
  return out;
}

// Taking the rows resets their flags. A row cleared and then rewritten with the same text is still
// listed.
std::vector<int> ScreenText::takeChanged() {
  std::vector<int> rows;
  for (int r = 0; r < kRows; ++r) {
    if (changed_[static_cast<std::size_t>(r)]) rows.push_back(r);
  }
  changed_.fill(false);
  return rows;
}

}  // namespace trenazher::app
