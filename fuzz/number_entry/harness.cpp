// GGETNUM fed a key stream. The first bytes choose the mode, the field and its value, the rest
// are key events (character code, scan code), all typed ahead. Over a pattern on the screen, the
// entry may change only the cells of its field; it ends at the first Enter, Esc,
// Up or Down and leaves that key's code; the number it gives back is finite.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/machine.h"
#include "platform/headless/headless_platform.h"

using namespace trenazher;

namespace {

[[noreturn]] void broken(const char* why) {
  std::fprintf(stderr, "number_entry: %s\n", why);
  std::abort();
}

constexpr std::array<double, 16> kSpecialValues = {
    0.0,          -0.0,          1.0,  -1.0,   9.996, -2.7,     3.14159,   123456.0,
    4294967298.0, -2147483649.0, 1e15, -1e300, 1e300, INFINITY, -INFINITY, NAN};

double valueOf(std::uint8_t kind, std::uint8_t low, std::uint8_t high) {
  if (kind < kSpecialValues.size()) return kSpecialValues[kind];
  const auto whole = static_cast<std::int16_t>(low | high << 8);
  return whole / std::pow(10.0, kind % 5);
}

// The key code the entry reads for an event, and whether it ends the entry.
int entryCode(platform::KeyEvent key) {
  return key.character != 0 ? key.character : 256 + key.scanCode;
}
int endCode(int code) {
  switch (code) {
    case 13:
      return 13;
    case 27:
      return 27;
    case 256 + 0x48:  // Up
      return 5;
    case 256 + 0x50:  // Down
      return 24;
    default:
      return 0;
  }
}

// The headless keyboard, counting waits so that an entry that waits without taking keys shows.
class CountedKeys final : public platform::KeySource {
 public:
  explicit CountedKeys(platform::HeadlessPlatform& headless) : headless_(headless) {}
  std::optional<platform::KeyEvent> pollKey() override {
    auto key = headless_.pollKey();
    if (key) ++taken;
    return key;
  }
  bool waitForKey(std::int32_t timeoutHundredths) override {
    ++waits;
    return headless_.waitForKey(timeoutHundredths);
  }
  std::size_t taken = 0;
  std::size_t waits = 0;

