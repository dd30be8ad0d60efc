/*
 * Emulates a PC display adapter in memory. rasterSetMode picks the configuration, and that decides
 * which memory the other calls use: character cells in text modes, four bit planes in planar
 * modes, or one screen memory with even and odd lines apart. Drawing goes through the current
 * colours, the pen and the text position, which a mode set resets, so the mode comes first. The
 * public calls that alter the memories or the palette report it through changed(), while pixel,
 * textCell, shownPalette and memoryDump read the picture back. The port and BIOS calls answer an
 * adapter probe from the preset.
 */
#include "graphics/raster/emulated_adapter.h"

#include <algorithm>
#include <cstring>

#include "graphics/raster/font.h"

namespace trenazher::graphics::raster {

EmulatedAdapter::EmulatedAdapter(AdapterPreset preset) : preset_(preset) {
  palette_ = kStandardColors;
  // The adapter starts in text mode 3, which the mode table must therefore hold.
  config_ = *findVideoMode(3);
  cells_.fill(TextCell{});
}

bool EmulatedAdapter::rasterSetMode(std::int16_t mode) {
  const VideoConfig* config = findVideoMode(mode);
  if (config == nullptr) return false;
  const bool graphics = config->graphics;
  // The preset limits only graphics modes above 6: with a highest mode of 14, a graphics mode 16
  // is refused, while text modes and modes up to 6 pass. A refusal leaves the current mode and
  // picture untouched.
  if (graphics && mode > 6 && mode > preset_.highestMode) return false;
  // The configuration goes in before the colours, because highestIndex() reads it.
  config_ = *config;
  for (auto& p : planes_) p.fill(0);
  screen_.fill(0);
  cells_.fill(TextCell{});
  palette_ = kStandardColors;
  background_ = 0;
  cgaPalette_ = 1;
  drawColor_ = highestIndex();
  textColor_ = graphics ? highestIndex() : 7;
  textRow_ = 0;
  textColumn_ = 0;
  penX_ = 0;
  penY_ = 0;
  writeMask_ = 0x0F;
  changed();
  return true;
}

std::int16_t EmulatedAdapter::highestIndex() const {
  // The colour count less one: 15 for 16 colours, 3 for 4, 1 for 2. Text modes use 15.
  return config_.graphics ? static_cast<std::int16_t>(config_.colors - 1) : std::int16_t{15};
}

void EmulatedAdapter::rasterSetBackground(ColorValue color) {
  if (!config_.graphics) return;
  // Keeps six bits in each of the three colour bytes.
  color &= 0x3F3F3F;
  // Planar modes show the background as palette entry 0; the others keep it apart, and
  // shownPalette puts it in place 0.
  if (planar()) {
    palette_[0] = color;
  } else {
    background_ = color;
  }
  changed();
}

void EmulatedAdapter::rasterClear() {
  if (!config_.graphics) return;
  if (planar()) {
    // Only the bytes of the visible lines are cleared. Colours, pen and text position stay.
    const auto bytes = static_cast<std::size_t>(bytesPerLine()) * config_.height;
    for (auto& p : planes_) std::memset(p.data(), 0, bytes);
  } else {
    // Even lines start at 0 and odd lines at kOddLinesOffset, half of them in each: 200 lines of
    // 80 bytes make 8000 bytes per half.
    const auto half = static_cast<std::size_t>(bytesPerLine()) * (config_.height / 2u);
    std::memset(screen_.data(), 0, half);
    std::memset(screen_.data() + kOddLinesOffset, 0, half);
  }
  changed();
}

void EmulatedAdapter::rasterSetColor(std::int16_t index) {
  // An index out of range is moved to the nearest end, not refused: with 16 colours, 20 becomes 15
  // and -3 becomes 0.
  drawColor_ = std::clamp<std::int16_t>(index, 0, highestIndex());
}

void EmulatedAdapter::rasterSetTextColor(std::int16_t index) {
  textColor_ = std::clamp<std::int16_t>(index, 0, highestIndex());
}

std::size_t EmulatedAdapter::screenOffset(int x, int y) const {
  // The lowest bit of y chooses the half, the rest the line in it: x = 10, y = 5 with 4 pixels per
  // byte and 80 bytes per line gives kOddLinesOffset + 160 + 2.
  return static_cast<std::size_t>((y & 1) * kOddLinesOffset + (y >> 1) * bytesPerLine() +
                                  x / pixelsPerByte(config_));
}

void EmulatedAdapter::setPixel(int x, int y, std::uint8_t color) {
  // Lines and outlines may run off the screen; this test drops those pixels and keeps the offsets
  // below inside the picture.
  if (x < 0 || y < 0 || x >= config_.width || y >= config_.height) return;
  if (planar()) {
    const std::size_t offset = static_cast<std::size_t>(y * bytesPerLine() + x / 8);
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    for (int k = 0; k < 4; ++k) {
      auto& byte = planes_[k][offset];
      // Bit k of the colour goes to plane k: colour 5 sets the pixel's bit in planes 0 and 2 and
      // clears it in 1 and 3.
      byte = static_cast<std::uint8_t>((color >> k) & 1 ? byte | mask : byte & ~mask);
    }
  } else if (config_.colors == 4) {
    auto& byte = screen_[screenOffset(x, y)];
    // The leftmost of the four pixels has the highest two bits: x = 1 gives a shift of 4.
    const int shift = (3 - (x & 3)) * 2;
    byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | ((color & 3) << shift));
  } else {
    auto& byte = screen_[screenOffset(x, y)];
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    byte = static_cast<std::uint8_t>(color & 1 ? byte | mask : byte & ~mask);
  }
}

