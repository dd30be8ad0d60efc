#pragma once
// Raster services that only record the calls a picture loader makes: display-memory writes, plane
// selections and palette changes, in order. A write of the same value twice, a write of 0 or a
// write past the screen shows here where display memory would hide it.

#include <cstdint>
#include <ostream>
#include <vector>

#include "graphics/raster/raster_services.h"

namespace trenazher::pictures {

enum class Call { kPlaneByte, kScreenByte, kWritePlanes, kRemap, kSelectPalette, kBackground };

struct Recorded {
  Call call;
  std::uint32_t a = 0;  // offset, mask, index, palette number or colour
  std::uint32_t b = 0;  // byte value or colour
  friend bool operator==(const Recorded&, const Recorded&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Recorded& r) {
  static const char* const kNames[] = {"plane", "screen", "planes", "remap", "select", "bg"};
  return out << kNames[static_cast<int>(r.call)] << "(" << r.a << ", 0x" << std::hex << r.b
             << std::dec << ")";
}

inline Recorded planeByte(std::uint32_t offset, std::uint32_t value) {
  return {Call::kPlaneByte, offset, value};
}
inline Recorded screenByte(std::uint32_t offset, std::uint32_t value) {
  return {Call::kScreenByte, offset, value};
}
inline Recorded writePlanes(std::uint32_t mask) {
  return {Call::kWritePlanes, mask};
}

class RecordingRaster final : public graphics::raster::RasterServices {
 public:
  std::vector<Recorded> calls;

  // Only the display-memory writes.
  std::vector<Recorded> writes() const {
    std::vector<Recorded> out;
    for (const auto& r : calls) {
      if (r.call == Call::kPlaneByte || r.call == Call::kScreenByte) out.push_back(r);
    }
    return out;
  }

  bool rasterSetMode(std::int16_t) override { return true; }
  graphics::raster::VideoConfig rasterQueryConfig() const override { return {}; }
  void rasterSetBackground(graphics::raster::ColorValue color) override {
    calls.push_back({Call::kBackground, color});
  }
  void rasterClear() override {}
  void rasterSetColor(std::int16_t) override {}
  std::int16_t rasterGetColor() const override { return 0; }
  void rasterRectangle(graphics::raster::FillStyle, std::int16_t, std::int16_t, std::int16_t,
                       std::int16_t) override {}
  void rasterMoveTo(std::int16_t, std::int16_t) override {}
  void rasterLineTo(std::int16_t, std::int16_t) override {}
  void rasterSetTextPosition(std::int16_t, std::int16_t) override {}
  void rasterSetTextColor(std::int16_t) override {}
  std::int16_t rasterGetTextColor() const override { return 0; }
  void rasterOutText(std::string_view) override {}
  void rasterRemapPalette(std::int16_t index, graphics::raster::ColorValue color) override {
    calls.push_back({Call::kRemap, static_cast<std::uint32_t>(index), color});
  }
  void rasterSelectPalette(std::int16_t number) override {
    calls.push_back({Call::kSelectPalette, static_cast<std::uint32_t>(number)});
  }
  void rasterSetWritePlanes(std::uint8_t mask) override { calls.push_back(writePlanes(mask)); }
  void rasterWritePlaneByte(std::uint16_t offset, std::uint8_t value) override {
    calls.push_back(planeByte(offset, value));
  }
  void rasterWriteScreenByte(std::uint16_t offset, std::uint8_t value) override {
    calls.push_back(screenByte(offset, value));
  }
};

}  // namespace trenazher::pictures