 private:
  platform::HeadlessPlatform& headless_;
};

// The entry's screen is looked at in display memory; rendering it at each wait is not needed.
struct NoDisplay final : platform::Display {
  void present(const platform::FrameSource&) override {}
};

struct Memory {
  std::array<std::vector<std::uint8_t>, 5> bytes;  // four planes, then the screen memory
};

Memory snapshot(const graphics::raster::EmulatedAdapter& adapter) {
  Memory m;
  for (int k = 0; k < 4; ++k) m.bytes[k].assign(adapter.plane(k).begin(), adapter.plane(k).end());
  m.bytes[4].assign(adapter.screenMemory().begin(), adapter.screenMemory().end());
  return m;
}

std::uint8_t pattern(int offset, int plane) {
  return static_cast<std::uint8_t>((static_cast<std::uint32_t>(offset) * 2654435761u) >>
                                   (8 * plane));
}

// Fills the lines of the field's row and of the rows above and below it, across the screen,
// with a pattern that a drawn pixel changes. (Elsewhere the screen stays blank: what the entry
// draws there in a colour other than 0 shows as well.)
void fillAround(graphics::raster::EmulatedAdapter& adapter, int row) {
  const graphics::raster::VideoConfig config = adapter.rasterQueryConfig();
  const int first = std::max(0, (row - 1) * config.cellHeight);
  const int last = std::min<int>(config.height, (row + 2) * config.cellHeight);
  if (config.colors == 16) {
    const int bytesPerLine = config.width / 8;
    for (int k = 0; k < 4; ++k) {
      adapter.rasterSetWritePlanes(static_cast<std::uint8_t>(1 << k));
      for (int i = first * bytesPerLine; i < last * bytesPerLine; ++i) {
        adapter.rasterWritePlaneByte(static_cast<std::uint16_t>(i), pattern(i, k));
      }
    }
    adapter.rasterSetWritePlanes(0x0F);
    return;
  }
  for (int y = first; y < last; ++y) {
    for (int i = 0; i < 80; ++i) {
      const int offset = (y & 1) * 0x2000 + (y >> 1) * 80 + i;
      adapter.rasterWriteScreenByte(static_cast<std::uint16_t>(offset), pattern(offset, 1));
    }
  }
}

struct Rectangle {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive
  bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// A changed byte of display memory (bit plane k, or the screen memory for k = 4) lies inside
// `field`, on the screen.
void checkChangedByte(const graphics::raster::VideoConfig& config, std::size_t k,
                      std::size_t offset, const Rectangle& field) {
  const auto o = static_cast<int>(offset);
  int x = 0, y = 0, pixels = 8;
  if (k < 4) {
    if (config.colors != 16) broken("a bit plane changed in a mode without planes");
    y = o / (config.width / 8);
    x = o % (config.width / 8) * 8;
  } else {
    if (config.colors == 16) broken("the screen memory changed in a planar mode");
    pixels = config.colors == 4 ? 4 : 8;
    const int half = o >= 0x2000 ? 1 : 0;
    y = 2 * ((o - half * 0x2000) / 80) + half;
    x = (o - half * 0x2000) % 80 * pixels;
  }
  if (y >= config.height) broken("display memory past the screen changed");
  if (!field.holds(x, y) || !field.holds(x + pixels - 1, y)) {
    std::fprintf(stderr, "number_entry: pixels %d..%d of line %d changed outside %d,%d-%d,%d\n", x,
                 x + pixels - 1, y, field.x1, field.y1, field.x2, field.y2);
    std::abort();
  }
}

void checkOnlyFieldChanged(const graphics::raster::EmulatedAdapter& adapter, const Memory& before,
                           const Rectangle& field) {
  const Memory after = snapshot(adapter);
  const graphics::raster::VideoConfig config = adapter.rasterQueryConfig();
  constexpr std::size_t kBlock = 256;
  for (std::size_t k = 0; k < 5; ++k) {
    for (std::size_t block = 0; block < after.bytes[k].size(); block += kBlock) {
      if (std::memcmp(&after.bytes[k][block], &before.bytes[k][block], kBlock) == 0) continue;
      for (std::size_t offset = block; offset < block + kBlock; ++offset) {
        if (after.bytes[k][offset] != before.bytes[k][offset]) {
          checkChangedByte(config, k, offset, field);
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const int modeIndex = data[0] % 6;
  const int row = static_cast<std::int8_t>(data[1]) % 27;
  const int column = static_cast<std::int8_t>(data[2]) % 84;
  const int width = static_cast<std::int8_t>(data[3]) % 84;
  const int decimals = static_cast<std::int8_t>(data[4]) % 12;
  const double value = valueOf(data[5], data[6], data[7]);
  const bool withColour = data[8] < 0x80;
  const int colour = data[8] % 20;

  platform::KeyScript script;
  std::vector<platform::KeyEvent> keys;
  for (std::size_t i = 9; i + 1 < size; i += 2) {
    keys.push_back({data[i], data[i + 1]});
    script.addKey(0, keys.back());
  }
  platform::HeadlessPlatform headless(script, 0, true);
  CountedKeys counted(headless);
  NoDisplay noDisplay;
  app::Machine machine({counted, headless, noDisplay});
  const graphics::NameTable& table = machine.table();
  table.call("SETGRMODE", {modeIndex});
  graphics::raster::EmulatedAdapter& adapter = machine.adapter();
  fillAround(adapter, row);
  const Memory before = snapshot(adapter);
  const int cellHeight = adapter.rasterQueryConfig().cellHeight;
  constexpr std::int16_t kUntouched = 777;
  machine.keys().setLastKeyCode(kUntouched);

  graphics::Value result;
  const bool keysRanOut =
      platform::runUntilStopped([&] {
        result = withColour ? table.call("GGETNUM", {row, column, value, width, decimals, colour})
                            : table.call("GGETNUM", {row, column, value, width, decimals});
      }).has_value();

  if (counted.waits > keys.size() + 1) broken("more waits than keys");
  const bool entered = counted.waits > 0 || counted.taken > 0;
  Rectangle field;
  if (entered) {
    field = {8 * column, cellHeight * row, 8 * (column + width) - 1, cellHeight * (row + 1) - 1};
  }
  checkOnlyFieldChanged(adapter, before, field);

  // The entry ends at the first ending key; without one the keys run out.
  std::size_t ending = keys.size();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (endCode(entryCode(keys[i])) != 0) {
      ending = i;
      break;
    }
  }
  const std::int16_t lastKey = machine.keys().lastKeyCode();
  if (keysRanOut) {
    if (!entered || ending != keys.size()) broken("the keys ran out past an ending key");
    if (lastKey != kUntouched) broken("the last key code changed before the entry ended");
    return 0;
  }
  if (!result.isNumber() || !std::isfinite(result.number())) broken("the result is not finite");
  if (!entered) {
    if (result.number() != 0 || lastKey != kUntouched) broken("a refused call did something");
    return 0;
  }
  if (counted.taken != ending + 1) broken("the entry did not end at the first ending key");
  if (lastKey != endCode(entryCode(keys[ending])))
    broken("the last key code is not the ending key's");
  if (lastKey == 27 && result.number() != 0) broken("Esc gave a number");
  return 0;
}