void EmulatedAdapter::fillSpan(int y, int x1, int x2, std::uint8_t color) {
  if (y < 0 || y >= config_.height) return;
  // Both ends belong to the span. After clipping, a span wholly off the screen has x1 > x2 and
  // draws nothing.
  x1 = std::max(x1, 0);
  x2 = std::min(x2, config_.width - 1);
  if (x1 > x2) return;
  if (!planar()) {
    for (int x = x1; x <= x2; ++x) setPixel(x, y, color);
    return;
  }
  const int line = y * bytesPerLine();
  for (int byteX = x1 / 8; byteX <= x2 / 8; ++byteX) {
    const int from = std::max(x1, byteX * 8) - byteX * 8;
    const int to = std::min(x2, byteX * 8 + 7) - byteX * 8;
    // The mask covers the span's part of this byte: for x from 3 to 12 it is 0x1F in byte 0 and
    // 0xF8 in byte 1, so the neighbouring pixels keep their colour.
    const auto mask = static_cast<std::uint8_t>((0xFF >> from) & (0xFF << (7 - to)));
    for (int k = 0; k < 4; ++k) {
      auto& byte = planes_[k][static_cast<std::size_t>(line + byteX)];
      byte = static_cast<std::uint8_t>((color >> k) & 1 ? byte | mask : byte & ~mask);
    }
  }
}

void EmulatedAdapter::rasterRectangle(FillStyle style, std::int16_t x1, std::int16_t y1,
                                      std::int16_t x2, std::int16_t y2) {
  if (!config_.graphics) return;
  // The corners may come in either order, and both belong to the rectangle.
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  const auto color = static_cast<std::uint8_t>(drawColor_);
  if (style == FillStyle::kFilled) {
    for (int y = std::max(top, 0); y <= std::min(bottom, config_.height - 1); ++y) {
      fillSpan(y, left, right, color);
    }
  } else {
    fillSpan(top, left, right, color);
    fillSpan(bottom, left, right, color);
    // The top and bottom lines are already drawn, so the sides run only between them. An edge off
    // the screen is left out, not moved to the border.
    for (int y = std::max(top + 1, 0); y <= std::min(bottom - 1, config_.height - 1); ++y) {
      setPixel(left, y, color);
      setPixel(right, y, color);
    }
  }
  changed();
}

void EmulatedAdapter::rasterMoveTo(std::int16_t x, std::int16_t y) {
  penX_ = x;
  penY_ = y;
}

