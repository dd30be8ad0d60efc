#include "tools/picture/encode_drawing.h"

#include <string>

#include "base/messages.h"
#include "tools/picture/encoder.h"
#include "tools/picture/pixel_shape.h"

namespace trenazher::picture_tool {
namespace {

std::string sizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// The size the picture file will have: a question picture's padded to whole display bytes
// (and, in the interleaved modes, to an even count of lines).
int paddedWidth(int width, const PictureMode& mode) {
  return (width + mode.pixelsPerByte - 1) / mode.pixelsPerByte * mode.pixelsPerByte;
}
int paddedHeight(int height, int modeIndex) {
  return modeIndex <= 1 ? (height + 1) / 2 * 2 : height;
}

const PictureMode& modeOf(const EncodeChoice& choice) {
  return kPictureModes[static_cast<std::size_t>(choice.modeIndex)];
}

// The height in the mode's lines of a drawing `height` pixels high.
int shapedHeight(int height, const EncodeChoice& choice) {
  return choice.monitorShape ? modeLines(height, modeOf(choice)) : height;
}

}  // namespace

DrawingSizeCheck encodeSizeCheck(const EncodeChoice& choice) {
  return [choice](int width, int height) -> Status {
    const PictureMode& mode = modeOf(choice);
    const int modeIndex = choice.modeIndex;
    if (choice.kind == PictureKind::kScreen) {
      const int drawnHeight = choice.monitorShape ? squareScreenHeight(mode) : mode.height;
      if (width == mode.width && height == drawnHeight) return {};
      return failure(
          "", choice.monitorShape
                  ? tr("is {1}; a screen picture in mode index {2} must be {3} with "
                       "--aspect 4:3",
                       sizeText(width, height), modeIndex, sizeText(mode.width, drawnHeight))
                  : tr("is {1}; a screen picture in mode index {2} must be {3}",
                       sizeText(width, height), modeIndex, sizeText(mode.width, drawnHeight)));
    }
    auto problem = questionSizeProblem(
        paddedWidth(width, mode), paddedHeight(shapedHeight(height, choice), modeIndex), modeIndex);
    if (!problem) return {};
    return failure("", tr("is {1}: {2}", sizeText(width, height), *problem));
  };
}

EncodedPicture encodeDrawing(const Drawing& drawing, const EncodeChoice& choice) {
  const PictureMode& mode = modeOf(choice);
  const int modeIndex = choice.modeIndex;
  const PictureKind kind = choice.kind;
  const Drawing image = choice.monitorShape
                            ? resampleRows(drawing, kind == PictureKind::kScreen
                                                        ? mode.height
                                                        : shapedHeight(drawing.height, choice))
                            : drawing;
  const std::string size = sizeText(image.width, image.height);

  EncodedPicture encoded;
  MappedImage mapped = mapToMode(drawing, image, modeIndex, kind);
  if (mapped.distinctColours > mode.colours) {
    encoded.warnings.push_back(tr("{1} colours quantised to the {2} of mode index {3}",
                                  mapped.distinctColours, mode.colours, modeIndex));
  } else if (mapped.inexactColours > 0) {
    encoded.warnings.push_back(
        tr("{1} colours are not the mode's own; each became the nearest", mapped.inexactColours));
  }

  if (kind == PictureKind::kScreen) {
    encoded.file = encodeScreenPicture(mapped.image, modeIndex, mapped.colours);
    return encoded;
  }
  const int width = paddedWidth(image.width, mode);
  const int height = paddedHeight(image.height, modeIndex);
  if (width != image.width || height != image.height) {
    encoded.warnings.push_back(tr("padded from {1} to {2} with colour 0 at the right and bottom",
                                  size, sizeText(width, height)));
    IndexedImage padded(width, height);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) padded.at(x, y) = mapped.image.at(x, y);
    }
    mapped.image = std::move(padded);
  }
  encoded.file = encodeQuestionPicture(mapped.image, modeIndex);
  return encoded;
}

}  // namespace trenazher::picture_tool
