#pragma once
// The trainer's menu screen, tren.pic, drawn from a bank's title: the title across a band in the
// middle, a subtitle line under it, the labels of the three menu items beside their frames, a
// small PC, and the notice box left plain for the program's own. The bundled bank's screen is
// this drawing with its own title.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tools/picture/canvas.h"

namespace trenazher::picture_tool {

// The longest title and subtitle, in characters: a line of the trainer's 8 x 14 font across the
// screen with a margin on either side. A short title is drawn larger (three or two times).
inline constexpr std::size_t kMostTitleCharacters = 76;
inline constexpr std::size_t kMostSubtitleCharacters = 76;

// Draws the menu screen over the whole canvas. Both texts are CP866 and no longer than the
// limits above (longer ones are cut); the subtitle may be empty.
void drawMenuScreen(Canvas& canvas, std::string_view titleCp866, std::string_view subtitleCp866);

// What a text meant for the menu screen is called in a message: the command line's argument or
// option, or the page's field.
struct MenuTitleNames {
  std::string title;
  std::string subtitle;
};

// tren.pic of the menu screen with this title (CP866, not empty) and subtitle, for the 640 x 350
// mode; or why not, the error naming the text as `names` call it.
Result<std::vector<std::uint8_t>> menuScreenPicture(std::string_view titleCp866,
                                                    std::string_view subtitleCp866,
                                                    const MenuTitleNames& names);

}  // namespace trenazher::picture_tool
