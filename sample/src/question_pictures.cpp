#include "sample/src/question_pictures.h"

#include <array>
#include <cmath>

#include "base/cp866.h"

namespace trenazher::sample {
namespace {

using namespace base::literals;
using namespace picture_tool;  // the canvas and its colours

// A keyboard key seen from above: a dark rim, a lighter face, a lit top edge.
void key(Canvas& c, int x1, int y1, int x2, int y2) {
  c.fill(x1, y1, x2, y2, kDarkGrey);
  c.fill(x1 + 4, y1 + 3, x2 - 4, y2 - 8, kLightGrey);
  c.fill(x1 + 4, y1 + 3, x2 - 4, y1 + 4, kWhite);
  c.frame(x1, y1, x2, y2, kLightGrey);
}

// An arrow of the given thickness from (x1, y1) to a head at (x2, y2).
void arrow(Canvas& c, int x1, int y1, int x2, int y2, Color color, int thickness, int head) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / length, uy = dy / length;
  const int bx = static_cast<int>(std::lround(x2 - ux * head));
  const int by = static_cast<int>(std::lround(y2 - uy * head));
  c.line(x1, y1, bx, by, color, thickness);
  const double w = head * 0.6;
  const std::array<Point, 3> tip = {
      Point{x2, y2},
      Point{static_cast<int>(std::lround(bx - uy * w)), static_cast<int>(std::lround(by + ux * w))},
      Point{static_cast<int>(std::lround(bx + uy * w)),
            static_cast<int>(std::lround(by - ux * w))}};
  c.polygon(tip, color);
}

// A folder icon 22 x 16 with its top-left corner at (x, y).
void folderIcon(Canvas& c, int x, int y) {
  c.fill(x, y, x + 9, y + 3, kBrown);
  c.fill(x, y + 3, x + 21, y + 15, kYellow);
  c.frame(x, y + 3, x + 21, y + 15, kBrown);
}

// A document icon 16 x 20 pixels times `scale`, with a folded corner.
void fileIcon(Canvas& c, int x, int y, int scale = 1) {
  const auto at = [&](int dx, int dy) { return Point{x + dx * scale, y + dy * scale}; };
  const std::array<Point, 5> page = {at(0, 0), at(11, 0), at(16, 5), at(16, 20), at(0, 20)};
  c.polygon(page, kWhite);
  const std::array<Point, 3> fold = {at(11, 0), at(11, 5), at(16, 5)};
  c.polygon(fold, kLightGrey);
  for (int k = 0; k < 3; ++k) {
    const Point from = at(3, 9 + 3 * k), to = at(12, 9 + 3 * k);
    c.fill(from.x, from.y, to.x, to.y + scale - 1, kDarkGrey);
  }
}

void drawBackspace(Canvas& c) {
  key(c, 30, 28, 250, 112);
  c.text(56, 40, "Backspace"_cp866, kBlack, 2);
  arrow(c, 200, 85, 64, 85, kBlack, 5, 20);
  c.centredText(140, 130, "клавиша над Enter"_cp866, kLightCyan);
}

void drawCtrlC(Canvas& c) {
  key(c, 14, 40, 124, 120);
  c.text(37, 62, "Ctrl"_cp866, kBlack, 2);
  c.centredText(148, 62, "+"_cp866, kYellow, 3);
  key(c, 172, 40, 262, 120);
  c.text(187, 49, "C"_cp866, kBlack, 3);
  c.text(232, 84, "С"_cp866, kRed, 2);
  c.centredText(140, 134, "нажать вместе"_cp866, kLightCyan);
}

void drawArrows(Canvas& c) {
  const int w = 62, h = 50, gap = 8;
  const int cx = 140, top = 16;
  struct Key {
    int x, y;
    Point from, to;
  };
  const std::array<Key, 4> keys = {{
      {cx - w / 2, top, {0, 14}, {0, -14}},
      {cx - w / 2 - gap - w, top + h + gap, {14, 0}, {-14, 0}},
      {cx - w / 2, top + h + gap, {0, -14}, {0, 14}},
      {cx + w / 2 + gap, top + h + gap, {-14, 0}, {14, 0}},
  }};
  for (const Key& k : keys) {
    key(c, k.x, k.y, k.x + w - 1, k.y + h - 1);
    const int mx = k.x + w / 2 - 1, my = k.y + (h - 8) / 2 + 1;
    arrow(c, mx + k.from.x, my + k.from.y, mx + k.to.x, my + k.to.y, kBlack, 4, 12);
  }
}

void drawFolders(Canvas& c) {
  // One line of the tree: its depth, icon and label.
  enum class Icon { kDisk, kFolder, kFile };
  struct Entry {
    int depth;
    Icon icon;
    std::string_view label;
  };
  const std::array<Entry, 6> entries = {{
      {0, Icon::kDisk, "Диск C:"_cp866},
      {1, Icon::kFolder, "Учеба"_cp866},
      {2, Icon::kFolder, "Информатика"_cp866},
      {3, Icon::kFile, "доклад.txt"_cp866},
      {1, Icon::kFolder, "Фото"_cp866},
      {2, Icon::kFile, "море.jpg"_cp866},
  }};
  const int left = 14, indent = 30, step = 26, top = 8;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const int x = left + e.depth * indent;
    const int y = top + static_cast<int>(i) * step;
    if (e.depth > 0) {
      // The branch from the parent's line down to this one.
      int parent = static_cast<int>(i) - 1;
      while (entries[static_cast<std::size_t>(parent)].depth >= e.depth) --parent;
      const int px = left + (e.depth - 1) * indent + 10;
      c.line(px, top + parent * step + 20, px, y + 10, kLightGrey);
      c.line(px, y + 10, x - 3, y + 10, kLightGrey);
    }
    switch (e.icon) {
      case Icon::kDisk:
        c.fill(x, y + 3, x + 21, y + 17, kLightGrey);
        c.fill(x + 3, y + 12, x + 18, y + 14, kDarkGrey);
        c.fill(x + 16, y + 6, x + 18, y + 8, kLightGreen);
        break;
      case Icon::kFolder:
        folderIcon(c, x, y + 2);
        break;
      case Icon::kFile:
        fileIcon(c, x + 3, y);
        break;
    }
    c.text(x + 28, y + 3, e.label, e.icon == Icon::kFile ? kWhite : kYellow);
  }
}

