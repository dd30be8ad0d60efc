/*
 * Turns a decoded drawing into the bytes of a picture file, in two steps that must be given the
 * same EncodeChoice. encodeSizeCheck makes the check a reader runs on the header's size, and
 * encodeDrawing then works on the pixels of a drawing that passed it. The pixels may be reshaped
 * by rows and shrunk to fit, then are mapped to palette indexes, padded if need be and encoded,
 * with warnings gathered on the way. Both steps use the same shaping and padding helpers, so the
 * size checked is the size written unless the picture is shrunk to fit.
 */
#include "tools/picture/encode_drawing.h"

#include <algorithm>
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
  // Rounds up to whole bytes: with 8 pixels a byte, 13 gives 20 / 8 * 8 = 16, and 16 stays 16.
  return (width + mode.pixelsPerByte - 1) / mode.pixelsPerByte * mode.pixelsPerByte;
}
int paddedHeight(int height, int modeIndex) {
  // Modes 0 and 1 store the even lines, then the odd ones, with one row count for both halves, so
  // 5 lines become 6.
  return modeIndex <= 1 ? (height + 1) / 2 * 2 : height;
}

// The index is used unchecked, so modeIndex must be 0 to 4 before anything here is called.
const PictureMode& modeOf(const EncodeChoice& choice) {
  return kPictureModes[static_cast<std::size_t>(choice.modeIndex)];
}

// The height in the mode's lines of a drawing `height` pixels high.
int shapedHeight(int height, const EncodeChoice& choice) {
  return choice.monitorShape ? modeLines(height, modeOf(choice)) : height;
}

// The drawing made `width` x `height`, each pixel the one of the drawing under its centre.
Drawing shrunk(const Drawing& drawing, int width, int height) {
  Drawing out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // The centre of row y lies at (2y + 1) / 2 target rows. Halving 4 rows to 2 takes rows 1 * 4 /
    // 4 = 1 and 3 * 4 / 4 = 3. Since 2y + 1 is below 2 * height, the result stays inside the
    // drawing; the long long factor keeps the product from overflowing an int. Pixels are picked,
    // not averaged, so no new colours arise.
    const int sy = static_cast<int>((2LL * y + 1) * drawing.height / (2LL * height));
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>((2LL * x + 1) * drawing.width / (2LL * width));
      out.pixels[static_cast<std::size_t>(y) * width + x] =
          drawing.pixels[static_cast<std::size_t>(sy) * drawing.width + sx];
    }
  }
  return out;
}

// The screen a picture is for, as a message names it: the trainer's own, or a mode by its index
// (--mode).
std::string screenOfMode(int modeIndex) {
  return modeIndex == 4 ? tr("the trainer's 640 x 350 screen") : tr("mode index {1}", modeIndex);
}

}  // namespace

