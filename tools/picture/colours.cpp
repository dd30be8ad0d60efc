/*
 * Works out which colours a mode can show and turns RGB pixels into indexes of them. modeColours
 * lists the colours and nearest picks the closest by distance. mapToMode counts the colours of the
 * source drawing, tries the 64 background and palette pairs when a mode-0 screen picture may
 * choose its own, then builds one table from colour to index and runs the pixels through it. The
 * pair has to be settled before the table, because an index is a position in that pair's list.
 */
#include "tools/picture/colours.h"

#include <limits>
#include <map>

#include "graphics/raster/emulated_adapter.h"

namespace trenazher::picture_tool {
namespace {

// The fixed palettes of the 4-colour mode, as standard colour numbers.
constexpr std::array<std::array<int, 3>, 4> kFixedPalettes = {
    {{2, 4, 6}, {3, 5, 7}, {10, 12, 14}, {11, 13, 15}}};

std::uint32_t standardRgb(int number) {
  return graphics::raster::toRgb(
      graphics::raster::kStandardColors[static_cast<std::size_t>(number)]);
}

// Squared differences of red, green and blue, added with equal weight: 0xAA5500 and 0xAA0000
// differ by 85 in green alone, which gives 7225.
std::int64_t distance(std::uint32_t a, std::uint32_t b) {
  std::int64_t sum = 0;
  for (int shift : {16, 8, 0}) {
    const std::int64_t d = static_cast<std::int64_t>((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// The nearest colour's index; the lowest index among equals.
std::uint8_t nearest(std::uint32_t rgb, const std::vector<std::uint32_t>& palette) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < palette.size(); ++i) {
    if (distance(rgb, palette[i]) < distance(rgb, palette[best])) best = i;
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace

std::vector<std::uint32_t> modeColours(int modeIndex, Mode0Colours colours) {
  if (modeIndex == 0) {
    // The masks keep both numbers inside their tables. The background becomes index 0 and the
    // fixed colours 1 to 3.
    std::vector<std::uint32_t> shown = {standardRgb(colours.background & 15)};
    for (int number : kFixedPalettes[colours.palette & 3]) shown.push_back(standardRgb(number));
    return shown;
  }
  if (modeIndex == 1) return {standardRgb(0), standardRgb(15)};
  std::vector<std::uint32_t> shown;
  shown.reserve(16);
  for (int k = 0; k < 16; ++k) shown.push_back(standardRgb(k));
  return shown;
}

MappedImage mapToMode(const platform::PngImage& png, int modeIndex, PictureKind kind) {
  return mapToMode(png, png, modeIndex, kind);
}

MappedImage mapToMode(const platform::PngImage& png, const platform::PngImage& resampled,
                      int modeIndex, PictureKind kind) {
  std::map<std::uint32_t, std::int64_t> counts;
  for (std::uint32_t rgb : png.pixels) ++counts[rgb & 0xFFFFFF];

  MappedImage mapped;
  mapped.distinctColours = static_cast<int>(counts.size());
  if (modeIndex == 0 && kind == PictureKind::kScreen) {
    std::int64_t bestError = std::numeric_limits<std::int64_t>::max();
    // The mode's own colours first, so that they win a tie.
    for (int palette : {1, 0, 2, 3}) {
      for (int background = 0; background < 16; ++background) {
        const Mode0Colours candidate{static_cast<std::uint8_t>(background),
                                     static_cast<std::uint8_t>(palette)};
        const auto shown = modeColours(0, candidate);
        std::int64_t error = 0;
        // A colour's error is multiplied by the pixels that have it, so a large area outweighs a
        // few stray dots.
        for (const auto& [rgb, count] : counts)
          error += distance(rgb, shown[nearest(rgb, shown)]) * count;
        if (error < bestError) {
          bestError = error;
          mapped.colours = candidate;
        }
      }
    }
  }
  const auto shown = modeColours(modeIndex, mapped.colours);
  std::map<std::uint32_t, std::uint8_t> indexOf;
  for (const auto& [rgb, count] : counts) {
    indexOf[rgb] = nearest(rgb, shown);
    if (shown[indexOf[rgb]] != rgb) ++mapped.inexactColours;
  }
  mapped.image = IndexedImage(resampled.width, resampled.height);
  for (std::size_t i = 0; i < resampled.pixels.size(); ++i) {
    const std::uint32_t rgb = resampled.pixels[i] & 0xFFFFFF;
    const auto known = indexOf.find(rgb);
    // Resampling can produce colours that the drawing itself did not have; these are not in the
    // table and are matched here.
    mapped.image.pixels[i] = known != indexOf.end() ? known->second : nearest(rgb, shown);
  }
  return mapped;
}

}  // namespace trenazher::picture_tool
