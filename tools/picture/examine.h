#pragma once
// What `trenazher-picture info` says about a picture file: its kind, mode and size, and any
// damage that would make the trainer show something other than what the file seems to hold.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "pictures/sequential_source.h"
#include "tools/picture/file_kinds.h"

namespace trenazher::picture_tool {

enum class FileKind { kScreen, kQuestion };

// Question pictures start with "CGr"; anything else is taken for a screen picture.
// The bytes of a picture file. A file larger than any picture (16 MiB) is refused unread.
Result<std::vector<std::uint8_t>> readPictureFile(const std::string& fileName);

FileKind kindOf(std::span<const std::uint8_t> bytes);
// The mode index the file was made for, or -1 when the file is too short to say.
int modeByte(std::span<const std::uint8_t> bytes);

struct PictureReport {
  FileKind kind = FileKind::kScreen;
  int modeIndex = -1;
  int width = 0;  // pixels
  int height = 0;
  std::vector<std::string> facts;   // one line each: streams, rows, colours
  std::vector<std::string> damage;  // the trainer would show less, more or nothing
  std::vector<std::string> notes;   // harmless oddities
  // Bytes after the whole picture that the loader never reads (one of the notes).
  std::uint64_t neverRead = 0;
};

// What the loader makes of the file `source` of `size` bytes, reading only as far as it reads.
PictureReport examinePicture(pictures::SequentialSource& source, std::uint64_t size);
PictureReport examinePicture(std::span<const std::uint8_t> bytes);

struct ExaminedFile {
  std::uint64_t size = 0;
  std::vector<std::uint8_t> head;  // the first kKindHeadBytes at most
  ContentKind contentKind = ContentKind::kEmpty;
  PictureReport report;  // for a question or screen picture
};
// A file examined by name: its first bytes tell what it is, and a picture is read as far as
// its loader reads, however large the file is. Fails when it cannot be opened or read.
Result<ExaminedFile> examinePictureFile(const std::string& fileName);

}  // namespace trenazher::picture_tool
