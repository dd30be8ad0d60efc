#pragma once
// Showing a picture file as the trainer would: a fresh emulated screen in the picture's mode,
// the real loader called by name, the screen rendered.

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/platform.h"
#include "tools/picture/examine.h"

namespace trenazher::picture_tool {

struct DecodeOptions {
  std::optional<int> modeIndex;  // the file's own mode byte when not given
  std::string paletteFile;       // empty: none
  int x = 320;                   // where a question picture goes, as the trainer puts it
  int y = 70;
};

struct DecodeOutcome {
  FileKind kind = FileKind::kScreen;
  int modeIndex = -1;
  // What the screen shows after the loader returned, also when it failed part way.
  std::optional<platform::Frame> frame;
  // Why the picture did not load in full, naming the file; ok when it did.
  Status status;
  std::vector<std::string> warnings;
};

DecodeOutcome decodePicture(const std::string& fileName, const DecodeOptions& options);

}  // namespace trenazher::picture_tool
