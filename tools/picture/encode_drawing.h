#pragma once
// `encode` after the drawing is read: the size a drawing may have for the picture asked for
// (checked from its header, before its pixels are decoded), and the picture file made of its
// pixels, with what `encode` warns of. The command line reads the drawing from a file; the web
// page's workshop hands over the pixels the browser decoded.

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "tools/picture/colours.h"
#include "tools/picture/drawing_reader.h"

namespace trenazher::picture_tool {

struct EncodeChoice {
  int modeIndex = 4;
  PictureKind kind = PictureKind::kQuestion;
  bool monitorShape = false;  // --aspect 4:3: the drawing is in square pixels
  // --fit: a question picture for mode index 4 larger than the space beside the variants is
  // made the largest size that fits, keeping its shape (else it is made as it is, with a
  // warning that the trainer draws it over the variants and the prompt).
  bool fit = false;
};

// Where a question picture goes on the trainer's question screen (mode index 4): from x 320,
// y 70, beside the variants and above the prompt at row 17 (y 238).
inline constexpr int kBesideVariantsWidth = 320;
inline constexpr int kBesideVariantsHeight = 168;

// The check a drawing of width x height must pass for `choice` (readDrawing's `sizeCheck`).
DrawingSizeCheck encodeSizeCheck(const EncodeChoice& choice);

struct EncodedPicture {
  std::vector<std::uint8_t> file;     // the picture file's bytes
  std::vector<std::string> warnings;  // each as "encode" gives it after "FILE: warning: "
};

// The picture file of a drawing that passed encodeSizeCheck(choice).
EncodedPicture encodeDrawing(const Drawing& drawing, const EncodeChoice& choice);

}  // namespace trenazher::picture_tool
