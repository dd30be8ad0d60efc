/*
 * Draws a bank's menu screen from a title and a subtitle and writes it into the bank's folder.
 * Both texts go from UTF-8 to CP866 before the picture is made, and a text that cannot be
 * converted is reported under the name the caller gave for it. The file is looked up first, so
 * that an existing one is replaced only on request.
 */
#include "tools/bank/menu_title.h"

#include <string>

#include "base/messages.h"
#include "platform/file/name_resolver.h"
#include "platform/file/output_file.h"
#include "tools/bank/lms/question_record.h"

namespace trenazher::bank {

bool hasMenuScreen(const std::filesystem::path& folder) {
  const platform::ResolvedName found = platform::resolvePath(folder, kMenuScreenFile);
  return found.match == platform::NameMatch::kExact || found.match == platform::NameMatch::kFound;
}

Result<std::vector<std::uint8_t>> menuScreenOfTitle(std::string_view title,
                                                    std::string_view subtitle,
                                                    const picture_tool::MenuTitleNames& names) {
  const auto titleText = platformTextToCp866(title);
  if (!titleText) return failure(names.title, titleText.error().reason);
  const auto subtitleText = platformTextToCp866(subtitle);
  if (!subtitleText) return failure(names.subtitle, subtitleText.error().reason);
  return picture_tool::menuScreenPicture(*titleText, *subtitleText, names);
}

Status writeMenuScreen(const std::filesystem::path& folder, std::string_view title,
                       std::string_view subtitle, const picture_tool::MenuTitleNames& names,
                       bool replace) {
  // Made before the folder is looked at, so a refused title leaves the bank as it was.
  const auto picture = menuScreenOfTitle(title, subtitle, names);
  if (!picture) return picture.error();
  const platform::ResolvedName found = platform::resolvePath(folder, kMenuScreenFile);
  const bool there =
      found.match == platform::NameMatch::kExact || found.match == platform::NameMatch::kFound;
  // An existing file keeps the spelling it was found under: TREN.PIC is itself replaced and gets
  // no second file beside it.
  const std::filesystem::path target = folder / (there ? found.name : std::string(kMenuScreenFile));
  if (there && !replace) {
    return failure(target.string(), tr("already exists; give --force to replace it"));
  }
  return platform::writeWholeFile(target, *picture, replace);
}

}  // namespace trenazher::bank
