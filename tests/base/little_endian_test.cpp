#include "base/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace trenazher::base {
namespace {

TEST(LittleEndian, ReadsLowestByteFirstWithHighBitsSet) {
  const std::array<std::uint8_t, 5> bytes{0x00, 0xFE, 0x80, 0x7F, 0xFF};
  EXPECT_EQ(readLittle(bytes, 1, 1), 0xFEu);
  EXPECT_EQ(little16(bytes, 1), 0x80FEu);
  EXPECT_EQ(little32(bytes, 1), 0xFF7F80FEu);
  EXPECT_EQ(readLittle(bytes, 1, 3), 0x7F80FEu);
}

// char may be signed: a byte 0x80 or above must not spread its sign over the higher bytes.
TEST(LittleEndian, CharBytesCountFrom0To255) {
  const std::string bytes("\x00\xFE\x80\x7F\xFF", 5);
  EXPECT_EQ(little16(bytes, 1), 0x80FEu);
  EXPECT_EQ(little32(bytes, 1), 0xFF7F80FEu);
}

TEST(LittleEndian, WritesWhatItReadsAndNothingBeyond) {
  std::string bytes(6, '\x55');
  writeLittle(bytes, 1, 4, 0xFF7F80FEu);
  EXPECT_EQ(bytes, std::string("\x55\xFE\x80\x7F\xFF\x55", 6));
  writeLittle(bytes, 1, 2, 0x12345678u);  // only the low bytes
  EXPECT_EQ(bytes, std::string("\x55\x78\x56\x7F\xFF\x55", 6));
  EXPECT_EQ(little32(bytes, 1), 0xFF7F5678u);
}

}  // namespace
}  // namespace trenazher::base
