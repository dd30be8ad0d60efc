// Every render path this processor runs, against a per-bit reference: a fast path that the
// adapter does not choose here would otherwise go untested.
#include "graphics/raster/plane_render.h"

#include <gtest/gtest.h>

#include <random>

namespace trenazher::graphics::raster {
namespace {

// Pixel i of the byte at `offset`: bit 7 - i of each plane, plane k giving bit k of the index.
std::vector<std::uint32_t> reference(const std::vector<std::uint8_t> (&planes)[4],
                                     const std::array<std::uint32_t, 16>& rgb) {
  std::vector<std::uint32_t> pixels;
  for (std::size_t offset = 0; offset < planes[0].size(); ++offset) {
    for (int i = 0; i < 8; ++i) {
      int index = 0;
      for (int k = 0; k < 4; ++k) index |= ((planes[k][offset] >> (7 - i)) & 1) << k;
      pixels.push_back(rgb[static_cast<std::size_t>(index)]);
    }
  }
  return pixels;
}

std::string nameOf(PlaneRenderPath path) {
  return path == PlaneRenderPath::kSsse3 ? "ssse3" : "portable";
}

TEST(PlaneRender, EveryPathMatchesTheReference) {
  std::mt19937 random(17);
  std::array<std::uint32_t, 16> rgb{};
  for (std::size_t k = 0; k < 16; ++k) rgb[k] = random() & 0xFFFFFF;  // sixteen distinct colours
  // Lengths around the 16-byte steps of the fast path, and a whole 640 x 350 screen.
  for (std::size_t bytes : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                            std::size_t{47}, std::size_t{28000}}) {
    std::vector<std::uint8_t> planes[4];
    for (auto& plane : planes) {
      for (std::size_t i = 0; i < bytes; ++i) plane.push_back(static_cast<std::uint8_t>(random()));
    }
    const std::uint8_t* const starts[4] = {planes[0].data(), planes[1].data(), planes[2].data(),
                                           planes[3].data()};
    const std::vector<std::uint32_t> want = reference(planes, rgb);
    for (PlaneRenderPath path : planeRenderPaths()) {
      SCOPED_TRACE(nameOf(path) + ", " + std::to_string(bytes) + " bytes");
      std::vector<std::uint32_t> got(8 * bytes);
      renderPlanes(path, starts, bytes, rgb, got.data());
      EXPECT_EQ(got, want);
    }
  }
}

TEST(PlaneRender, PortablePathIsAlwaysThere) {
  EXPECT_EQ(planeRenderPaths().front(), PlaneRenderPath::kPortable);
}

}  // namespace
}  // namespace trenazher::graphics::raster
