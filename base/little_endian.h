#pragma once
// Numbers stored lowest byte first, as the file formats of the PC keep them: dBASE headers, PSF
// fonts, BMP headers, pictures. Bytes come as unsigned char or as char (which may be signed:
// each is taken as 0..255 before it is shifted).

#include <cstddef>
#include <cstdint>
#include <span>

namespace trenazher::base {

// The unsigned number in the `size` bytes (1 to 4) from `at`; the bytes must be there.
constexpr std::uint32_t readLittle(std::span<const std::uint8_t> bytes, std::size_t at,
                                   std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i > 0; --i) value = (value << 8) | bytes[at + i - 1];
  return value;
}
inline std::uint32_t readLittle(std::span<const char> bytes, std::size_t at, std::size_t size) {
  return readLittle({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, at, size);
}

constexpr std::uint16_t little16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(readLittle(bytes, at, 2));
}
inline std::uint16_t little16(std::span<const char> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(readLittle(bytes, at, 2));
}
constexpr std::uint32_t little32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return readLittle(bytes, at, 4);
}
inline std::uint32_t little32(std::span<const char> bytes, std::size_t at) {
  return readLittle(bytes, at, 4);
}

// Writes the low `size` bytes (1 to 4) of `value` from `at`; the bytes must be there.
constexpr void writeLittle(std::span<std::uint8_t> bytes, std::size_t at, std::size_t size,
                           std::uint32_t value) {
  for (std::size_t i = 0; i < size; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}
inline void writeLittle(std::span<char> bytes, std::size_t at, std::size_t size,
                        std::uint32_t value) {
  writeLittle({reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()}, at, size, value);
}

}  // namespace trenazher::base
