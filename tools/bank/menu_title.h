#pragma once
// A bank's menu screen drawn from its title (trenazher-bank title, scorm --title, the workshop's
// "Название банка"): the texts as a teacher writes them, in UTF-8, made the trainer's CP866, and
// tren.pic put in the bank's folder.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tools/picture/menu_screen.h"

namespace trenazher::bank {

// The name the trainer opens its menu screen by.
inline constexpr std::string_view kMenuScreenFile = "tren.pic";

// Whether the bank in `folder` has a menu screen the trainer finds (tren.pic in any letter case,
// one file of that name only).
bool hasMenuScreen(const std::filesystem::path& folder);

// tren.pic drawn from a title and a subtitle (UTF-8, either with a word processor's quotes,
// dashes and ellipsis, which become their plain forms), or why not, naming the text as `names`
// call it.
Result<std::vector<std::uint8_t>> menuScreenOfTitle(std::string_view title,
                                                    std::string_view subtitle,
                                                    const picture_tool::MenuTitleNames& names);

// The same written whole into `folder` as its tren.pic (the name the trainer finds there, if
// there is one); an existing one only when `replace`.
Status writeMenuScreen(const std::filesystem::path& folder, std::string_view title,
                       std::string_view subtitle, const picture_tool::MenuTitleNames& names,
                       bool replace);

}  // namespace trenazher::bank
