/*
 * Shows a picture file by running the loaders themselves against an emulated screen and rendering
 * the result. decodePicture checks the file's kind, mode and palette file first, then sets the
 * mode, calls LOADHALO or LOADPIC by the kind found, and turns the returned code into a message.
 * firstDamage and placementProblem supply the reason that the code alone does not give. The mode
 * has to be set before a loader runs, and the frame is rendered last, so it holds what the loader
 * managed to draw.
 */
#include "tools/picture/decode.h"

#include <vector>

#include "base/little_endian.h"
#include "base/messages.h"
#include "graphics/module.h"
#include "graphics/raster/emulated_adapter.h"
#include "graphics/video_modes.h"
#include "pictures/loaders.h"
#include "pictures/question_picture.h"
#include "pictures/screen_picture.h"
#include "pictures/sequential_source.h"
#include "tools/picture/file_kinds.h"

namespace trenazher::picture_tool {
namespace {

// The fallback arrives as an untranslated text, marked with trNoop by the callers, and is
// translated here only when the examination lists no damage.
std::string firstDamage(std::span<const std::uint8_t> bytes, const char* otherwise) {
  const PictureReport report = examinePicture(bytes);
  return report.damage.empty() ? tr(otherwise) : report.damage.front();
}

// An empty result means that the placement is not what stopped the picture. That includes files
// under 8 bytes, whose width byte (offset 5) and 16-bit row count (offsets 6 and 7) cannot all be
// read.
std::string placementProblem(int modeIndex, std::span<const std::uint8_t> bytes, int x, int y) {
  if (bytes.size() < 8) return {};
  const auto rows = static_cast<std::int16_t>(base::little16(bytes, 6));
  const auto range = pictures::placementRange(static_cast<std::int16_t>(modeIndex), bytes[5], rows);
  if (pictures::checkPlacement(static_cast<std::int16_t>(modeIndex), bytes[5], rows,
                               static_cast<std::int16_t>(x),
                               static_cast<std::int16_t>(y)) == pictures::Placement::kAccepted) {
    return {};
  }
  return tr(
      "position {1},{2} is refused in mode index {3} (x from {4} to {5}, y from {6} to {7}; "
      "see --at)",
      x, y, modeIndex, range.smallestX, range.largestX, range.smallestY, range.largestY);
}

}  // namespace

DecodeOutcome decodePicture(const std::string& fileName, const DecodeOptions& options) {
  DecodeOutcome outcome;
  const auto bytes = readPictureFile(fileName);
  if (!bytes) {
    outcome.status = bytes.error();
    return outcome;
  }
  const auto fail = [&](std::string reason) {
    outcome.status = failure(fileName, std::move(reason));
  };
  if (auto problem = wrongKind(contentKindOf(*bytes), Wanted::kPicture, fileName)) {
    fail(tr("this is {1}", *problem));
    return outcome;
  }
  outcome.kind = kindOf(*bytes);
  outcome.modeIndex = options.modeIndex ? *options.modeIndex : modeByte(*bytes);
  const int fileMode = modeByte(*bytes);
  if (outcome.modeIndex < 0 || outcome.modeIndex > 4) {
    fail(outcome.modeIndex < 0
             ? tr("too short to be a picture")
             : tr("mode index {1} is not a picture mode (0 to 4)", outcome.modeIndex));
    return outcome;
  }

  if (!options.paletteFile.empty()) {
    // Opened only to report an unreadable palette file before any drawing starts; the opened file
    // is dropped, and the palette is loaded further down.
    if (auto palette = pictures::SequentialFile::open(options.paletteFile); !palette) {
      outcome.status = palette.error();
      return outcome;
    }
    if (outcome.modeIndex < 2) {
      outcome.warnings.push_back(
          tr("the palette file is not used in mode index {1}", outcome.modeIndex));
    }
  }

  // The adapter and module are new for each call, so no pixels or palette carry over from a
  // picture decoded earlier.
  graphics::raster::EmulatedAdapter adapter;
  graphics::NoKeys keys;
  graphics::GraphicsModule module(adapter, adapter, keys);
  const std::vector<graphics::Value> mode = {outcome.modeIndex};
  graphics::SETGRMODE(module, graphics::Arguments(mode));

  // Can be true only when the caller gave a mode index, since otherwise both values come from the
  // same mode byte.
  const bool wrongMode = fileMode != outcome.modeIndex;
  const std::string madeFor = tr("made for mode index {1}, not {2}", fileMode, outcome.modeIndex);
  // A refused picture draws nothing and gives no PNG; a damaged one shows what it drew.
  bool drawn = true;
  if (outcome.kind == FileKind::kScreen) {
    std::vector<graphics::Value> arguments = {fileName};
    if (!options.paletteFile.empty()) arguments.emplace_back(options.paletteFile);
    const auto result = pictures::LOADHALO(module, graphics::Arguments(arguments));
    if (result == graphics::Value(pictures::kNotScreenPicture)) {
      fail(firstDamage(*bytes, trNoop("not a screen picture")));
      drawn = false;
    } else if (result == graphics::Value(pictures::kScreenOtherMode)) {
      // With matching modes this result cannot mean a real mismatch, so it is reported as a file
      // that stops short of its mode byte.
      fail(wrongMode ? madeFor : tr("the file ends before its mode byte"));
      drawn = false;
    } else if (result != graphics::Value(pictures::kScreenLoaded)) {
      // Here drawn stays true: the part that reached the screen is still rendered beside the
      // error.
      fail(firstDamage(*bytes, trNoop("the file ends before the picture is complete")));
    }
  } else {
    // The trainer loads the screen picture with its palette before the question pictures.
    if (!options.paletteFile.empty() && outcome.modeIndex >= 2) {
      pictures::loadPaletteFile(adapter, options.paletteFile);
    }
    const std::vector<graphics::Value> arguments = {fileName, options.x, options.y};
    const auto result = pictures::LOADPIC(module, graphics::Arguments(arguments));
    if (result != graphics::Value(pictures::kQuestionLoaded)) {
      const std::string placement =
          placementProblem(outcome.modeIndex, *bytes, options.x, options.y);
      // LOADPIC's result does not separate a refusal from a picture that broke off, so the causes
      // are ruled out in turn. Only a file with the right mode, an accepted position and at least
      // 8 bytes counts as partly drawn.
      drawn = !wrongMode && placement.empty() && bytes->size() >= 8;
      fail(wrongMode            ? madeFor
           : !placement.empty() ? placement
                                : firstDamage(*bytes, trNoop("the file ends inside the rows")));
    }
  }
  // Loaded, but damaged all the same (a stream without its end marker, one that writes past the
  // screen): the damage info names is a failure of decode too, with what was drawn written.
  if (outcome.status && !wrongMode) {
    // Runs only while the status is still ok, so it does not replace a reason found above.
    if (const PictureReport report = examinePicture(*bytes); !report.damage.empty()) {
      fail(report.damage.front());
    }
  }
  if (drawn) {
    outcome.frame.emplace();
    adapter.render(*outcome.frame);
  }
  return outcome;
}

}  // namespace trenazher::picture_tool
