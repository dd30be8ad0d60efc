// trenazher-sample-draw OUTDIR: draws the bundled bank's pictures as PNG files in the trainer's
// 640 x 350, 16-colour mode, ready for `trenazher-picture encode`: tren.png (the screen picture)
// and one NAME.png per question picture.

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/cp866.h"
#include "platform/file/file_writes.h"
#include "platform/png/png_file.h"
#include "sample/src/question_pictures.h"
#include "tools/picture/canvas.h"
#include "tools/picture/menu_screen.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "trenazher-sample-draw: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace trenazher::base::literals;
  using trenazher::picture_tool::Canvas;
  using trenazher::platform::writePng;
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(argc == 2 ? stdout : stderr,
                 "usage: trenazher-sample-draw OUTDIR\n"
                 "Draws tren.png and the question pictures of the sample bank into OUTDIR.\n");
    return argc == 2 ? 0 : 2;
  }
  const std::filesystem::path out = argv[1];
  if (const auto made = trenazher::platform::makeFolder(out, true); !made) {
    return fail(out.string() + ": " + made.error().reason);
  }

  // The menu screen as trenazher-bank title draws it for any bank, with the sample's title.
  Canvas screen;
  trenazher::picture_tool::drawMenuScreen(screen, "ТРЕНАЖЕР"_cp866,
                                          "Основы работы на персональном компьютере"_cp866);
  if (auto e = writePng(out / "tren.png", screen.frame()); !e) return fail(e.error().message());

  for (const auto& picture : trenazher::sample::questionPictures()) {
    Canvas canvas;
    picture.draw(canvas);
    const auto path = out / (std::string(picture.name) + ".png");
    if (auto e = writePng(path, canvas.frame(picture.width, picture.height)); !e) {
      return fail(e.error().message());
    }
  }
  return 0;
}
