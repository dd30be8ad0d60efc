// What a file is, from its first bytes, and what the tools say when it is the wrong kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/picture/file_kinds.h"

namespace trenazher::picture_tool {
namespace {

// Copies the text into bytes of its own, so a temporary string is enough as the argument. A plain
// literal becomes a view that ends at its first zero byte. Rows where zeros must count pass a
// std::string with an explicit length, as the Bmp row does with 18, and that number has to follow
// any change to the literal.
std::vector<std::uint8_t> bytes(std::string_view text) {
  // Each char is converted modulo 256, so \x89 arrives as 137 even where char is signed and holds
  // it as -119.
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(ContentKind, ToldFromTheFirstBytes) {
  const struct {
    const char* name;
    // The whole input of contentKindOf: no file name goes with it, so an extension cannot sway the
    // answer.
    std::vector<std::uint8_t> head;
    ContentKind kind;
  } cases[] = {
      {"Empty", {}, ContentKind::kEmpty},
      {"Png", bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR"), ContentKind::kPng},
      // 0x89 is a letter in CP866: a signature cut short is no PNG, but text.
      {"PngCutInItsSignature", bytes("\x89PNG"), ContentKind::kText},
      {"Jpeg", bytes("\xFF\xD8\xFF\xE0\0\x10JFIF"), ContentKind::kJpeg},
      // The start marker alone is a JPEG cut short, for the JPEG reader to call damaged.
      {"JpegCutAfterItsStartMarker", bytes("\xFF\xD8"), ContentKind::kJpeg},
      {"Gif87", bytes("GIF87a\x10\0\x10\0"), ContentKind::kGif},
      {"Gif89", bytes("GIF89a"), ContentKind::kGif},
      {"Bmp", bytes(std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18)),
       ContentKind::kBmp},
      // "BM" alone begins many texts.
      {"TextStartingWithBM", bytes("BMW and Audi\n"), ContentKind::kText},
      {"QuestionPicture", bytes(std::string("CGr\x04\0\x01\x01\0", 8)),
       ContentKind::kQuestionPicture},
      {"ScreenPictureKind1", bytes(std::string("TRENPIC\x01\0\0\x04\0", 12)),
       ContentKind::kScreenPicture},
      {"ScreenPictureKind21", bytes(std::string("       \x15\0\0\x04\0", 12)),
       ContentKind::kScreenPicture},
      {"Utf8Text", bytes("Вопрос,Ответ\r\n"), ContentKind::kText},
      {"Cp866Text", bytes("\x82\xAE\xAF\xE0\xAE\xE1\t1\n"), ContentKind::kText},
      {"BinaryZeros", std::vector<std::uint8_t>(16, 0), ContentKind::kOther},
  };
  for (const auto& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which one failed.
    EXPECT_EQ(contentKindOf(c.head), c.kind) << c.name;
  }
}

// No file is opened here: the kind found is given by the row, and the name serves only to build
// the advice.
TEST(WrongKind, SaysWhatTheFileIsAndWhatToDo) {
  const struct {
    const char* name;
    ContentKind found;
    // kPicture takes either picture kind, so its advice leaves the choice open as "question (or
    // screen)"; the narrower values name one kind.
    Wanted wanted;
    // The output name is this one with its extension changed: pics/sign.png gives pics/sign.pic,
    // while PICT gets sign.pic without the folder. A drawing already called tren.pic would be its
    // own output, so the advice renames it to tren.bmp first.
    const char* file;
    // No value means the file is of the wanted kind. Otherwise the text is compared whole, and it
    // starts at the kind, without the path that readDrawing's errors put in front.
    std::optional<std::string> message;
  } cases[] = {
      {"QuestionPictureWanted", ContentKind::kQuestionPicture, Wanted::kQuestionPicture, "q.pic",
       std::nullopt},
      {"EitherPictureForDecode", ContentKind::kScreenPicture, Wanted::kPicture, "tren.pic",
       std::nullopt},
      {"DrawingForEncode", ContentKind::kGif, Wanted::kDrawing, "a.gif", std::nullopt},
      {"DrawingNamedInPict", ContentKind::kPng, Wanted::kQuestionPicture, "pics/sign.png",
       "a PNG drawing, not a picture made by encode: run trenazher-picture encode pics/sign.png "
       "--kind question -o pics/sign.pic, and give sign.pic in PICT"},
      {"DrawingWithAPictureName", ContentKind::kBmp, Wanted::kScreenPicture, "tren.pic",
       "a BMP drawing, not a picture made by encode: rename it tren.bmp and run "
       "trenazher-picture encode tren.bmp --kind screen -o tren.pic"},
      {"NameThatNeedsQuotes", ContentKind::kJpeg, Wanted::kPicture, "my photo.jpg",
       "a JPEG photo or drawing, not a picture made by encode: run trenazher-picture encode "
       "'my photo.jpg' --kind question (or screen) -o 'my photo.pic'"},
      {"QuestionPictureAsScreen", ContentKind::kQuestionPicture, Wanted::kScreenPicture, "tren.pic",
       "a question picture, not a screen picture: make one from a drawing with "
       "trenazher-picture encode --kind screen"},
      {"PictureGivenToEncode", ContentKind::kScreenPicture, Wanted::kDrawing, "tren.pic",
       "a screen picture (such as tren.pic), not a drawing: trenazher-picture decode tren.pic -o "
       "DRAWING.png gives a drawing of it to change"},
      {"TextGivenToEncode", ContentKind::kText, Wanted::kDrawing, "q.csv",
       "a text file, not a drawing: give a PNG, JPEG, BMP or GIF file"},
      {"EmptyForDecode", ContentKind::kEmpty, Wanted::kPicture, "q.pic",
       "an empty file, not a picture made by encode: make one from a drawing with "
       "trenazher-picture encode --kind question (or screen)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wrongKind(c.found, c.wanted, c.file), c.message) << c.name;
  }
}

}  // namespace
}  // namespace trenazher::picture_tool