void EmulatedAdapter::rasterLineTo(std::int16_t x, std::int16_t y) {
  if (config_.graphics) {
    // Bresenham, both ends included.
    int x0 = penX_, y0 = penY_;
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    // dy is held negative, so one error value weighs both directions. From (0,0) to (3,1) it
    // starts at 2, and the pixels are (0,0), (1,0), (2,1) and (3,1).
    int error = dx + dy;
    const auto color = static_cast<std::uint8_t>(drawColor_);
    for (;;) {
      setPixel(x0, y0, color);
      if (x0 == x && y0 == y) break;
      // Taken once, so that both tests judge the same error even when the first has changed it.
      const int twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x0 += sx;
      }
      if (twice <= dx) {
        error += dx;
        y0 += sy;
      }
    }
    changed();
  }
  // The pen moves in text modes too, where nothing is drawn.
  penX_ = x;
  penY_ = y;
}

void EmulatedAdapter::rasterSetTextPosition(std::int16_t row, std::int16_t column) {
  // Positions count from 1 outside and from 0 inside; a row past the last becomes the last.
  textRow_ = std::clamp<int>(row, 1, config_.textRows) - 1;
  textColumn_ = std::clamp<int>(column, 1, config_.textColumns) - 1;
}

void EmulatedAdapter::scrollUp() {
  if (!config_.graphics) {
    const int columns = config_.textColumns;
    std::copy(cells_.begin() + columns, cells_.begin() + columns * config_.textRows,
              cells_.begin());
    std::fill(cells_.begin() + columns * (config_.textRows - 1),
              cells_.begin() + columns * config_.textRows, TextCell{' ', 0x07});
    return;
  }
  const int cell = config_.cellHeight;
  // Pixel lines below the text window do not scroll.
  const int visibleRows = config_.textRows * cell;  // the text window
  if (planar()) {
    const auto bpl = static_cast<std::size_t>(bytesPerLine());
    for (auto& p : planes_) {
      // The source and target overlap, which memmove allows.
      std::memmove(p.data(), p.data() + cell * bpl, (visibleRows - cell) * bpl);
      std::memset(p.data() + (visibleRows - cell) * bpl, 0, cell * bpl);
    }
    return;
  }
  // Neighbouring lines lie in different halves, so the lines move one by one. Going downward on
  // the screen reads each line before it is overwritten.
  for (int y = 0; y < visibleRows; ++y) {
    std::uint8_t* to = screen_.data() + screenOffset(0, y);
    if (y + cell < visibleRows) {
      std::memcpy(to, screen_.data() + screenOffset(0, y + cell), 80);
    } else {
      std::memset(to, 0, 80);
    }
  }
}

// The text position must lie on the screen here; rasterOutText wraps and scrolls before it calls.
void EmulatedAdapter::drawCharacter(std::uint8_t code) {
  if (!config_.graphics) {
    cells_[static_cast<std::size_t>(textRow_ * config_.textColumns + textColumn_)] =
        TextCell{code, static_cast<std::uint8_t>(textColor_ & 0x0F)};
    return;
  }
  const Font& font = fontForCellHeight(config_.cellHeight);
  const auto glyph = font.glyph(code);
  const int x = textColumn_ * 8;
  const int y = textRow_ * config_.cellHeight;
  const auto color = static_cast<std::uint8_t>(textColor_);
  if (planar()) {
    const int bpl = bytesPerLine();
    for (int r = 0; r < config_.cellHeight && y + r < config_.height; ++r) {
      // A character is 8 pixels wide, so its column is also its byte in the line.
      const auto offset = static_cast<std::size_t>((y + r) * bpl + textColumn_);
      for (int k = 0; k < 4; ++k) {
        // The whole byte is replaced, so the background of the cell turns to colour 0. Glyph byte
        // 0x18 in colour 5 goes to planes 0 and 2, and planes 1 and 3 get 0.
        planes_[k][offset] = (color >> k) & 1 ? glyph[static_cast<std::size_t>(r)] : 0;
      }
    }
    return;
  }
  for (int r = 0; r < config_.cellHeight; ++r) {
    const std::uint8_t bits = glyph[static_cast<std::size_t>(r)];
    // Going pixel by pixel serves both other layouts: with 4 colours a glyph line takes two bytes,
    // with 2 colours one.
    for (int c = 0; c < 8; ++c) {
      setPixel(x + c, y + r, (bits & (0x80 >> c)) ? color : std::uint8_t{0});
    }
  }
}

