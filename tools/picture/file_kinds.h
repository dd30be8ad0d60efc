#pragma once
// What a file is, told from its first bytes, and what to say when it is not the kind of file
// that was expected: "a PNG drawing, not a picture made by encode: run ...". Every message about
// a file of the wrong kind, in trenazher-picture and in trenazher-bank check, is made here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trenazher::picture_tool {

enum class ContentKind {
  kEmpty,
  kPng,
  kJpeg,
  kBmp,
  kGif,
  kScreenPicture,    // as the screen picture loader takes it: byte 7 is 1 or 21
  kQuestionPicture,  // "CGr"
  kText,
  kOther,
};

// How many first bytes contentKindOf looks at; fewer when the file is shorter.
inline constexpr std::size_t kKindHeadBytes = 512;

ContentKind contentKindOf(std::span<const std::uint8_t> head);
// The first bytes of a file, kKindHeadBytes at most; or nothing when it cannot be read.
std::optional<ContentKind> contentKindOfFile(const std::string& fileName);

bool isDrawing(ContentKind kind);  // PNG, JPEG, BMP or GIF: what encode reads
// "a PNG drawing", "a screen picture (such as tren.pic)", "a text file", "an empty file".
std::string_view kindName(ContentKind kind);

// What the file was given as.
enum class Wanted {
  kScreenPicture,    // tren.pic
  kQuestionPicture,  // a question's picture (PICT)
  kPicture,          // either: decode, info
  kDrawing,          // what encode reads
};

// When `found` is not what is wanted: what the file is and what to do, in the words of the
// people who make banks, to follow "FILE is " or "this is ": "a PNG drawing, not a picture made
// by encode: run trenazher-picture encode q1.png --kind question -o q1.pic". `file` is the name
// the command it suggests uses. Nothing when the kind is the one wanted.
std::optional<std::string> wrongKind(ContentKind found, Wanted wanted, std::string_view file);

}  // namespace trenazher::picture_tool
