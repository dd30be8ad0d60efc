/*
 * Turns a learning platform's file into a question table and its picture files. importLms pulls
 * one question at a time from the reader of the given format, converts its picture, builds the
 * record, writes the picture and adds the record. A question that cannot be converted is told and
 * skipped, while a failure of reading or writing ends the import. Picture names come from
 * DosPictureNames, which must have the reserved names before the first claim. The files are put in
 * place together by the commit at the end.
 */
#include "tools/bank/lms/lms_import.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <system_error>
#include <variant>

#include "base/messages.h"
#include "platform/file/output_file.h"
#include "tools/bank/lms/aiken_reader.h"
#include "tools/bank/lms/gift_reader.h"
#include "tools/bank/lms/moodle_xml_reader.h"
#include "tools/bank/lms/picture_files.h"
#include "tools/bank/lms/question_record.h"

namespace trenazher::bank {
namespace {

constexpr std::size_t kShortName = 40;  // characters

using NextQuestion = std::function<Result<std::optional<Question>>()>;

// The start of the text, cut at a character boundary, for a question without a name.
std::string shortName(const std::string& text) {
  // Counts the bytes that start a UTF-8 character. The 41st gives the cut, so a text of exactly 40
  // characters is returned whole and a longer one keeps 40, followed by "...".
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;  // inside a character
    if (characters++ == kShortName) return text.substr(0, at) + "...";
  }
  return text;
}

// The count is passed to the table writer as 32 bits.
constexpr std::size_t kMaxLmsRecords = std::numeric_limits<std::uint32_t>::max();

// A link is not followed, so one that points nowhere still counts as taken, and so does a path
// whose status cannot be read.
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
    // Letters are raised, and what is not a Latin letter, a digit, '_' or '-' is dropped: "My
    // photo-2024.svg" gives "MYPHOTO-", the first 8 left. A name wholly in Cyrillic leaves nothing
    // and becomes "PICTURE".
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
    // The base gives way to the number to stay within 8 characters: a second "MYPHOTO-" becomes
    // "MYPHOTO1.PIC".
    name = base.substr(0, 8 - std::min<std::size_t>(8, number.size())) + number + ".PIC";
  }
  // Kept even if the caller then finds a file of that name in the folder: asking again must give
  // another.
  taken_.insert(name);
  return name;
}

// Raised to capitals because claim makes and compares its names in capitals.
void DosPictureNames::reserve(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  taken_.insert(std::move(upper));
}

