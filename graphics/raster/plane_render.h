#pragma once
// Turning the four bit planes of a 16-colour mode into RGB pixels. A portable path, and where
// the processor has SSSE3 one that takes sixteen bytes at a time; every path gives the same
// pixels, and tests hold each of them to a per-bit reference.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trenazher::graphics::raster {

enum class PlaneRenderPath { kPortable, kSsse3 };

// The paths this processor can run; the last is the one the adapter renders with.
std::vector<PlaneRenderPath> planeRenderPaths();

// `bytes` bytes of each plane, 8 pixels a byte, as the colours `rgb` of their palette indexes.
void renderPlanes(PlaneRenderPath path, const std::uint8_t* const planes[4], std::size_t bytes,
                  const std::array<std::uint32_t, 16>& rgb, std::uint32_t* out);

}  // namespace trenazher::graphics::raster
