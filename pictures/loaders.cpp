#include "pictures/loaders.h"

#include "pictures/question_picture.h"
#include "pictures/screen_picture.h"
#include "pictures/sequential_source.h"
#include "platform/file/input_file.h"

namespace trenazher::pictures {
namespace {

bool pictureMode(std::int16_t modeIndex) {
  return modeIndex >= 0 && modeIndex <= 4;
}

// The file that a name finds in the bank's folder, as DOS finds names: letter case ignored,
// a CP866 name also finding its UTF-8 spelling.
std::string findFile(const std::filesystem::path& folder, std::string_view name) {
  return platform::pathInFolder(folder, name).string();
}

}  // namespace

graphics::Value LOADHALO(graphics::GraphicsModule& module, const graphics::Arguments& arguments,
                         const std::filesystem::path& folder) {
  const std::int16_t modeIndex = module.state().modeIndex;
  if (!arguments.countBetween(1, 2) || !arguments.isText(0) || !pictureMode(modeIndex)) {
    return kScreenBadCall;
  }
  auto file = SequentialFile::open(findFile(folder, arguments.text(0)));
  if (!file) return kScreenUnreadable;
  const ScreenPictureLoad load = loadScreenPicture(module.raster(), modeIndex, *file);
  // Only after a complete picture. A palette file that cannot be opened leaves the palette alone
  // and the result as it is.
  if (load.result == kScreenLoaded && modeIndex >= 2 && arguments.countIs(2) &&
      arguments.isText(1)) {
    loadPaletteFile(module.raster(), findFile(folder, arguments.text(1)));
  }
  return load.result;
}

graphics::Value LOADPIC(graphics::GraphicsModule& module, const graphics::Arguments& arguments,
                        const std::filesystem::path& folder) {
  const std::int16_t modeIndex = module.state().modeIndex;
  if (!arguments.countIs(3) || !arguments.isText(0) || !arguments.areNumbers(1, 2) ||
      !pictureMode(modeIndex)) {
    return kQuestionFailed;
  }
  const std::int16_t x = arguments.int16(1);
  const std::int16_t y = arguments.int16(2);
  auto file = SequentialFile::open(findFile(folder, arguments.text(0)));
  if (!file) return kQuestionFailed;
  return loadQuestionPicture(module.raster(), modeIndex, *file, x, y).result;
}

void registerPictureFunctions(graphics::NameTable& table, graphics::GraphicsModule& module,
                              const std::filesystem::path& folder) {
  table.add("LOADHALO", [&module, &folder](std::span<const graphics::Value> values) {
    return LOADHALO(module, graphics::Arguments(values), folder);
  });
  table.add("LOADPIC", [&module, &folder](std::span<const graphics::Value> values) {
    return LOADPIC(module, graphics::Arguments(values), folder);
  });
}

}  // namespace trenazher::pictures
