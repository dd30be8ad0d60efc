#pragma once
// The text that the program has written on its screen, kept by row as a text screen keeps it:
// each GSAY's characters at their cells, blanks over blanks, a cleared screen or a bar over the
// cells taking them away. A web page offers it to a screen reader beside the emulated picture.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/value.h"

namespace trenazher::app {

class ScreenText {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // One module call, as the name table makes it.
  void see(std::string_view name, std::span<const graphics::Value> arguments);

  // A row's text in UTF-8, trailing blanks left out.
  std::string row(int row) const;

  // The rows that changed since the last call, in order.
  std::vector<int> takeChanged();

 private:
  void clear();
  void put(int row, int column, char cp866);

  std::array<std::array<char, kColumns>, kRows> cells_ = blankCells();
  std::array<bool, kRows> changed_{};

  static std::array<std::array<char, kColumns>, kRows> blankCells();
};

}  // namespace trenazher::app
