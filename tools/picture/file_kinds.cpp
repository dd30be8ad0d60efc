/*
 * Tells from a file's first bytes what it holds, and words the advice for a file that is not what
 * a command wanted. contentKindOf tries the signatures in a fixed order, and contentKindOfFile
 * feeds it the head of a named file. wrongKind compares the kind found with the kind wanted and,
 * where they differ, builds one sentence from the name tables, the --kind option and, for a
 * drawing, the full encode command. The tables hold untranslated text, which wrongKind passes
 * through tr.
 */
#include "tools/picture/file_kinds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "base/little_endian.h"
#include "base/messages.h"
#include "cli/shell_word.h"
#include "platform/file/input_file.h"

namespace trenazher::picture_tool {
namespace {

bool startsWith(std::span<const std::uint8_t> head, std::string_view signature) {
  // The length test keeps std::equal inside `head`. The cast matters where char is signed: '\x89'
  // would be -119 there and never equal the byte 137.
  return head.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), head.begin(),
                    [](char s, std::uint8_t b) { return static_cast<std::uint8_t>(s) == b; });
}

// A BMP: "BM", then at offset 14 the size of one of the known info headers.
bool isBmp(std::span<const std::uint8_t> head) {
  // 18 bytes are needed to read the four at offset 14. The sizes accepted below have zero bytes in
  // them, which isText refuses, so a text that happens to begin with "BM" is not taken for a
  // drawing.
  if (!startsWith(head, "BM") || head.size() < 18) return false;
  const std::uint32_t infoSize = base::little32(head, 14);
  return infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 ||
         infoSize == 108 || infoSize == 124;
}

// Text in any of the encodings a bank's files come in (UTF-8, CP866, Windows-1251): no control
// bytes but the line and page breaks, tabs and the old end-of-file mark.
bool isText(std::span<const std::uint8_t> head) {
  // Bytes from 0x80 up all pass, since the three encodings use them for letters. An empty head
  // would pass as well, but contentKindOf has returned kEmpty before asking.
  return std::all_of(head.begin(), head.end(), [](std::uint8_t b) {
    return b >= 0x20 ? b != 0x7F : b == '\t' || b == '\n' || b == '\r' || b == '\f' || b == 0x1A;
  });
}

std::string_view extensionOf(ContentKind kind) {
  switch (kind) {
    case ContentKind::kPng:
      return ".png";
    case ContentKind::kJpeg:
      return ".jpg";
    case ContentKind::kBmp:
      return ".bmp";
    case ContentKind::kGif:
      return ".gif";
    default:
      return ".pic";
  }
}

std::string kindOption(Wanted wanted) {
  switch (wanted) {
    case Wanted::kScreenPicture:
      return "--kind screen";
    case Wanted::kQuestionPicture:
      return "--kind question";
    // Where either kind of picture will do, the choice is left to the reader.
    default:
      return tr("--kind question (or screen)");
  }
}

bool isPicName(const std::filesystem::path& name) {
  std::string extension = name.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".pic";
}

// "run trenazher-picture encode q1.png --kind question -o q1.pic"; a drawing that already has a
// picture's name is renamed first, so that the picture can take the name the bank uses.
std::string encodeAdvice(ContentKind drawing, Wanted wanted, std::string_view file) {
  const std::filesystem::path given(file);
  std::filesystem::path source = given;
  std::filesystem::path picture = given;
  const bool renamed = isPicName(given);
  if (renamed) {
    // The new extension follows the contents, not the name: a PNG called q1.pic is to be renamed
    // q1.png and encoded with -o q1.pic.
    source.replace_extension(extensionOf(drawing));
  } else {
    picture.replace_extension(".pic");
  }
  const std::string command = "trenazher-picture encode " + tools::shellWord(source.string()) +
                              " " + kindOption(wanted) + " -o " +
                              tools::shellWord(picture.string());
  std::string advice =
      renamed ? tr("rename it {1} and run {2}", tools::shellWord(source.string()), command)
              : tr("run {1}", command);
  // The table names a question's picture; the trainer finds its screen picture by name.
  if (wanted == Wanted::kQuestionPicture && picture != given) {
    advice = tr("{1}, and give {2} in PICT", advice, picture.filename().string());
  }
  return advice;
}

std::string_view wantedName(Wanted wanted) {
  switch (wanted) {
    case Wanted::kScreenPicture:
      return trNoop("a screen picture");
    case Wanted::kQuestionPicture:
      return trNoop("a question picture");
    case Wanted::kPicture:
      return trNoop("a picture made by encode");
    case Wanted::kDrawing:
      return trNoop("a drawing");
  }
  return "";
}

}  // namespace

