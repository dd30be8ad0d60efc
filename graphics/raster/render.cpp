// Rendering the emulated screen to RGB, as the monitor would show it.
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "graphics/raster/emulated_adapter.h"
#include "graphics/raster/font.h"

namespace trenazher::raster {
namespace {

// For each plane byte: its 8 bits as 8 bytes of 0 or 1, leftmost pixel in the lowest byte.
constexpr std::array<std::uint64_t, 256> makeBytes() {
  std::array<std::uint64_t, 256> table{};
  for (std::uint64_t b = 0; b < 256; ++b) {
    std::uint64_t word = 0;
    for (std::uint64_t i = 0; i < 8; ++i) word |= ((b >> (7 - i)) & 1u) << (8 * i);
    table[static_cast<std::size_t>(b)] = word;
  }
  return table;
}
constexpr auto kBytes = makeBytes();

// The palette indexes of the 8 pixels of one byte offset, one per byte.
inline std::uint64_t indexes(const std::uint8_t* const planes[4], std::size_t i) {
  return kBytes[planes[0][i]] | (kBytes[planes[1][i]] << 1) | (kBytes[planes[2][i]] << 2) |
         (kBytes[planes[3][i]] << 3);
}

void renderPlanesPortable(const std::uint8_t* const planes[4], std::size_t bytes,
                          const std::array<std::uint32_t, 16>& rgb, std::uint32_t* out) {
  for (std::size_t i = 0; i < bytes; ++i) {
    std::uint64_t word = indexes(planes, i);
    for (int k = 0; k < 8; ++k, word >>= 8) *out++ = rgb[word & 0x0F];
  }
}

#if defined(__x86_64__)
// Sixteen pixels at a time: the palette split into blue, green and red byte tables, looked up
// with one byte shuffle each, then interleaved into 0x00RRGGBB pixels.
__attribute__((target("ssse3"))) void renderPlanesSsse3(const std::uint8_t* const planes[4],
                                                        std::size_t bytes,
                                                        const std::array<std::uint32_t, 16>& rgb,
                                                        std::uint32_t* out) {
  alignas(16) std::uint8_t blue[16], green[16], red[16];
  for (int k = 0; k < 16; ++k) {
    blue[k] = static_cast<std::uint8_t>(rgb[static_cast<std::size_t>(k)]);
    green[k] = static_cast<std::uint8_t>(rgb[static_cast<std::size_t>(k)] >> 8);
    red[k] = static_cast<std::uint8_t>(rgb[static_cast<std::size_t>(k)] >> 16);
  }
  const __m128i blueTable = _mm_load_si128(reinterpret_cast<const __m128i*>(blue));
  const __m128i greenTable = _mm_load_si128(reinterpret_cast<const __m128i*>(green));
  const __m128i redTable = _mm_load_si128(reinterpret_cast<const __m128i*>(red));
  const __m128i zero = _mm_setzero_si128();
  // Bits to bytes: each plane byte broadcast over 8 lanes, tested against its pixel's bit.
  const __m128i bitOfLane =
      _mm_set_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  __m128i spreads[8], planeBits[4];
  for (int q = 0; q < 8; ++q) {
    const __m128i low = _mm_set1_epi8(static_cast<char>(2 * q));
    const __m128i high = _mm_set1_epi8(static_cast<char>(2 * q + 1));
    spreads[q] = _mm_unpacklo_epi64(low, high);
  }
  for (int k = 0; k < 4; ++k) planeBits[k] = _mm_set1_epi8(static_cast<char>(1 << k));
  std::size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    __m128i plane[4];
    for (int k = 0; k < 4; ++k) {
      plane[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes[k] + i));
    }
    for (int q = 0; q < 8; ++q) {
      const __m128i spread = spreads[q];
      __m128i index = zero;
      for (int k = 0; k < 4; ++k) {
        const __m128i bits = _mm_and_si128(_mm_shuffle_epi8(plane[k], spread), bitOfLane);
        const __m128i set = _mm_cmpeq_epi8(bits, bitOfLane);
        index = _mm_or_si128(index, _mm_and_si128(set, planeBits[k]));
      }
      const __m128i b = _mm_shuffle_epi8(blueTable, index);
      const __m128i g = _mm_shuffle_epi8(greenTable, index);
      const __m128i r = _mm_shuffle_epi8(redTable, index);
      const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
      const __m128i r0Low = _mm_unpacklo_epi8(r, zero), r0High = _mm_unpackhi_epi8(r, zero);
      auto* o = reinterpret_cast<__m128i*>(out);
      _mm_storeu_si128(o, _mm_unpacklo_epi16(bgLow, r0Low));
      _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(bgLow, r0Low));
      _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(bgHigh, r0High));
      _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(bgHigh, r0High));
      out += 16;
    }
  }
  if (i < bytes) {
    const std::uint8_t* const rest[4] = {planes[0] + i, planes[1] + i, planes[2] + i,
                                         planes[3] + i};
    renderPlanesPortable(rest, bytes - i, rgb, out);
  }
}
#endif

