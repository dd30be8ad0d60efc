#pragma once
// The raster services that every drawing call and both picture loaders go through. Coordinates
// are pixels with the origin at the top left; colours are palette indexes of the current mode.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace trenazher::graphics::raster {

// A colour as the palette holds it: 0x00BBGGRR, each component 0..63.
using ColorValue = std::uint32_t;

constexpr ColorValue colorValue(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red | (green << 8) | (blue << 16);
}

// The standard colours that a mode switch gives the 16 palette indexes.
inline constexpr std::array<ColorValue, 16> kStandardColors = {
    colorValue(0, 0, 0),    colorValue(0, 0, 42),   colorValue(0, 42, 0),   colorValue(0, 42, 42),
    colorValue(42, 0, 0),   colorValue(42, 0, 42),  colorValue(42, 21, 0),  colorValue(42, 42, 42),
    colorValue(21, 21, 21), colorValue(21, 21, 63), colorValue(21, 63, 21), colorValue(21, 63, 63),
    colorValue(63, 21, 21), colorValue(63, 21, 63), colorValue(63, 63, 21), colorValue(63, 63, 63)};

enum class FillStyle { kFilled, kOutline };

struct VideoConfig {
  std::int16_t mode = 3;    // the video mode number
  std::int16_t width = 0;   // pixels; 0 in text modes
  std::int16_t height = 0;  // pixels; 0 in text modes
  std::int16_t textRows = 25;
  std::int16_t textColumns = 80;
  std::int16_t colors = 16;
  std::int16_t cellHeight = 16;
  bool graphics = false;
};

class RasterServices {
 public:
  virtual ~RasterServices() = default;

  // Video modes 4, 6, 13, 14, 16, 18 (graphics) and 0..3 (text). True on success; the screen is
  // then cleared, the palette standard, the text window the whole screen with wrapping on.
  virtual bool rasterSetMode(std::int16_t mode) = 0;
  virtual VideoConfig rasterQueryConfig() const = 0;
  // 16-colour modes: palette entry 0 shows the colour; 4-colour mode: the background.
  virtual void rasterSetBackground(ColorValue color) = 0;
  // Fills the whole screen with colour 0; does nothing in a text mode.
  virtual void rasterClear() = 0;

  virtual void rasterSetColor(std::int16_t index) = 0;
  virtual std::int16_t rasterGetColor() const = 0;
  virtual void rasterRectangle(FillStyle style, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                               std::int16_t y2) = 0;
  virtual void rasterMoveTo(std::int16_t x, std::int16_t y) = 0;
  virtual void rasterLineTo(std::int16_t x, std::int16_t y) = 0;

  // Row and column count from 1; values off the grid are pulled to its edge.
  virtual void rasterSetTextPosition(std::int16_t row, std::int16_t column) = 0;
  virtual void rasterSetTextColor(std::int16_t index) = 0;
  virtual std::int16_t rasterGetTextColor() const = 0;
  // Writes up to the first NUL byte: each character replaces its whole cell; line feed, carriage
  // return, wrap past the last column, scroll past the bottom row.
  virtual void rasterOutText(std::string_view text) = 0;

  virtual void rasterRemapPalette(std::int16_t index, ColorValue color) = 0;
  virtual void rasterSelectPalette(std::int16_t number) = 0;

  // Display memory. Plane writes reach only the planes of the mask (1, 2, 4, 8 or a mix);
  // screen writes address the interleaved memory of modes 4 and 6. Offsets run 0..65535.
  virtual void rasterSetWritePlanes(std::uint8_t mask) = 0;
  virtual void rasterWritePlaneByte(std::uint16_t offset, std::uint8_t value) = 0;
  virtual void rasterWriteScreenByte(std::uint16_t offset, std::uint8_t value) = 0;

  // Many display bytes in one call, with exactly the effect of one byte write each, in order:
  // `bytes` to the offsets from `offset` up, wrapping at 65536. The picture loaders hand over
  // whole streams and rows this way.
  virtual void rasterWritePlaneBytes(std::uint16_t offset, std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) rasterWritePlaneByte(offset++, b);
  }
  virtual void rasterWriteScreenBytes(std::uint16_t offset, std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) rasterWriteScreenByte(offset++, b);
  }
};

// The PC's numbers for what the adapter probe asks of the hardware.
namespace pc {
// The BIOS data area, and in it the EGA's information byte; its bit 3 set says that the EGA is
// not the active display.
inline constexpr std::uint16_t kBiosDataSegment = 0x40;
inline constexpr std::uint16_t kEgaInfoOffset = 0x87;
inline constexpr std::uint8_t kEgaInactive = 0x08;
// Interrupt 0x10's alternate select (AH) with its subfunction "return EGA information" (BL).
inline constexpr std::uint8_t kAlternateSelect = 0x12;
inline constexpr std::uint8_t kEgaInformation = 0x10;
// The graphics controller's index and data ports, and the index of its bit-mask register.
inline constexpr std::uint16_t kGraphicsIndexPort = 0x3CE;
inline constexpr std::uint16_t kGraphicsDataPort = 0x3CF;
inline constexpr std::uint8_t kBitMaskRegister = 8;
}  // namespace pc

// What the adapter probe reads from PC hardware, supplied by whatever stands in for it.
struct BiosRegisters {
  std::uint8_t ah = 0, al = 0, bh = 0, bl = 0, ch = 0, cl = 0;
};

class AdapterHardware {
 public:
  virtual ~AdapterHardware() = default;
  virtual std::uint8_t readBiosDataByte(std::uint16_t segment, std::uint16_t offset) const = 0;
  // Interrupt 0x10 with the given registers; the answer comes back in them.
  virtual void videoBios(BiosRegisters& registers) = 0;
  virtual void outPort(std::uint16_t port, std::uint8_t value) = 0;
  virtual std::uint8_t inPort(std::uint16_t port) = 0;
};

}  // namespace trenazher::graphics::raster
