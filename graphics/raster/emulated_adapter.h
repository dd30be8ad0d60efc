#pragma once
// The emulated EGA/VGA adapter: display memory (four 64 KiB bit planes, the interleaved screen
// memory of the 4- and 2-colour modes, and the text-mode cells), palette, colours and text
// cursor, behind the raster services; it also renders the screen for the platform.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/raster/adapter_presets.h"
#include "graphics/raster/raster_services.h"
#include "graphics/raster/video_mode_table.h"
#include "platform/platform.h"

namespace trenazher::graphics::raster {

// A 0..63 component widened to 0..255.
constexpr std::uint32_t widenComponent(std::uint32_t c) {
  return (c << 2) | (c >> 4);
}
// A palette colour value as 0x00RRGGBB.
constexpr std::uint32_t toRgb(ColorValue v) {
  return (widenComponent(v & 0x3F) << 16) | (widenComponent((v >> 8) & 0x3F) << 8) |
         widenComponent((v >> 16) & 0x3F);
}

struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

class EmulatedAdapter final : public RasterServices,
                              public AdapterHardware,
                              public platform::FrameSource {
 public:
  static constexpr std::size_t kPlaneBytes = 65536;

  explicit EmulatedAdapter(AdapterPreset preset = {});
  // The adapter it emulates.
  const AdapterPreset& preset() const { return preset_; }

  // Raster services.
  bool rasterSetMode(std::int16_t mode) override;
  VideoConfig rasterQueryConfig() const override { return config_; }
  void rasterSetBackground(ColorValue color) override;
  void rasterClear() override;
  void rasterSetColor(std::int16_t index) override;
  std::int16_t rasterGetColor() const override { return drawColor_; }
  void rasterRectangle(FillStyle style, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                       std::int16_t y2) override;
  void rasterMoveTo(std::int16_t x, std::int16_t y) override;
  void rasterLineTo(std::int16_t x, std::int16_t y) override;
  void rasterSetTextPosition(std::int16_t row, std::int16_t column) override;
  void rasterSetTextColor(std::int16_t index) override;
  std::int16_t rasterGetTextColor() const override { return textColor_; }
  void rasterOutText(std::string_view text) override;
  void rasterRemapPalette(std::int16_t index, ColorValue color) override;
  void rasterSelectPalette(std::int16_t number) override;
  void rasterSetWritePlanes(std::uint8_t mask) override { writeMask_ = mask & 0x0F; }
  void rasterWritePlaneByte(std::uint16_t offset, std::uint8_t value) override;
  void rasterWriteScreenByte(std::uint16_t offset, std::uint8_t value) override;
  void rasterWritePlaneBytes(std::uint16_t offset, std::span<const std::uint8_t> bytes) override;
  void rasterWriteScreenBytes(std::uint16_t offset, std::span<const std::uint8_t> bytes) override;

  // What the adapter probe reads.
  std::uint8_t readBiosDataByte(std::uint16_t segment, std::uint16_t offset) const override;
  void videoBios(BiosRegisters& registers) override;
  void outPort(std::uint16_t port, std::uint8_t value) override;
  std::uint8_t inPort(std::uint16_t port) override;

  // Rendering for the platform.
  std::uint64_t generation() const override { return generation_; }
  void render(platform::Frame& frame) const override;

  // Inspection, for tests and tools.
  std::int16_t mode() const { return config_.mode; }
  std::uint8_t pixel(int x, int y) const;  // palette index; 0 off the screen
  std::span<const std::uint8_t, kPlaneBytes> plane(int k) const { return planes_[k & 3]; }
  std::span<const std::uint8_t, kPlaneBytes> screenMemory() const { return screen_; }
  std::uint8_t writePlanes() const { return writeMask_; }
  const std::array<ColorValue, 16>& palette() const { return palette_; }
  // The 16 colour values that pixel indexes 0..15 show now (in the 4- and 2-colour modes,
  // the background and the fixed palette).
  std::array<ColorValue, 16> shownPalette() const;
  TextCell textCell(int row, int column) const;
  int textRow() const { return textRow_; }        // from 0; may be one past during a wrap
  int textColumn() const { return textColumn_; }  // from 0; may be one past the last column
  // Display memory as `trenazher-call --memory` writes it.
  std::vector<std::uint8_t> memoryDump() const;

 private:
  bool planar() const { return config_.graphics && config_.colors == 16; }
  int bytesPerLine() const { return raster::bytesPerLine(config_); }
  std::int16_t highestIndex() const;
  std::size_t screenOffset(int x, int y) const;
  void setPixel(int x, int y, std::uint8_t color);
  void fillSpan(int y, int x1, int x2, std::uint8_t color);
  void drawCharacter(std::uint8_t code);
  void scrollUp();
  void changed() { ++generation_; }

  AdapterPreset preset_;
  VideoConfig config_;
  std::array<std::array<std::uint8_t, kPlaneBytes>, 4> planes_{};
  std::array<std::uint8_t, kPlaneBytes> screen_{};
  std::array<TextCell, 80 * 25> cells_{};
  std::array<ColorValue, 16> palette_{};
  ColorValue background_ = 0;
  std::int16_t cgaPalette_ = 1;
  std::int16_t drawColor_ = 15;
  std::int16_t textColor_ = 15;
  int textRow_ = 0;
  int textColumn_ = 0;
  int penX_ = 0;
  int penY_ = 0;
  std::uint8_t writeMask_ = 0x0F;
  std::uint8_t controllerIndex_ = 0;
  std::uint8_t bitMask_ = 0xFF;
  std::uint64_t generation_ = 0;
};

}  // namespace trenazher::graphics::raster