DrawingSizeCheck encodeSizeCheck(const EncodeChoice& choice) {
  // The choice is captured by value because the check is called after this function has returned.
  return [choice](int width, int height) -> Status {
    const PictureMode& mode = modeOf(choice);
    const int modeIndex = choice.modeIndex;
    if (choice.kind == PictureKind::kScreen) {
      const int drawnHeight = choice.monitorShape ? squareScreenHeight(mode) : mode.height;
      if (width == mode.width && height == drawnHeight) return {};
      if (!choice.monitorShape && width == mode.width && height == squareScreenHeight(mode) &&
          squareScreenHeight(mode) != mode.height) {
        // The name is left empty here: checkDrawingSize takes only the reason from a refusal and
        // puts the drawing's name to it.
        return failure("", tr("is {1}; a screen picture for {2} must be {3}: a drawing in square "
                              "pixels, as {1} is, is made so by {4}",
                              sizeText(width, height), screenOfMode(modeIndex),
                              sizeText(mode.width, drawnHeight), optionWord("--aspect 4:3")));
      }
      return failure(
          "", choice.monitorShape
                  ? tr("is {1}; a screen picture for {2} must be {3} with {4}",
                       sizeText(width, height), screenOfMode(modeIndex),
                       sizeText(mode.width, drawnHeight), optionWord("--aspect 4:3"))
                  : tr("is {1}; a screen picture for {2} must be {3}", sizeText(width, height),
                       screenOfMode(modeIndex), sizeText(mode.width, drawnHeight)));
    }
    if (choice.fit && modeIndex == 4) return {};  // made smaller by encodeDrawing
    // The size tested is the one the file's header will hold: first shaped to the mode's lines,
    // then padded, in the order encodeDrawing follows. The message still gives the drawing's own
    // size.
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
  // A screen picture must come out at exactly the mode's height; a question picture's rows change
  // only in proportion.
  Drawing image = choice.monitorShape
                      ? resampleRows(drawing, kind == PictureKind::kScreen
                                                  ? mode.height
                                                  : shapedHeight(drawing.height, choice))
                      : drawing;
  EncodedPicture encoded;
  // On the trainer's question screen the picture covers the variants from column 40 and the
  // prompt from row 17 when it is larger than the space beside them, as check says.
  if (kind == PictureKind::kQuestion && modeIndex == 4 &&
      (paddedWidth(image.width, mode) > kBesideVariantsWidth ||
       image.height > kBesideVariantsHeight)) {
    if (choice.fit) {
      // The tighter side sets the scale, and it is below 1 because one side is too large: 640x200
      // gives min(0.5, 0.84), so 320x100. The clamp to 1 keeps a very flat drawing alive: 2000x1
      // has scale 0.16, which would truncate its height to 0.
      const double scale = std::min(double{kBesideVariantsWidth} / image.width,
                                    double{kBesideVariantsHeight} / image.height);
      const int width = std::clamp(static_cast<int>(image.width * scale), 1, kBesideVariantsWidth);
      const int height =
          std::clamp(static_cast<int>(image.height * scale), 1, kBesideVariantsHeight);
      encoded.warnings.push_back(tr("made {1} from {2} to fit beside the variants ({3})",
                                    sizeText(width, height), sizeText(image.width, image.height),
                                    optionWord("--fit")));
      image = shrunk(image, width, height);  // padded below, to at most 320
    } else {
      encoded.warnings.push_back(
          tr("{1} does not fit the {2} pixels beside the variants (from x 320, y 70): the "
             "trainer draws it over the variant lines and the prompt; give {3} to make it the "
             "largest size that fits, keeping its shape",
             sizeText(image.width, image.height),
             sizeText(kBesideVariantsWidth, kBesideVariantsHeight), optionWord("--fit")));
    }
  }
  // Taken after any shrinking, so the padding warning below starts from the size that is really
  // padded.
  const std::string size = sizeText(image.width, image.height);

  MappedImage mapped = mapToMode(drawing, image, modeIndex, kind);
  // Only one of the two colour warnings is given: having more colours than the mode can show
  // outranks having inexact ones.
  if (mapped.distinctColours > mode.colours) {
    encoded.warnings.push_back(trn("{1} colour quantised to the {2} of mode index {3}",
                                   "{1} colours quantised to the {2} of mode index {3}",
                                   mapped.distinctColours, mapped.distinctColours, mode.colours,
                                   modeIndex));
  } else if (mapped.inexactColours > 0) {
    encoded.warnings.push_back(trn("{1} colour is not the mode's own; it became the nearest",
                                   "{1} colours are not the mode's own; each became the nearest",
                                   mapped.inexactColours, mapped.inexactColours));
  }

  // A screen picture already has the mode's full size here, by the size check and the resampling,
  // so it skips the padding.
  if (kind == PictureKind::kScreen) {
    encoded.file = encodeScreenPicture(mapped.image, modeIndex, mapped.colours);
    return encoded;
  }
  const int width = paddedWidth(image.width, mode);
  const int height = paddedHeight(image.height, modeIndex);
  if (width != image.width || height != image.height) {
    encoded.warnings.push_back(tr("padded from {1} to {2} with colour 0 at the right and bottom",
                                  size, sizeText(width, height)));
    // The constructor fills the pixels with zero, so whatever the copy below does not reach is
    // colour 0.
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