void EmulatedAdapter::rasterOutText(std::string_view text) {
  for (char ch : text) {
    const auto code = static_cast<std::uint8_t>(ch);
    // A zero byte ends the text even when the view goes on.
    if (code == 0) break;
    if (code == '\n') {
      textColumn_ = 0;
      if (++textRow_ >= config_.textRows) {
        scrollUp();
        textRow_ = config_.textRows - 1;
      }
      continue;
    }
    if (code == '\r') {
      textColumn_ = 0;
      continue;
    }
    // The wrap waits for the next character, so filling the last cell of the bottom row does not
    // scroll by itself.
    if (textColumn_ >= config_.textColumns) {
      textColumn_ = 0;
      ++textRow_;
    }
    if (textRow_ >= config_.textRows) {
      scrollUp();
      textRow_ = config_.textRows - 1;
    }
    drawCharacter(code);
    ++textColumn_;
  }
  changed();
}

void EmulatedAdapter::rasterRemapPalette(std::int16_t index, ColorValue color) {
  if (index < 0 || index > 15) return;
  // The 2-colour and 4-colour modes do not show this palette; see shownPalette.
  palette_[static_cast<std::size_t>(index)] = color & 0x3F3F3F;
  changed();
}

void EmulatedAdapter::rasterSelectPalette(std::int16_t number) {
  // Only the four fixed palettes of the 4-colour mode exist; any other number changes nothing.
  if (number < 0 || number > 3) return;
  cgaPalette_ = number;
  changed();
}

void EmulatedAdapter::rasterWritePlaneByte(std::uint16_t offset, std::uint8_t value) {
  for (int k = 0; k < 4; ++k) {
    // Bit k of the write mask opens plane k; closed planes keep their byte. The 16-bit offset
    // cannot leave the 64 KiB plane.
    if (writeMask_ & (1 << k)) planes_[k][offset] = value;
  }
  changed();
}

void EmulatedAdapter::rasterWriteScreenByte(std::uint16_t offset, std::uint8_t value) {
  screen_[offset] = value;
  changed();
}

namespace {

// Copies `count` bytes into one 64 KiB memory from `offset` on, wrapping at its end as
// the 16-bit offsets do.
void copyWrapped(std::uint8_t* memory, std::uint16_t offset, const std::uint8_t* bytes,
                 std::size_t count) {
  while (count > 0) {
    // At most up to the end of the memory: 32 bytes at offset 0xFFF0 go as 16 there and, once the
    // offset has wrapped to 0, 16 at the start.
    const std::size_t piece = std::min<std::size_t>(count, EmulatedAdapter::kPlaneBytes - offset);
    std::memcpy(memory + offset, bytes, piece);
    bytes += piece;
    count -= piece;
    offset = static_cast<std::uint16_t>(offset + piece);
  }
}

}  // namespace

void EmulatedAdapter::rasterWritePlaneBytes(std::uint16_t offset,
                                            std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  for (int k = 0; k < 4; ++k) {
    if (writeMask_ & (1 << k)) copyWrapped(planes_[k].data(), offset, bytes.data(), bytes.size());
  }
  changed();
}

void EmulatedAdapter::rasterWriteScreenBytes(std::uint16_t offset,
                                             std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  copyWrapped(screen_.data(), offset, bytes.data(), bytes.size());
  changed();
}

std::uint8_t EmulatedAdapter::readBiosDataByte(std::uint16_t segment, std::uint16_t offset) const {
  if (segment == pc::kBiosDataSegment && offset == pc::kEgaInfoOffset) return preset_.biosEgaInfo;
  return 0;
}

void EmulatedAdapter::videoBios(BiosRegisters& registers) {
  // Without an answer the registers stay as they came, which lets the caller tell that no such
  // adapter is there.
  if (registers.ah == pc::kAlternateSelect && registers.bl == pc::kEgaInformation &&
      preset_.answersEgaCall) {
    registers.bh = preset_.answerBh;
    registers.bl = preset_.answerBl;
    registers.cl = preset_.answerCl;
  }
}

