/*
 * Converts bytes to Base64 text and back, three bytes to four characters, through a 24-bit group
 * filled from the top. Encoding breaks lines as it goes; decoding checks the padding strictly and
 * gives nothing at the first misfit.
 */
#include "tools/bank/lms/base64.h"

namespace trenazher::bank {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 76;

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
  std::string out;
  // 57 bytes fill one line of 76 characters, so bytes.size() / 57 covers the line breaks.
  out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 + 1);
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
    // The break comes before a further group, so the text never ends with one.
    if (column == kLineLength) {
      out += '\n';
      column = 0;
    }
    // A lone byte 0x4D gives the indexes 19 and 16, then two pads: "TQ==".
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += left > 2 ? kAlphabet[group & 63] : '=';
    column += 4;
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int count = 0;
  int padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      // Padding can stand only in the third and fourth places of a group.
      if (count < 2 || ++padding > 2) return std::nullopt;
      group <<= 6;
      ++count;
    } else {
      const int value = valueOf(c);
      if (value < 0 || padding > 0) return std::nullopt;
      group = (group << 6) | static_cast<std::uint32_t>(value);
      ++count;
    }
    if (count == 4) {
      out.push_back(static_cast<std::uint8_t>(group >> 16));
      // Each '=' takes one byte off the group: "TQ==" yields only 0x4D.
      if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
      if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      count = 0;
      if (padding > 0) padding = 3;  // nothing may follow the padding
    }
  }
  // Leftover characters mean an incomplete group.
  if (count != 0) return std::nullopt;
  return out;
}

}  // namespace trenazher::bank