// The drawings come before the loaders' tests because the screen picture test looks at a single
// byte. A GIF 320 pixels wide stores 0x0140 low byte first at offset 6, so its byte 7 is 1 and it
// would pass for a screen picture.
ContentKind contentKindOf(std::span<const std::uint8_t> head) {
  if (head.empty()) return ContentKind::kEmpty;
  if (startsWith(head, "\x89PNG\r\n\x1a\n")) return ContentKind::kPng;
  if (startsWith(head, "\xFF\xD8\xFF")) return ContentKind::kJpeg;
  // A whole file of the JPEG start marker alone: a JPEG cut short (no text starts so).
  if (head.size() == 2 && head[0] == 0xFF && head[1] == 0xD8) return ContentKind::kJpeg;
  if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) return ContentKind::kGif;
  if (isBmp(head)) return ContentKind::kBmp;
  // The loaders' own tests, in the order the trainer would apply them.
  if (startsWith(head, "CGr")) return ContentKind::kQuestionPicture;
  // Both values are control bytes that isText refuses, so trying this test first takes no file
  // away from kText.
  if (head.size() >= 8 && (head[7] == 1 || head[7] == 21)) return ContentKind::kScreenPicture;
  if (isText(head)) return ContentKind::kText;
  return ContentKind::kOther;
}

// Gives no value when the file cannot be opened or read; an empty file is kEmpty, which is a
// proper answer.
std::optional<ContentKind> contentKindOfFile(const std::string& fileName) {
  auto file = platform::InputFile::open(fileName);
  if (!file) return std::nullopt;
  std::array<std::uint8_t, kKindHeadBytes> head{};
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(head.size(), file->size()));
  if (file->readAt(0, std::span(reinterpret_cast<char*>(head.data()), size)) != 0) {
    return std::nullopt;
  }
  // Only the bytes read are passed on. The zeros after them in the array would make a short text
  // file fail isText.
  return contentKindOf(std::span(head).first(size));
}

bool isDrawing(ContentKind kind) {
  return kind == ContentKind::kPng || kind == ContentKind::kJpeg || kind == ContentKind::kBmp ||
         kind == ContentKind::kGif;
}

std::string_view kindName(ContentKind kind) {
  switch (kind) {
    case ContentKind::kEmpty:
      return trNoop("an empty file");
    case ContentKind::kPng:
      return trNoop("a PNG drawing");
    case ContentKind::kJpeg:
      return trNoop("a JPEG photo or drawing");
    case ContentKind::kBmp:
      return trNoop("a BMP drawing");
    case ContentKind::kGif:
      return trNoop("a GIF drawing");
    case ContentKind::kScreenPicture:
      return trNoop("a screen picture (such as tren.pic)");
    case ContentKind::kQuestionPicture:
      return trNoop("a question picture");
    case ContentKind::kText:
      return trNoop("a text file");
    case ContentKind::kOther:
      return trNoop("neither a picture made by trenazher-picture encode nor a drawing it reads");
  }
  return "";
}

// No value means the file is of the wanted kind. A match returns from the switch, and a mismatch
// breaks out of it to the messages below.
std::optional<std::string> wrongKind(ContentKind found, Wanted wanted, std::string_view file) {
  const bool picture =
      found == ContentKind::kScreenPicture || found == ContentKind::kQuestionPicture;
  switch (wanted) {
    case Wanted::kScreenPicture:
      if (found == ContentKind::kScreenPicture) return std::nullopt;
      break;
    case Wanted::kQuestionPicture:
      if (found == ContentKind::kQuestionPicture) return std::nullopt;
      break;
    case Wanted::kPicture:
      if (picture) return std::nullopt;
      break;
    case Wanted::kDrawing:
      if (isDrawing(found)) return std::nullopt;
      break;
  }
  // The names are literals of the tables above, each whole.
  const std::string what = tr(kindName(found).data());
  // A wanted drawing is dealt with first, because the messages after it all advise running encode
  // to make a picture.
  if (wanted == Wanted::kDrawing) {
    if (picture) {
      return tr(
          "{1}, not a drawing: trenazher-picture decode {2} -o DRAWING.png gives a drawing "
          "of it to change",
          what, tools::shellWord(file));
    }
    return tr("{1}, not a drawing: give a PNG, JPEG, BMP or GIF file", what);
  }
  // Here the file itself can be encoded, so the advice is the whole command with its name filled
  // in.
  if (isDrawing(found)) {
    return tr("{1}, not a picture made by encode: {2}", what, encodeAdvice(found, wanted, file));
  }
  // The name of kOther already says that the file is no picture, so the last message leaves out
  // the "not ..." part. A question picture given for a screen picture comes through here.
  if (found != ContentKind::kOther) {
    return tr("{1}, not {2}: make one from a drawing with trenazher-picture encode {3}", what,
              tr(wantedName(wanted).data()), kindOption(wanted));
  }
  return tr("{1}: make one from a drawing with trenazher-picture encode {2}", what,
            kindOption(wanted));
}

}  // namespace trenazher::picture_tool