void EmulatedAdapter::outPort(std::uint16_t port, std::uint8_t value) {
  if (port == pc::kGraphicsIndexPort) controllerIndex_ = value;
  // The index port must name the bit-mask register first. The value is kept for inPort alone; the
  // plane writes do not apply it.
  if (port == pc::kGraphicsDataPort && controllerIndex_ == pc::kBitMaskRegister) bitMask_ = value;
}

std::uint8_t EmulatedAdapter::inPort(std::uint16_t port) {
  // The EGA's graphics controller registers cannot be read back; the VGA's can.
  if (port == pc::kGraphicsDataPort && controllerIndex_ == pc::kBitMaskRegister &&
      preset_.bitMaskReadsBack) {
    return bitMask_;
  }
  return 0xFF;
}

// The reverse of setPixel: gathers the colour index from the same bits. Text modes and points off
// the screen give 0.
std::uint8_t EmulatedAdapter::pixel(int x, int y) const {
  if (!config_.graphics || x < 0 || y < 0 || x >= config_.width || y >= config_.height) return 0;
  if (planar()) {
    const std::size_t offset = static_cast<std::size_t>(y * bytesPerLine() + x / 8);
    const int bit = 7 - (x & 7);
    std::uint8_t index = 0;
    for (int k = 0; k < 4; ++k)
      index |= static_cast<std::uint8_t>(((planes_[k][offset] >> bit) & 1) << k);
    return index;
  }
  const std::uint8_t byte = screen_[screenOffset(x, y)];
  if (config_.colors == 4) return static_cast<std::uint8_t>((byte >> ((3 - (x & 3)) * 2)) & 3);
  return static_cast<std::uint8_t>((byte >> (7 - (x & 7))) & 1);
}

TextCell EmulatedAdapter::textCell(int row, int column) const {
  // Rows and columns count from 0 here, unlike in rasterSetTextPosition.
  if (config_.graphics || row < 0 || column < 0 || row >= config_.textRows ||
      column >= config_.textColumns) {
    return TextCell{};
  }
  return cells_[static_cast<std::size_t>(row * config_.textColumns + column)];
}

std::array<ColorValue, 16> EmulatedAdapter::shownPalette() const {
  if (!config_.graphics || planar()) return palette_;
  std::array<ColorValue, 16> shown{};
  shown[0] = background_;
  if (config_.colors == 2) {
    shown[1] = kStandardColors[15];
    return shown;
  }
  // The fixed palettes of the 4-colour mode: green/red/brown, cyan/magenta/white, and their
  // bright forms.
  static constexpr std::array<std::array<int, 3>, 4> kFixed = {
      {{2, 4, 6}, {3, 5, 7}, {10, 12, 14}, {11, 13, 15}}};
  // Palette 1, which a mode set selects, puts standard colours 3, 5 and 7 at indexes 1 to 3;
  // indexes 4 to 15 stay 0.
  for (int i = 0; i < 3; ++i) {
    shown[static_cast<std::size_t>(i + 1)] = kStandardColors[static_cast<std::size_t>(
        kFixed[static_cast<std::size_t>(cgaPalette_)][static_cast<std::size_t>(i)])];
  }
  return shown;
}

std::vector<std::uint8_t> EmulatedAdapter::memoryDump() const {
  std::vector<std::uint8_t> dump;
  if (!config_.graphics) {
    for (const TextCell& cell : cells_) {
      dump.push_back(cell.character);
      dump.push_back(cell.attribute);
    }
  } else if (planar()) {
    for (const auto& p : planes_) dump.insert(dump.end(), p.begin(), p.end());
  } else {
    dump.insert(dump.end(), screen_.begin(), screen_.end());
  }
  // The 16 shown colours close the dump, lowest byte first: 0x3F2A15 is stored as 15 2A 3F 00. Two
  // pictures with equal memory but different palettes thus give different dumps.
  for (ColorValue color : shownPalette()) {
    for (int b = 0; b < 4; ++b) dump.push_back(static_cast<std::uint8_t>(color >> (8 * b)));
  }
  return dump;
}

}  // namespace trenazher::graphics::raster
