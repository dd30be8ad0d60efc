#include "tools/bank/table/code_pages.h"

#include <cstring>

#include "base/utf8.h"
#include "cli/shell_word.h"

namespace trenazher::bank {

std::string recodeCommand(const std::string& table, std::string_view from) {
  const std::string name = tools::shellWord(table);
  return "trenazher-bank recode" + (from.empty() ? std::string() : " --from " + std::string(from)) +
         " --force " + name + " " + name;
}

std::string decodeText(const CodePage& page, std::string_view bytes) {
  std::string out;
  if (page.isUtf8()) {
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
      const auto character = base::decodeUtf8(bytes, at);
      base::appendUtf8(out, character ? character->value : U'\uFFFD');
      at += character ? character->length : 1;
    }
    return out;
  }
  out.reserve(bytes.size() * 2);
  for (char byte : bytes) {
    base::appendUtf8(out, page.character(static_cast<std::uint8_t>(byte)).value_or(U'\uFFFD'));
  }
  return out;
}

namespace {

using Lanes = std::uint8_t __attribute__((vector_size(16)));

// The sum of the 16 counts of `lanes`.
std::uint64_t laneSum(Lanes lanes) {
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  std::uint64_t sum = 0;
  for (std::uint64_t half : halves) {
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FF;
    half = (half & kEvenBytes) + ((half >> 8) & kEvenBytes);  // four sums of two
    sum += (half * 0x0001000100010001) >> 48;                 // their sum in the top 16 bits
  }
  return sum;
}

// Adds one to each lane where the comparison `mask` holds (0xFF there).
void count(Lanes& lanes, Lanes mask) {
  lanes -= mask;
}

}  // namespace

std::size_t CodePageGuess::add(std::string_view bytes) {
  // CP866's letters А to п are 0x80 to 0xAF; Windows-1251's А to Я and р to я are 0xC0 to 0xDF
  // and 0xF2 to 0xFF, CP866's box drawing and the signs after ё; controls are below 0x20. This
  // runs over every text of a table: 16 bytes at a time, each lane counting up to 255 blocks.
  Lanes cp866{};
  Lanes windows1251{};
  Lanes controls{};
  const auto look = [&](Lanes b, Lanes valid) {
    count(cp866, reinterpret_cast<Lanes>(static_cast<Lanes>(b - 0x80) < 0x30) & valid);
    count(windows1251,
          reinterpret_cast<Lanes>((static_cast<Lanes>(b - 0xC0) < 0x20) | (b >= 0xF2)) & valid);
    controls |= reinterpret_cast<Lanes>(b < 0x20) & valid;
  };
  const auto collect = [&] {
    cp866Letters_ += laneSum(cp866);
    windows1251Letters_ += laneSum(windows1251);
    cp866 = Lanes{};
    windows1251 = Lanes{};
  };
  constexpr Lanes kAll = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  constexpr Lanes kPlace = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  for (std::size_t blocks = 0; left >= 16; left -= 16, at += 16) {
    Lanes b;
    std::memcpy(&b, at, 16);
    look(b, kAll);
    if (++blocks == 255) {
      collect();
      blocks = 0;
    }
  }
  collect();
  if (left > 0) {
    // The last bytes: the last 16 of a longer text with the lanes already looked at left out,
    // or a short text alone.
    Lanes b{};
    Lanes valid;
    if (bytes.size() >= 16) {
      std::memcpy(&b, bytes.data() + bytes.size() - 16, 16);
      valid = reinterpret_cast<Lanes>(kPlace >= static_cast<std::uint8_t>(16 - left));
    } else {
      std::memcpy(&b, at, left);
      valid = reinterpret_cast<Lanes>(kPlace < static_cast<std::uint8_t>(left));
    }
    look(b, valid);
    collect();
  }
  std::uint64_t halves[2];
  std::memcpy(halves, &controls, sizeof halves);
  return (halves[0] | halves[1]) != 0 ? firstControlByte(bytes) : std::string_view::npos;
}

std::size_t firstControlByte(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (static_cast<unsigned char>(bytes[at]) < 0x20) return at;
  }
  return std::string_view::npos;
}

bool CodePageGuess::looksLikeWindows1251() const {
  constexpr std::uint64_t kEnough = 4;
  return windows1251Letters_ >= kEnough && windows1251Letters_ > 4 * cp866Letters_;
}

}  // namespace trenazher::bank
