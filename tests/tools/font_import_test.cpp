#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "tools/font_import/cp866_font.h"
#include "tools/font_import/drawn_glyphs.h"
#include "tools/font_import/psf.h"

namespace trenazher::font_import {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

void putLe32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PSF2 file: every glyph lists the characters given for it.
Bytes psf2(std::uint32_t width, std::uint32_t height, const std::vector<Bytes>& glyphs,
           const std::vector<std::vector<char32_t>>* table) {
  Bytes out = {0x72, 0xB5, 0x4A, 0x86};
  putLe32(out, 0);                                          // version
  putLe32(out, 32);                                         // header size
  putLe32(out, table ? 1 : 0);                              // flags: has a table
  putLe32(out, static_cast<std::uint32_t>(glyphs.size()));  // glyph count
  putLe32(out, static_cast<std::uint32_t>(glyphs.empty() ? 0 : glyphs[0].size()));
  putLe32(out, height);
  putLe32(out, width);
  for (const auto& glyph : glyphs) out.insert(out.end(), glyph.begin(), glyph.end());
  if (table) {
    for (const auto& characters : *table) {
      std::string utf8;
      for (char32_t c : characters) base::appendUtf8(utf8, c);
      out.insert(out.end(), utf8.begin(), utf8.end());
      out.push_back(0xFF);
    }
  }
  return out;
}

std::optional<Bytes> glyphOf(const PsfFont& font, char32_t character) {
  auto glyph = font.glyphFor(character);
  if (!glyph) return std::nullopt;
  return Bytes(glyph->begin(), glyph->end());
}

// Both versions carry the same font: glyph 1 shows Ж and K, then a sequence (e with an acute)
// that must not count as e; 'A' is listed twice and keeps its first glyph.
const Bytes kPsf2 = concat({
    {0x72, 0xB5, 0x4A, 0x86},                        // magic
    {0, 0, 0, 0},                                    // version
    {32, 0, 0, 0},                                   // header size
    {1, 0, 0, 0},                                    // flags: Unicode table
    {3, 0, 0, 0},                                    // 3 glyphs
    {2, 0, 0, 0},                                    // of 2 bytes
    {2, 0, 0, 0},                                    // 2 rows
    {8, 0, 0, 0},                                    // 8 pixels wide
    {0x81, 0x42},                                    // glyph 0
    {0x18, 0x24},                                    // glyph 1
    {0xFF, 0x00},                                    // glyph 2
    {'A', 0xFF},                                     // glyph 0: A
    {0xD0, 0x96, 'K', 0xFE, 'e', 0xCC, 0x81, 0xFF},  // glyph 1: Ж, K, sequence e + U+0301
    {'A', 'B', 0xFF},                                // glyph 2: A again, B
});

Bytes psf1WithSameFont() {
  Bytes out = {0x36, 0x04, 0x02, 2};  // magic, mode: 256 glyphs with a table, 2 rows
  Bytes glyphs(256 * 2, 0);
  std::copy(kPsf2.begin() + 32, kPsf2.begin() + 38, glyphs.begin());
  out.insert(out.end(), glyphs.begin(), glyphs.end());
  out.insert(out.end(), {'A', 0, 0xFF, 0xFF});
  out.insert(out.end(), {0x16, 0x04, 'K', 0, 0xFE, 0xFF, 'e', 0, 0x01, 0x03, 0xFF, 0xFF});
  out.insert(out.end(), {'A', 0, 'B', 0, 0xFF, 0xFF});
  for (int glyph = 3; glyph < 256; ++glyph) out.insert(out.end(), {0xFF, 0xFF});
  return out;
}

TEST(PsfParse, FindsTheGlyphOfEachListedCharacter) {
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {{"Psf2", kPsf2}, {"Psf1", psf1WithSameFont()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = parsePsf(c.file);
    ASSERT_TRUE(result) << result.error().reason;
    const PsfFont& font = *result;
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.height, 2);
    EXPECT_TRUE(font.hasUnicodeTable);
    EXPECT_EQ(glyphOf(font, U'A'), (Bytes{0x81, 0x42}));
    EXPECT_EQ(glyphOf(font, U'Ж'), (Bytes{0x18, 0x24}));
    EXPECT_EQ(glyphOf(font, U'K'), (Bytes{0x18, 0x24}));
    EXPECT_EQ(glyphOf(font, U'B'), (Bytes{0xFF, 0x00}));
    EXPECT_EQ(glyphOf(font, U'e'), std::nullopt);
    EXPECT_EQ(glyphOf(font, U'\u0301'), std::nullopt);
  }
}

TEST(PsfParse, WideGlyphsTakeTwoBytesARow) {
  std::vector<std::vector<char32_t>> table = {{U'W'}};
  auto result = parsePsf(psf2(10, 2, {{0xFF, 0xC0, 0x80, 0x40}}, &table));
  ASSERT_TRUE(result) << result.error().reason;
  EXPECT_EQ(result->bytesPerGlyph, 4u);
  EXPECT_EQ(glyphOf(*result, U'W'), (Bytes{0xFF, 0xC0, 0x80, 0x40}));
}

TEST(PsfParse, RejectsBrokenFiles) {
  Bytes header = Bytes(kPsf2.begin(), kPsf2.begin() + 32);
  Bytes glyphs = Bytes(kPsf2.begin() + 32, kPsf2.begin() + 38);
  Bytes psf1 = psf1WithSameFont();
  Bytes badGlyphSize = header;
  badGlyphSize[20] = 3;
  struct Case {
    const char* name;
    Bytes file;
    const char* error;
  };
  const Case cases[] = {
      {"NoMagic", {'h', 'e', 'l', 'l', 'o'}, "not a PSF font"},
      {"Psf2HeaderCut", Bytes(kPsf2.begin(), kPsf2.begin() + 20), "PSF2 header is truncated"},
      {"Psf1HeaderCut", {0x36, 0x04, 0x02}, "PSF1 header is truncated"},
      {"GlyphsCut", Bytes(kPsf2.begin(), kPsf2.begin() + 37), "ends inside the glyph data"},
      {"GlyphSizeWrong", concat({badGlyphSize, glyphs}), "does not fit 8x2"},
      {"TableEntryUnterminated", Bytes(kPsf2.begin(), kPsf2.end() - 1),
       "ends inside the entry of glyph 2"},
      {"TableMissing", concat({header, glyphs}), "ends inside the entry of glyph 0"},
      {"OverlongUtf8", concat({header, glyphs, {0xC0, 0x81, 0xFF}}), "malformed UTF-8"},
      // Header, 512 bytes of glyphs and the 4 bytes of glyph 0's entry.
      {"Psf1TableCut", Bytes(psf1.begin(), psf1.begin() + 520), "ends inside the entry of glyph 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = parsePsf(c.file);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().reason.find(c.error), std::string::npos) << result.error().reason;
  }
}

// A font of every CP866 character, stored in reverse order so that taking glyphs by code instead
// of by character shows. The glyph of code n has the rows n, ~n, then zeros. The pointer at
// code 0x10 is listed as U+25B6, the way the console fonts do; omit leaves a character out.
Bytes cp866Psf(std::uint32_t width, std::uint32_t height, char32_t omit = 0) {
  std::vector<Bytes> glyphs;
  std::vector<std::vector<char32_t>> table;
  for (int code = 255; code >= 0; --code) {
    Bytes rows(height * ((width + 7) / 8), 0);
    rows[0] = static_cast<std::uint8_t>(code);
    rows[1] = static_cast<std::uint8_t>(~code);
    glyphs.push_back(rows);
    char32_t character = base::cp866Glyph(static_cast<std::uint8_t>(code));
    if (character == 0x25BA) character = 0x25B6;
    table.push_back(character == omit ? std::vector<char32_t>{} : std::vector{character});
  }
  return psf2(width, height, glyphs, &table);
}

Result<Cp866Font> cp866FontOf(const Bytes& file) {
  auto psf = parsePsf(file);
  if (!psf) {
    ADD_FAILURE() << psf.error().reason;
    return psf.error();
  }
  return cp866FontFrom(*psf);
}

TEST(Cp866Font, TakesEachCodeFromItsCharacter) {
  auto result = cp866FontOf(cp866Psf(8, 2));
  ASSERT_TRUE(result) << result.error().reason;
  const Cp866Font& font = *result;
  ASSERT_EQ(font.glyphs.size(), 512u);
  // The font's glyph of U+0000 is not blank; code 0 is an empty cell all the same.
  EXPECT_EQ(font.glyphs[0], 0);
  EXPECT_EQ(font.glyphs[1], 0);
  EXPECT_EQ(font.origins[0], GlyphOrigin::kEmpty);
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(font.glyphs[2 * code], code);
    EXPECT_EQ(font.glyphs[2 * code + 1], static_cast<std::uint8_t>(~code));
    EXPECT_EQ(font.origins[code], code == 0x10 ? GlyphOrigin::kStandIn : GlyphOrigin::kFont);
  }
}

TEST(Cp866Font, AMissingCharacterIsDrawnOrNamed) {
  struct Case {
    const char* name;
    Bytes file;
    const char* error;  // empty: the import succeeds
  };
  const Case cases[] = {
      {"ArrowMissing", cp866Psf(8, 2, U'↓'), "no glyph for code 0x19 U+2193 ↓"},
      {"PointerAndItsStandInMissing", cp866Psf(8, 2, U'▶'), "no glyph for code 0x10 U+25BA ►"},
      {"BoxPieceMissingAtHeight2", cp866Psf(8, 2, U'╢'), "no glyph for code 0xB6 U+2562 ╢"},
      {"BoxPieceMissingAtHeight14", cp866Psf(8, 14, U'╢'), ""},
      {"NineWide", cp866Psf(9, 2), "the glyphs are 9 pixels wide, not 8"},
      {"NoTable", psf2(8, 2, {{0, 0}}, nullptr), "the font has no Unicode table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = cp866FontOf(c.file);
    EXPECT_EQ(result ? "" : result.error().reason, c.error);
    EXPECT_EQ(result.ok(), *c.error == '\0');
  }
}

TEST(Cp866Font, DrawnGlyphsFillTheGapsOf8x14Fonts) {
  auto result = cp866FontOf(cp866Psf(8, 14, U'╢'));
  ASSERT_TRUE(result) << result.error().reason;
  EXPECT_EQ(result->origins[0xB6], GlyphOrigin::kDrawn);
  auto drawn = drawnGlyph(14, U'╢');
  ASSERT_TRUE(drawn);
  EXPECT_EQ(Bytes(result->glyphs.begin() + 0xB6 * 14, result->glyphs.begin() + 0xB7 * 14),
            Bytes(drawn->begin(), drawn->end()));
}

}  // namespace
}  // namespace trenazher::font_import
