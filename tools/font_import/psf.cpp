/*
 * Reads PSF1 and PSF2 console fonts from a byte buffer into a PsfFont. parsePsf picks the format
 * by its magic bytes; the format's parser checks the header, copies the glyph bitmaps with
 * takeGlyphs, and then reads the Unicode table that follows them. The table fills
 * glyphOfCharacter, which glyphFor uses to find a bitmap. The helpers return an error text, or
 * nothing on success, and the parsers turn that text into a refusal.
 */
#include "tools/font_import/psf.h"

#include "base/little_endian.h"
#include "base/utf8.h"

namespace trenazher::font_import {
namespace {

constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint8_t kPsf1Has512Glyphs = 0x01;
constexpr std::uint8_t kPsf1HasTable = 0x02;
constexpr std::uint8_t kPsf1HasSequences = 0x04;
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::uint16_t kPsf1SequenceStart = 0xFFFE;
constexpr std::uint16_t kPsf1GlyphEnd = 0xFFFF;
constexpr std::uint8_t kPsf2SequenceStart = 0xFE;
constexpr std::uint8_t kPsf2GlyphEnd = 0xFF;
// Far above any console font; keeps the size arithmetic well inside 64 bits.
constexpr std::uint32_t kMaxGlyphs = 65536;
constexpr std::uint32_t kMaxSide = 256;

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  if (bytes.size() < magic.size()) return false;
  for (std::size_t i = 0; i < magic.size(); ++i) {
    if (bytes[i] != magic[i]) return false;
  }
  return true;
}

// The first argument stays empty because the parser knows no file name; the caller adds it to the
// message.
Error refused(std::string reason) {
  return failure({}, std::move(reason));
}

// try_emplace keeps the first entry, so a character listed under two glyphs belongs to the earlier
// one.
void addCharacter(PsfFont& font, char32_t character, std::size_t glyph) {
  font.glyphOfCharacter.try_emplace(character, glyph);
}

// PSF1 table: per glyph, 16-bit little-endian characters, then 0xFFFE before each sequence,
// then 0xFFFF.
std::optional<std::string> readPsf1Table(std::span<const std::uint8_t> table, PsfFont& font) {
  // The entries carry no glyph number: the n-th terminator closes the entry of glyph n, so each
  // entry has to be read to its end.
  std::size_t at = 0;
  for (std::size_t glyph = 0; glyph < font.glyphCount(); ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (at + 2 > table.size()) {
        return "the Unicode table ends inside the entry of glyph " + std::to_string(glyph);
      }
      const std::uint16_t value = base::little16(table, at);
      at += 2;
      if (value == kPsf1GlyphEnd) break;
      if (value == kPsf1SequenceStart) {
        // A sequence stands for several characters together, so its members must not be mapped
        // singly. The flag holds until the glyph's end mark, as sequences come last in an entry.
        inSequence = true;
      } else if (!inSequence) {
        addCharacter(font, value, glyph);
      }
    }
  }
  return std::nullopt;
}

// PSF2 table: per glyph, UTF-8 characters, then 0xFE before each sequence, then 0xFF.
std::optional<std::string> readPsf2Table(std::span<const std::uint8_t> table, PsfFont& font) {
  std::size_t at = 0;
  for (std::size_t glyph = 0; glyph < font.glyphCount(); ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (at >= table.size()) {
        return "the Unicode table ends inside the entry of glyph " + std::to_string(glyph);
      }
      // The two marks are tested before decoding; 0xFE and 0xFF never occur in UTF-8, so they
      // cannot be mistaken for part of a character.
      if (table[at] == kPsf2GlyphEnd) {
        ++at;
        break;
      }
      if (table[at] == kPsf2SequenceStart) {
        inSequence = true;
        ++at;
        continue;
      }
      const std::string_view text(reinterpret_cast<const char*>(table.data()), table.size());
      auto decoded = base::decodeUtf8(text, at);
      if (!decoded) {
        return "malformed UTF-8 in the Unicode table entry of glyph " + std::to_string(glyph);
      }
      if (!inSequence) addCharacter(font, decoded->value, glyph);
      at += decoded->length;
    }
  }
  return std::nullopt;
}

