#include "tools/picture/menu_screen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/blanks.h"
#include "base/cp866.h"
#include "base/messages.h"

namespace trenazher::picture_tool {
namespace {

using namespace base::literals;

// The menu's rectangles, as the main program fixes them. The menu frames each one two pixels
// thick on its edges (x1 - 1 .. x1, y1 - 1 .. y1, x2 - 1 .. x2, y2 - 1 .. y2) and draws no label.
struct MenuItem {
  int x1, y1, x2, y2;
  std::string_view label;
  std::string_view hint;  // a line under the item, saying what it does
};
constexpr std::array<MenuItem, 3> kMenu = {{
    {33, 9, 288, 55, "Тестирование"_cp866, "вопросы с оценкой в конце"_cp866},
    {438, 55, 634, 100, "Обучение"_cp866, "с объяснением ошибок"_cp866},
    {513, 214, 637, 258, "Выход"_cp866, ""_cp866},
}};

// The band across the middle, and where the title (at its largest) and the subtitle stand in it.
constexpr int kBandTop = 124, kBandBottom = 196;
constexpr int kTitleTop = 128, kSubtitleTop = 174;
// The trainer's 640 x 350 mode, which the canvas draws in.
constexpr int kTrainerModeIndex = 4;
constexpr int kMostTextWidth = static_cast<int>(kMostTitleCharacters) * Canvas::kGlyphWidth;

// The largest of three, two or one times the font at which the title fits the line.
int titleScale(std::size_t characters) {
  for (int scale = 3; scale > 1; --scale) {
    if (static_cast<int>(characters) * Canvas::kGlyphWidth * scale <= kMostTextWidth) return scale;
  }
  return 1;
}

// The notice box that the main program draws over the picture.
constexpr int kNoticeX1 = 398, kNoticeY1 = 301, kNoticeX2 = 544, kNoticeY2 = 341;

void menuItem(Canvas& c, const MenuItem& item) {
  // A black plate just inside the frame, so that both the white frame and the red highlight
  // stand out against it and against the blue screen; a thin cyan line inside it.
  c.fill(item.x1 - 3, item.y1 - 3, item.x2 + 2, item.y2 + 2, kBlack);
  c.frame(item.x1 + 3, item.y1 + 3, item.x2 - 4, item.y2 - 4, kCyan);
  const int cx = (item.x1 + item.x2) / 2;
  const int cy = (item.y1 + item.y2) / 2;
  c.shadowedText(cx, cy - 14, item.label, kYellow, kRed, 2);
  if (!item.hint.empty()) c.centredText(cx, item.y2 + 6, item.hint, kLightCyan);
}

// A small PC: the monitor with a question on its screen, the system unit and the keyboard.
void computer(Canvas& c, int x, int y) {
  // The monitor.
  c.fill(x, y, x + 170, y + 92, kLightGrey);
  c.frame(x, y, x + 170, y + 92, kWhite);
  c.fill(x + 8, y + 8, x + 162, y + 80, kBlack);
  c.text(x + 16, y + 12, "Вопрос 1"_cp866, kLightMagenta);
  c.text(x + 16, y + 30, "1. ..."_cp866, kWhite);
  c.text(x + 16, y + 44, "2. ..."_cp866, kWhite);
  c.text(x + 16, y + 62, "Ответ: 2"_cp866, kYellow);
  c.fill(x + 88, y + 74, x + 95, y + 75, kYellow);  // the cursor
  c.fill(x + 150, y + 84, x + 157, y + 87, kLightGreen);
  c.fill(x + 72, y + 93, x + 98, y + 100, kDarkGrey);
  c.fill(x + 50, y + 101, x + 120, y + 105, kLightGrey);
  // The system unit beside it.
  c.fill(x + 190, y + 10, x + 238, y + 105, kLightGrey);
  c.frame(x + 190, y + 10, x + 238, y + 105, kWhite);
  c.fill(x + 198, y + 22, x + 230, y + 26, kDarkGrey);
  c.fill(x + 198, y + 34, x + 230, y + 38, kDarkGrey);
  c.disc(x + 214, y + 86, 6, kDarkGrey);
  c.disc(x + 214, y + 86, 3, kLightGreen);
  // The keyboard in front: rows of keys.
  c.fill(x + 10, y + 112, x + 200, y + 134, kDarkGrey);
  for (int row = 0; row < 3; ++row) {
    for (int k = 0; k < 15; ++k) {
      const int kx = x + 15 + k * 12 + (row % 2) * 4;
      const int ky = y + 115 + row * 6;
      if (kx + 9 > x + 196) continue;
      c.fill(kx, ky, kx + 9, ky + 3, kLightGrey);
    }
  }
}

}  // namespace

void drawMenuScreen(Canvas& c, std::string_view titleCp866, std::string_view subtitleCp866) {
  const std::string_view title = titleCp866.substr(0, kMostTitleCharacters);
  const std::string_view subtitle = subtitleCp866.substr(0, kMostSubtitleCharacters);
  c.clear(kBlue);
  // A lighter band across the middle holds the title.
  c.fill(0, kBandTop, 639, kBandBottom, kBlack);
  c.fill(0, kBandTop - 2, 639, kBandTop - 1, kLightCyan);
  c.fill(0, kBandBottom + 1, 639, kBandBottom + 2, kLightCyan);
  const int scale = titleScale(title.size());
  const int height = Canvas::kGlyphHeight * scale;
  // With a subtitle, the title stands in the space above it; alone, in the band's middle.
  const int top = subtitle.empty() ? (kBandTop + kBandBottom + 1 - height) / 2
                                   : kTitleTop + (Canvas::kGlyphHeight * 3 - height) / 2;
  c.shadowedText(320, top, title, kWhite, kLightBlue, scale);
  if (!subtitle.empty()) c.centredText(320, kSubtitleTop, subtitle, kYellow);

  for (const MenuItem& item : kMenu) menuItem(c, item);

  computer(c, 40, 208);

  c.text(304, 216, "Выберите режим"_cp866, kWhite);
  c.text(304, 234, "стрелками и Enter"_cp866, kWhite);

  // The notice box stays plain: the program draws its own there.
  c.fill(kNoticeX1 - 2, kNoticeY1 - 2, kNoticeX2 + 2, kNoticeY2 + 2, kBlue);
}

Result<std::vector<std::uint8_t>> menuScreenPicture(std::string_view titleCp866,
                                                    std::string_view subtitleCp866,
                                                    const MenuTitleNames& names) {
  const std::string_view title = base::dropBlanks(titleCp866);
  const std::string_view subtitle = base::dropBlanks(subtitleCp866);
  if (title.empty()) return failure(names.title, tr("is empty: the menu screen needs a title"));
  const auto tooLong = [](const std::string& name, std::size_t length, std::size_t most) {
    return failure(name, trn("is {1} character long; the menu screen takes {2} at most",
                             "is {1} characters long; the menu screen takes {2} at most", length,
                             length, most));
  };
  if (title.size() > kMostTitleCharacters) {
    return tooLong(names.title, title.size(), kMostTitleCharacters);
  }
  if (subtitle.size() > kMostSubtitleCharacters) {
    return tooLong(names.subtitle, subtitle.size(), kMostSubtitleCharacters);
  }
  Canvas canvas;
  drawMenuScreen(canvas, title, subtitle);
  return encodeScreenPicture(canvas.indexes(), kTrainerModeIndex);
}

}  // namespace trenazher::picture_tool
