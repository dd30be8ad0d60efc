#include "tools/bank/lms/lms_import.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <variant>

#include "base/messages.h"
#include "tools/bank/lms/aiken_reader.h"
#include "tools/bank/lms/gift_reader.h"
#include "tools/bank/lms/moodle_xml_reader.h"
#include "tools/bank/lms/picture_files.h"
#include "tools/bank/lms/question_record.h"
#include "tools/bank/table/table_file.h"

namespace trenazher::bank {
namespace {

constexpr std::size_t kShortName = 40;  // characters

using NextQuestion = std::function<Result<std::optional<Question>>()>;

// The start of the text, cut at a character boundary, for a question without a name.
std::string shortName(const std::string& text) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;  // inside a character
    if (characters++ == kShortName) return text.substr(0, at) + "...";
  }
  return text;
}

bool isTaken(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(path, ignored).type() !=
         std::filesystem::file_type::not_found;
}

}  // namespace

std::string DosPictureNames::claim(std::string_view sourceName) {
  std::string_view stem = sourceName.substr(0, sourceName.rfind('.'));
  if (const std::size_t slash = stem.find_last_of("/\\"); slash != std::string_view::npos) {
    stem.remove_prefix(slash + 1);
  }
  std::string base;
  for (char c : stem) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') &&
        base.size() < 8) {
      base += c;
    }
  }
  if (base.empty()) base = "PICTURE";
  std::string name = base + ".PIC";
  // The numbers go on from the last one given for this base, so that many pictures of one
  // name cost no more than one each.
  for (unsigned& n = lastNumber_[base]; taken_.contains(name);) {
    const std::string number = std::to_string(++n);
    name = base.substr(0, 8 - std::min<std::size_t>(8, number.size())) + number + ".PIC";
  }
  taken_.insert(name);
  return name;
}

LmsImport importLms(const std::filesystem::path& source, LmsFormat format,
                    const std::filesystem::path& table, bool replace, TableDate date) {
  LmsImport result;
  const std::string sourceName = source.string();
  if (!replace && isTaken(table)) {
    result.status = failure(table.string(), "already exists; give --force to replace it");
    return result;
  }
  auto opened = SourceStream::open(source);
  if (!opened) {
    result.status = opened.error();
    return result;
  }
  SourceStream& in = *opened;
  MoodleXmlReader moodle(in);
  GiftReader gift(in);
  AikenReader aiken(in);
  const NextQuestion next = [&]() -> Result<std::optional<Question>> {
    switch (format) {
      case LmsFormat::kMoodleXml:
        return moodle.next();
      case LmsFormat::kGift:
        return gift.next();
      case LmsFormat::kAiken:
        break;
    }
    return aiken.next();
  };

  const std::filesystem::path folder =
      table.has_parent_path() ? table.parent_path() : std::filesystem::path(".");
  DosPictureNames names;
  const auto undo = [&](Error error) {
    for (const std::string& picture : result.pictures) {
      std::error_code ignored;
      std::filesystem::remove(folder / picture, ignored);
    }
    result.pictures.clear();
    result.records = 0;
    result.status = std::move(error);
    return result;
  };

  std::vector<std::vector<std::string>> records;
  while (true) {
    auto got = next();
    if (!got) {
      return undo(failure(sourceName, got.error().message()));
    }
    std::optional<Question>& question = *got;
    if (!question) break;
    const std::string name = question->name.empty() ? shortName(question->text) : question->name;
    const auto skip = [&](std::string reason) {
      result.skipped.push_back({question->line, name, std::move(reason)});
    };

    std::vector<std::uint8_t> picture;
    if (question->picture && question->notImportable.empty()) {
      auto made = pngAsQuestionPicture(question->picture->png, question->picture->name);
      if (!made) {
        skip("picture " + made.error().message());
        continue;
      }
      picture = std::move(*made);
    }
    auto built = recordOfQuestion(*question, !picture.empty());
    if (!built) {
      skip(built.error().reason);
      continue;
    }
    RecordFields& fields = *built;
    if (!picture.empty()) {
      std::string pictureName;
      do {
        pictureName = names.claim(question->picture->name);
      } while (!replace && isTaken(folder / pictureName));
      if (Status written = writeTableFile(
              folder / pictureName,
              std::string_view(reinterpret_cast<const char*>(picture.data()), picture.size()),
              replace);
          !written) {
        return undo(written.error());
      }
      result.pictures.push_back(pictureName);
      fields[kPict] = pictureName;
    }
    records.emplace_back(fields.begin(), fields.end());
  }
  if (records.empty()) {
    return undo(failure(sourceName, "no question could become a record"));
  }
  const auto tableFields = importedTableFields();
  if (Status written = writeTableFile(table, encodeDbf(tableFields, records, date), replace);
      !written) {
    return undo(written.error());
  }
  result.records = records.size();
  return result;
}

std::string skippedLine(const std::filesystem::path& source, const SkippedQuestion& skipped) {
  return tr("{1}: line {2}: skipped '{3}': {4}", source.string(), skipped.line, skipped.name,
            skipped.reason);
}

std::string lmsImportSummary(const std::filesystem::path& table, const LmsImport& result) {
  const std::size_t pictures = result.pictures.size();
  return table.string() + ": " + trn("{1} record", "{1} records", result.records, result.records) +
         ", " + trn("{1} picture", "{1} pictures", pictures, pictures) + "; " +
         tr("{1} skipped", result.skipped.size());
}

}  // namespace trenazher::bank