std::optional<std::string> takeGlyphs(std::span<const std::uint8_t> bytes, std::size_t offset,
                                      std::size_t count, PsfFont& font) {
  // Needs bytesPerGlyph set beforehand. The largest PSF2 request is 65536 glyphs of 256 * 32
  // bytes, 512 MiB, which does not overflow 64 bits.
  std::size_t size = count * font.bytesPerGlyph;
  // The offset is compared first because the unsigned subtraction would wrap if the offset lay
  // past the end.
  if (offset > bytes.size() || bytes.size() - offset < size) {
    return "the file ends inside the glyph data (" + std::to_string(count) + " glyphs of " +
           std::to_string(font.bytesPerGlyph) + " bytes expected)";
  }
  auto data = bytes.subspan(offset, size);
  font.glyphs.assign(data.begin(), data.end());
  return std::nullopt;
}

Result<PsfFont> parsePsf1(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kHeaderSize = 4;
  if (bytes.size() < kHeaderSize) return refused("the PSF1 header is truncated");
  std::uint8_t mode = bytes[2];
  PsfFont font;
  font.width = 8;
  font.height = bytes[3];
  font.bytesPerGlyph = bytes[3];
  if (font.height == 0) return refused("the glyph height is 0");
  std::size_t count = (mode & kPsf1Has512Glyphs) != 0 ? 512 : 256;
  if (auto error = takeGlyphs(bytes, kHeaderSize, count, font)) return refused(*error);
  // Either flag means that a table follows, so a font that sets only the sequence flag has its
  // table read too.
  font.hasUnicodeTable = (mode & (kPsf1HasTable | kPsf1HasSequences)) != 0;
  if (font.hasUnicodeTable) {
    // The table starts right after the bitmaps, so takeGlyphs must have filled glyphs by now.
    auto table = bytes.subspan(kHeaderSize + font.glyphs.size());
    if (auto error = readPsf1Table(table, font)) return refused(*error);
  }
  return font;
}

Result<PsfFont> parsePsf2(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kHeaderSize = 32;
  if (bytes.size() < kHeaderSize) return refused("the PSF2 header is truncated");
  std::uint32_t headerSize = base::little32(bytes, 8);
  std::uint32_t flags = base::little32(bytes, 12);
  std::uint32_t count = base::little32(bytes, 16);
  std::uint32_t glyphSize = base::little32(bytes, 20);
  std::uint32_t height = base::little32(bytes, 24);
  std::uint32_t width = base::little32(bytes, 28);
  // A larger header is accepted; the glyphs are then taken from headerSize, not from byte 32.
  if (headerSize < kHeaderSize) return refused("the PSF2 header size is below 32");
  // These bounds come before the size check below, so its 32-bit product is at most 256 * 32 and
  // cannot overflow.
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    return refused("the glyph size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is out of range");
  }
  if (count > kMaxGlyphs) return refused("too many glyphs: " + std::to_string(count));
  // Rows are padded to whole bytes: a width of 9 takes 2 bytes, so a 9x16 glyph must be 32 bytes.
  if (glyphSize != height * ((width + 7) / 8)) {
    return refused("the glyph size of " + std::to_string(glyphSize) + " bytes does not fit " +
                   std::to_string(width) + "x" + std::to_string(height) + " pixels");
  }
  PsfFont font;
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.bytesPerGlyph = glyphSize;
  if (auto error = takeGlyphs(bytes, headerSize, count, font)) return refused(*error);
  font.hasUnicodeTable = (flags & kPsf2HasTable) != 0;
  if (font.hasUnicodeTable) {
    auto table = bytes.subspan(headerSize + font.glyphs.size());
    if (auto error = readPsf2Table(table, font)) return refused(*error);
  }
  return font;
}

}  // namespace

// The returned span points into glyphs, so it is valid only while this font lives and its glyphs
// are unchanged.
std::optional<std::span<const std::uint8_t>> PsfFont::glyphFor(char32_t character) const {
  auto found = glyphOfCharacter.find(character);
  if (found == glyphOfCharacter.end()) return std::nullopt;
  return std::span<const std::uint8_t>(glyphs).subspan(found->second * bytesPerGlyph,
                                                       bytesPerGlyph);
}

Result<PsfFont> parsePsf(std::span<const std::uint8_t> bytes) {
  if (startsWith(bytes, kPsf2Magic)) return parsePsf2(bytes);
  if (startsWith(bytes, kPsf1Magic)) return parsePsf1(bytes);
  // 0x1F 0x8B opens gzip data; console fonts are often stored compressed, so this case gets a
  // message that says what to do.
  if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) {
    return refused("not a PSF font but gzip data; gunzip it first");
  }
  return refused("not a PSF font (no PSF1 or PSF2 magic)");
}

}  // namespace trenazher::font_import