void drawRecycleBin(Canvas& c) {
  // A document on the left, an arrow, and the bin on the right.
  fileIcon(c, 14, 36, 2);
  c.centredText(30, 86, "отчет"_cp866, kWhite);
  arrow(c, 62, 56, 140, 56, kYellow, 4, 16);
  const int cx = 206;
  // The lid and its handle.
  c.fill(cx - 14, 12, cx + 14, 17, kLightGrey);
  c.fill(cx - 44, 18, cx + 44, 27, kLightGrey);
  c.fill(cx - 44, 26, cx + 44, 27, kDarkGrey);
  // The can narrows toward its foot; three ribs run down it.
  const std::array<Point, 4> can = {Point{cx - 40, 31}, Point{cx + 41, 31}, Point{cx + 31, 126},
                                    Point{cx - 30, 126}};
  c.polygon(can, kLightGrey);
  for (int k = -1; k <= 1; ++k) c.line(cx + k * 20, 40, cx + k * 15, 116, kDarkGrey, 4);
  c.centredText(cx, 136, "Корзина"_cp866, kLightCyan);
}

void drawMouse(Canvas& c) {
  const int cx = 140, top = 30, bottom = 156, halfWidth = 46;
  const int buttonsEnd = top + 58;
  // The cable leaves from the front of the mouse.
  c.line(cx, top, cx, 14, kLightGrey, 3);
  c.line(cx, 14, cx + 40, 4, kLightGrey, 3);
  // The body: a rectangle with round corners, fuller at the back.
  const auto body = [&](int x, int y) {
    const int dx = std::abs(x - cx);
    if (dx > halfWidth) return false;
    const int frontRadius = 40, backRadius = 30;
    if (y < top + frontRadius && dx > halfWidth - frontRadius) {
      const int ex = dx - (halfWidth - frontRadius), ey = top + frontRadius - y;
      return ex * ex + ey * ey <= frontRadius * frontRadius;
    }
    if (y > bottom - backRadius && dx > halfWidth - backRadius) {
      const int ex = dx - (halfWidth - backRadius), ey = y - (bottom - backRadius);
      return ex * ex + ey * ey <= backRadius * backRadius;
    }
    return y >= top && y <= bottom;
  };
  c.fillWhere(cx - halfWidth, top, cx + halfWidth, bottom, kWhite, body);
  c.fillWhere(
      cx - halfWidth + 2, top + 2, cx + halfWidth - 2, bottom - 2, kLightGrey, [&](int x, int y) {
        return body(x, y) && body(x - 2, y) && body(x + 2, y) && body(x, y - 2) && body(x, y + 2);
      });
  // The right button lit, the two buttons parted by a groove, the wheel between them.
  c.fillWhere(cx + 2, top, cx + halfWidth, buttonsEnd, kLightRed,
              [&](int x, int y) { return body(x, y) && body(x + 2, y) && body(x, y - 2); });
  c.line(cx - halfWidth + 4, buttonsEnd, cx + halfWidth - 4, buttonsEnd, kDarkGrey, 2);
  c.line(cx, top, cx, buttonsEnd, kDarkGrey, 2);
  c.fill(cx - 5, top + 14, cx + 5, top + 40, kDarkGrey);
  c.fill(cx - 3, top + 18, cx + 3, top + 36, kBlack);
  arrow(c, 250, 96, cx + 40, 64, kYellow, 3, 14);
}