LmsImport importLms(const std::filesystem::path& source, LmsFormat format,
                    const std::filesystem::path& table, bool replace, TableDate date,
                    const std::function<void(const SkippedQuestion&)>& tellSkipped,
                    const CodePage* page,
                    const std::function<void(const SkippedQuestion&)>& tellNotKept) {
  LmsImport result;
  const std::string sourceName = source.string();
  const auto named = [](const std::filesystem::path& file, const Error& error) {
    return error.about(file.string());
  };
  // Moodle XML names its own encoding.
  auto opened = SourceStream::open(source, format == LmsFormat::kMoodleXml ? nullptr : page);
  if (!opened) {
    result.status = opened.error();
    return result;
  }
  SourceStream& in = *opened;
  auto tableFile = platform::OutputFile::create(table, replace);
  if (!tableFile) {
    result.status = named(table, tableFile.error());
    return result;
  }
  platform::OutputFile& out = **tableFile;
  MoodleXmlReader moodle(in);
  GiftReader gift(in);
  AikenReader aiken(in);
  // The three readers share one stream, but just the one for `format` is asked for questions.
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

  const std::filesystem::path folder = platform::folderOf(table);
  DosPictureNames names;
  // A question picture never takes the name of the screen picture or of the table.
  names.reserve("tren.pic");
  names.reserve(table.filename().string());
  // Nothing is in place until everything is written: pictures and table go to temporary files,
  // renamed together at the end, so that a failed or stopped import leaves the folder as it was.
  platform::OutputFiles pictures;
  // Ends the import from here on. Pictures and records are reset because the import counts as not
  // done; the number skipped stays.
  const auto fail = [&](Error error) {
    result.pictures.clear();
    result.records = 0;
    result.status = std::move(error);
    return result;
  };

  DbfFileWriter tableWriter(out, date);
  if (Status begun = tableWriter.begin(importedTableFields()); !begun) {
    return fail(named(table, begun.error()));
  }
  std::size_t records = 0;
  while (true) {
    auto got = next();
    if (!got) return fail(failure(sourceName, got.error().message()));
    std::optional<Question>& question = *got;
    if (!question) break;
    const auto skip = [&](std::string reason) {
      ++result.skipped;
      if (tellSkipped) {
        tellSkipped({question->line,
                     question->name.empty() ? shortName(question->text) : question->name,
                     std::move(reason)});
      }
    };

    std::vector<std::uint8_t> picture;
    // A question already refused by its reader has no need of the conversion and goes on to
    // recordOfQuestion without a picture.
    if (question->picture && question->notImportable.empty()) {
      auto made = drawingAsQuestionPicture(question->picture->bytes, question->picture->name);
      if (!made) {
        skip(tr("picture {1}", made.error().message()));
        continue;
      }
      picture = std::move(*made);
    }
    // Built before the picture is named and written, so a refused question uses up no name and
    // adds no file.
    auto built = recordOfQuestion(*question, !picture.empty());
    if (!built) {
      skip(built.error().reason);
      continue;
    }
    RecordFields& fields = *built;
    if (!picture.empty()) {
      std::string pictureName;
      // With `replace` the name of a file already in the folder may be used; without it names are
      // claimed until one is free there.
      do {
        pictureName = names.claim(question->picture->name);
      } while (!replace && isTaken(folder / pictureName));
      const std::filesystem::path path = folder / pictureName;
      auto file = platform::OutputFile::create(path, replace);
      if (!file) return fail(named(path, file.error()));
      Status written = (*file)->writeAt(
          0, std::string_view(reinterpret_cast<const char*>(picture.data()), picture.size()));
      // Closing is tried after a successful write, and an error of either ends the import.
      if (written) written = (*file)->close();
      if (!written) return fail(named(path, written.error()));
      pictures.add(std::move(*file));
      result.pictures.push_back(pictureName);
      fields[kPict] = pictureName;
    }
    // Tested before counting, so `records` fits the 32-bit count that finish is given.
    if (records == kMaxLmsRecords) {
      return fail(
          failure(sourceName, tr("a dBASE table holds at most {1} records", kMaxLmsRecords)));
    }
    ++records;
    const Status added =
        tableWriter.add([&](std::size_t i) -> std::string_view { return fields[i]; });
    if (!added) return fail(named(table, added.error()));
    // Told once the record is added, so a skipped question reports its reason and not what it
    // would have lost.
    std::vector<std::string> lost = question->notKept;
    // The record's explanation is the general feedback when there is one.
    const bool ownFeedback = std::any_of(
        question->answers.begin(), question->answers.end(), [&](const QuestionAnswer& answer) {
          // An answer's feedback equal to the general one loses nothing.
          return !answer.feedback.empty() && answer.feedback != question->feedback;
        });
    if (!question->feedback.empty() && ownFeedback) {
      lost.push_back(tr("the answers' own feedback (the explanation is the general feedback)"));
    }
    for (std::string& what : lost) {
      if (tellNotKept) {
        tellNotKept({question->line,
                     question->name.empty() ? shortName(question->text) : question->name,
                     std::move(what)});
      }
    }
  }
  // Also reached when every question was skipped; the table is then not put in place.
  if (records == 0) return fail(failure(sourceName, tr("no question could become a record")));
  Status written = tableWriter.finish(static_cast<std::uint32_t>(records));
  if (written) written = out.close();
  if (!written) return fail(named(table, written.error()));
  pictures.add(std::move(*tableFile));  // last, once the pictures it names are in place
  if (Status placed = pictures.commit(); !placed) return fail(placed.error());
  result.records = records;
  return result;
}

std::string skippedLine(const std::filesystem::path& source, const SkippedQuestion& skipped) {
  return tr("{1}: line {2}: skipped '{3}': {4}", source.string(), skipped.line, skipped.name,
            skipped.reason);
}

// Reads like "BANK.DBF: 12 records, 1 picture; 3 skipped" in English.
std::string lmsImportSummary(const std::filesystem::path& table, const LmsImport& result) {
  const std::size_t pictures = result.pictures.size();
  return table.string() + ": " + trn("{1} record", "{1} records", result.records, result.records) +
         ", " + trn("{1} picture", "{1} pictures", pictures, pictures) + "; " +
         tr("{1} skipped", result.skipped);
}

}  // namespace trenazher::bank
