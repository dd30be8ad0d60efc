#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/raster/emulated_adapter.h"

namespace trenazher::graphics::raster {
namespace {

// The adapter's own many-byte writes against one byte write each, over random masks, offsets
// (many of them near the end of memory, where the offsets wrap) and lengths.
TEST(WriteBytes, SameAsOneWriteEach) {
  std::mt19937 random(3);
  EmulatedAdapter many, single;
  many.rasterSetMode(16);
  single.rasterSetMode(16);
  for (int trial = 0; trial < 2000; ++trial) {
    SCOPED_TRACE(trial);
    const auto mask = static_cast<std::uint8_t>(random() % 16);
    const auto offset = static_cast<std::uint16_t>(trial % 3 ? random() : 65536 - random() % 300);
    std::vector<std::uint8_t> bytes(trial == 0 ? 70000 : random() % 400);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    many.rasterSetWritePlanes(mask);
    single.rasterSetWritePlanes(mask);
    const auto before = many.generation();
    if (trial % 2) {
      many.rasterWritePlaneBytes(offset, bytes);
      std::uint16_t at = offset;
      for (std::uint8_t b : bytes) single.rasterWritePlaneByte(at++, b);
    } else {
      many.rasterWriteScreenBytes(offset, bytes);
      std::uint16_t at = offset;
      for (std::uint8_t b : bytes) single.rasterWriteScreenByte(at++, b);
    }
    EXPECT_EQ(many.generation() != before, !bytes.empty());
    for (int k = 0; k < 4; ++k) {
      ASSERT_TRUE(std::ranges::equal(many.plane(k), single.plane(k))) << "plane " << k;
    }
    ASSERT_TRUE(std::ranges::equal(many.screenMemory(), single.screenMemory()));
  }
}

}  // namespace
}  // namespace trenazher::graphics::raster