void drawHighVoltage(Canvas& c) {
  const int cx = 140;
  const std::array<Point, 3> rim = {Point{cx, 4}, Point{cx + 94, 160}, Point{cx - 94, 160}};
  c.polygon(rim, kWhite);
  const std::array<Point, 3> band = {Point{cx, 8}, Point{cx + 90, 157}, Point{cx - 90, 157}};
  c.polygon(band, kBlack);
  const std::array<Point, 3> field = {Point{cx, 24}, Point{cx + 74, 148}, Point{cx - 74, 148}};
  c.polygon(field, kYellow);
  // The lightning arrow: two strokes down to the left, a step between them, the head below.
  const std::array<Point, 11> bolt = {Point{cx + 8, 46},   Point{cx + 22, 46},  Point{cx + 6, 86},
                                      Point{cx + 18, 86},  Point{cx + 2, 118},  Point{cx + 8, 121},
                                      Point{cx - 11, 140}, Point{cx - 10, 113}, Point{cx - 5, 115},
                                      Point{cx + 6, 96},   Point{cx - 6, 96}};
  c.polygon(bolt, kBlack);
}

void drawPower(Canvas& c) {
  const int cx = 140, cy = 80;
  // A round button with the power symbol on it.
  c.disc(cx, cy, 76, kLightGrey);
  c.disc(cx, cy, 72, kDarkGrey);
  c.disc(cx, cy, 66, kBlack);
  c.ring(cx, cy, 44, 34, kLightCyan);
  // The gap at the top of the ring, and the stroke that stands in it.
  c.polygon(std::array<Point, 3>{Point{cx, cy}, Point{cx - 36, cy - 48}, Point{cx + 36, cy - 48}},
            kBlack);
  c.fill(cx - 5, cy - 52, cx + 5, cy - 4, kLightCyan);
}

void drawScreenDistance(Canvas& c) {
  // The desk and the monitor on it.
  c.fill(120, 112, 276, 117, kBrown);
  c.fill(130, 118, 135, 166, kBrown);
  c.fill(262, 118, 267, 166, kBrown);
  c.fill(244, 104, 268, 111, kLightGrey);  // the foot
  c.fill(253, 72, 259, 104, kLightGrey);   // the stand
  c.fill(240, 30, 250, 88, kLightGrey);    // the screen, seen edge on
  c.fill(238, 30, 239, 88, kLightCyan);    // its lit face
  // The chair.
  c.fill(20, 112, 74, 117, kDarkGrey);
  c.fill(18, 58, 24, 117, kDarkGrey);
  c.fill(44, 118, 49, 166, kDarkGrey);
  c.fill(30, 160, 64, 164, kDarkGrey);
  // The learner, sitting upright.
  const Color skin = kLightGrey, clothes = kLightBlue;
  c.disc(52, 34, 13, skin);
  c.line(47, 50, 42, 106, clothes, 14);   // the back
  c.line(42, 106, 96, 106, clothes, 12);  // the thigh
  c.line(96, 106, 98, 158, clothes, 10);  // the shin
  c.fill(92, 156, 114, 163, kDarkGrey);   // the shoe
  c.line(52, 62, 84, 86, clothes, 8);     // the upper arm
  c.line(84, 86, 128, 100, clothes, 7);   // the forearm, hands on the keys
  c.fill(124, 104, 166, 111, kWhite);     // the keyboard
  // From the eye to the screen, with the distance to find.
  c.fill(58, 30, 60, 32, kBlack);
  for (int x = 66; x < 228; x += 10) c.line(x, 31, x + 5, 31, kYellow);
  arrow(c, 120, 31, 66, 31, kYellow, 2, 9);
  arrow(c, 170, 31, 234, 31, kYellow, 2, 9);
  c.fill(122, 22, 168, 40, kBlack);
  c.centredText(146, 24, "? см"_cp866, kYellow);
}

constexpr std::array<QuestionPicture, 9> kPictures = {{
    {"bksp", 280, 160, drawBackspace},
    {"ctrlc", 280, 160, drawCtrlC},
    {"arrows", 280, 144, drawArrows},
    {"folders", 280, 168, drawFolders},
    {"trash", 280, 160, drawRecycleBin},
    {"mouse", 280, 160, drawMouse},
    {"volt", 280, 168, drawHighVoltage},
    {"power", 280, 160, drawPower},
    {"distance", 280, 168, drawScreenDistance},
}};

}  // namespace

std::span<const QuestionPicture> questionPictures() {
  return kPictures;
}

}  // namespace trenazher::sample
