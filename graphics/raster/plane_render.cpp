/*
 * Turns four bit planes into 32-bit pixels by gathering one bit from each plane into a palette
 * index and looking that up in the caller's table. renderPlanes() picks the loop: the portable one
 * works through a compile-time bit-spreading table, the SSSE3 one uses byte shuffles and hands its
 * leftover bytes to the portable one. The caller must supply room for 8 pixels per plane byte, as
 * no length is checked here.
 */
#include "graphics/raster/plane_render.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace trenazher::graphics::raster {
namespace {

// For each plane byte: its 8 bits as 8 bytes of 0 or 1, leftmost pixel in the lowest byte.
constexpr std::array<std::uint64_t, 256> makeBytes() {
  // Bit 7 lands in the lowest byte and bit 0 in the highest: 0x81 becomes 0x0100000000000001.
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
  // Each byte holds 0 or 1, so a shift of up to 3 stays inside it and the OR yields 0..15 without
  // disturbing the neighbouring pixels.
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
  // Spread q copies plane byte 2q into the low 8 lanes and 2q+1 into the high 8, so the eight
  // spreads cover a 16-byte block in pixel order.
  for (int q = 0; q < 8; ++q) {
    const __m128i low = _mm_set1_epi8(static_cast<char>(2 * q));
    const __m128i high = _mm_set1_epi8(static_cast<char>(2 * q + 1));
    spreads[q] = _mm_unpacklo_epi64(low, high);
  }
  for (int k = 0; k < 4; ++k) planeBits[k] = _mm_set1_epi8(static_cast<char>(1 << k));
  std::size_t i = 0;
  // Only whole 16-byte blocks enter, which keeps the loads inside the given bytes; each block
  // yields 128 pixels.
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
        // Comparing with the lane's own bit turns a set bit into 0xFF, which the next AND cuts
        // down to the plane's weight 1, 2, 4 or 8.
        const __m128i set = _mm_cmpeq_epi8(bits, bitOfLane);
        index = _mm_or_si128(index, _mm_and_si128(set, planeBits[k]));
      }
      // Indexes are 0..15, so bit 7 of a lane is never set and the shuffle acts as a plain table
      // lookup.
      const __m128i b = _mm_shuffle_epi8(blueTable, index);
      const __m128i g = _mm_shuffle_epi8(greenTable, index);
      const __m128i r = _mm_shuffle_epi8(redTable, index);
      // Pairing B with G and R with zero, then interleaving the pairs as 16-bit units, stores
      // bytes B, G, R, 0, which read little-endian as 0x00RRGGBB.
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
  // With 40 bytes, two blocks cover 32 and the last 8 go this way; out already points past the
  // pixels written.
  if (i < bytes) {
    const std::uint8_t* const rest[4] = {planes[0] + i, planes[1] + i, planes[2] + i,
                                         planes[3] + i};
    renderPlanesPortable(rest, bytes - i, rgb, out);
  }
}
#endif

}  // namespace

std::vector<PlaneRenderPath> planeRenderPaths() {
  std::vector<PlaneRenderPath> paths = {PlaneRenderPath::kPortable};
#if defined(__x86_64__)
  // Appended after the portable path because the renderer takes the last entry as the fastest.
  if (__builtin_cpu_supports("ssse3")) paths.push_back(PlaneRenderPath::kSsse3);
#endif
  return paths;
}

void renderPlanes(PlaneRenderPath path, const std::uint8_t* const planes[4], std::size_t bytes,
                  const std::array<std::uint32_t, 16>& rgb, std::uint32_t* out) {
#if defined(__x86_64__)
  // The processor is not tested again here, so kSsse3 should be passed only if planeRenderPaths()
  // listed it.
  if (path == PlaneRenderPath::kSsse3) {
    renderPlanesSsse3(planes, bytes, rgb, out);
    return;
  }
#else
  (void)path;
#endif
  renderPlanesPortable(planes, bytes, rgb, out);
}

}  // namespace trenazher::graphics::raster
