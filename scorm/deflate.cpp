/*
 * Compresses bytes into a raw deflate stream: one final block with the fixed Huffman codes,
 * without a zlib or gzip wrapper. At each position deflate looks up earlier places with the same
 * three-byte hash, takes the longest match found, and writes either a length and distance pair or
 * a plain byte through BitWriter. The hash chains hold positions already passed, so each position
 * is inserted only after its own search. The input's size must fit an int.
 */
#include "scorm/deflate.h"

#include <array>
#include <cstdint>
#include <vector>

namespace trenazher::scorm {
namespace {

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kWindow = 1 << 15;
constexpr int kMinMatch = 3, kMaxMatch = 258;
constexpr int kHashBits = 15;
// Bounds the time spent on repetitive input, at the cost of perhaps missing a longer match further
// back.
constexpr int kMaxChain = 64;

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // `count` bits of `value`, the lowest first.
  void bits(std::uint32_t value, int count) {
    // `value` must have no bits set above `count`, or they would spill into whatever is written
    // next. Fewer than 8 bits stay pending between calls.
    buffer_ |= static_cast<std::uint64_t>(value) << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_ += static_cast<char>(buffer_ & 0xFF);
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  // A Huffman code, whose highest bit goes first.
  void code(std::uint32_t value, int count) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < count; ++i) reversed |= ((value >> i) & 1) << (count - 1 - i);
    bits(reversed, count);
  }
  void finish() {
    // Zero bits fill up the last byte; without this the pending bits would never reach the output.
    if (filled_ > 0) bits(0, 8 - filled_);
  }

 private:
  std::string& out_;
  std::uint64_t buffer_ = 0;
  int filled_ = 0;
};

// The fixed literal/length code of `symbol` (0 to 287).
void literal(BitWriter& out, int symbol) {
  if (symbol < 144) {
    out.code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    out.code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    out.code(symbol - 256, 7);
  } else {
    out.code(0xC0 + symbol - 280, 8);
  }
}

// Each value is sent as the largest base not above it plus the remainder in extra bits. Length 20
// is symbol 269 (base 19) with 1 in two bits; distance 100 is code 13 (base 97) with 3 in five
// bits. Length must be 3 to 258 and distance 1 to 32768.
void match(BitWriter& out, int length, int distance) {
  int l = 28;
  while (kLengthBase[l] > length) --l;
  literal(out, 257 + l);
  out.bits(length - kLengthBase[l], kLengthExtra[l]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  out.code(d, 5);
  out.bits(distance - kDistanceBase[d], kDistanceExtra[d]);
}

std::uint32_t hash(const unsigned char* p) {
  // Reads three bytes, so callers check that they exist. Different triples can share a hash, which
  // is why the search compares the bytes themselves.
  return ((p[0] << 16 | p[1] << 8 | p[2]) * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

std::string deflate(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  std::string out;
  out.reserve(bytes.size() / 2 + 64);
  BitWriter writer(out);
  writer.bits(1, 1);  // the last block
  writer.bits(1, 2);  // fixed Huffman codes
  std::vector<int> head(1 << kHashBits, -1);
  std::vector<int> previous(kWindow, -1);
  const auto insert = [&](int at) {
    if (at + kMinMatch > size) return;
    const std::uint32_t h = hash(data + at);
    // `head` has the newest position for a hash, and `previous` links each position to the one
    // before it, in slots reused every 32768 positions.
    previous[at & (kWindow - 1)] = head[h];
    head[h] = at;
  };
  for (int at = 0; at < size;) {
    int bestLength = 0, bestDistance = 0;
    if (at + kMinMatch <= size) {
      const int longest = std::min(kMaxMatch, size - at);
      int candidate = head[hash(data + at)];
      for (int chain = 0; candidate >= 0 && at - candidate <= kWindow && chain < kMaxChain;
           ++chain) {
        // The match may run past `at` into the bytes it describes: "aaaaaa" becomes one literal
        // and a match of length 5 at distance 1.
        int length = 0;
        while (length < longest && data[candidate + length] == data[at + length]) ++length;
        // Among equal lengths the first found wins, which is the nearest.
        if (length > bestLength) {
          bestLength = length;
          bestDistance = at - candidate;
          if (length == longest) break;
        }
        const int next = previous[candidate & (kWindow - 1)];
        if (next >= candidate) break;
        candidate = next;
      }
    }
    if (bestLength >= kMinMatch) {
      match(writer, bestLength, bestDistance);
      // Positions inside the match are inserted too, so later matches can start there.
      for (int i = 0; i < bestLength; ++i) insert(at + i);
      at += bestLength;
    } else {
      literal(writer, data[at]);
      insert(at);
      ++at;
    }
  }
  // Empty input gets this far as well and yields the two bytes 03 00.
  literal(writer, 256);  // the end of the block
  writer.finish();
  return out;
}

}  // namespace trenazher::scorm