void renderPlanes(const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2,
                  const std::uint8_t* p3, std::size_t bytes,
                  const std::array<std::uint32_t, 16>& rgb, std::uint32_t* out) {
  const std::uint8_t* const planes[4] = {p0, p1, p2, p3};
#if defined(__x86_64__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) {
    renderPlanesSsse3(planes, bytes, rgb, out);
    return;
  }
#endif
  renderPlanesPortable(planes, bytes, rgb, out);
}

std::uint32_t grey(std::uint32_t rgb) {
  const std::uint32_t level =
      (((rgb >> 16) & 0xFF) * 30 + ((rgb >> 8) & 0xFF) * 59 + (rgb & 0xFF) * 11) / 100;
  return (level << 16) | (level << 8) | level;
}

}  // namespace

void EmulatedAdapter::render(platform::Frame& frame) const {
  std::array<std::uint32_t, 16> rgb{};
  const auto shown = shownPalette();
  for (std::size_t i = 0; i < 16; ++i) rgb[i] = toRgb(shown[i]);

  if (!config_.graphics) {
    const int columns = config_.textColumns;
    frame.width = columns * 8;
    frame.height = config_.textRows * 16;
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
    const bool mono = config_.mode == 0 || config_.mode == 2;
    const Font& font = font8x16();
    for (int row = 0; row < config_.textRows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const TextCell cell = cells_[static_cast<std::size_t>(row * columns + column)];
        std::uint32_t fg = rgb[cell.attribute & 0x0F];
        std::uint32_t bg = rgb[(cell.attribute >> 4) & 0x07];
        if (mono) {
          fg = grey(fg);
          bg = grey(bg);
        }
        const auto glyph = font.glyph(cell.character);
        for (int r = 0; r < 16; ++r) {
          std::uint32_t* out = frame.pixels.data() +
                               static_cast<std::size_t>((row * 16 + r) * frame.width + column * 8);
          const std::uint8_t bits = glyph[static_cast<std::size_t>(r)];
          for (int c = 0; c < 8; ++c) out[c] = (bits & (0x80 >> c)) ? fg : bg;
        }
      }
    }
    return;
  }

  frame.width = config_.width;
  frame.height = config_.height;
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
  std::uint32_t* out = frame.pixels.data();
  if (planar()) {
    renderPlanes(planes_[0].data(), planes_[1].data(), planes_[2].data(), planes_[3].data(),
                 static_cast<std::size_t>(bytesPerLine()) * config_.height, rgb, out);
    return;
  }
  for (int y = 0; y < config_.height; ++y) {
    for (int x = 0; x < config_.width; ++x) *out++ = rgb[pixel(x, y)];
  }
}

}  // namespace trenazher::raster
