#include "tools/bank/bank_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <utility>

#include "app/question_table/dbf_values.h"
#include "app/question_table/session_layout.h"
#include "platform/cp866.h"
#include "platform/file/input_file.h"

namespace trenazher::bank {
namespace {

constexpr std::size_t kScreenColumns = 80;
// The question screen draws the picture at x 320, y 70 of the 640 x 350 mode (mode index 4).
constexpr int kPictureX = 320;
constexpr int kPictureY = 70;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr std::uint8_t kPictureMode = 4;
constexpr std::size_t kPictureHeaderSize = 8;

// The fields shown as lines of text on the question and answer screens.
constexpr std::array<std::string_view, 13> kScreenLines = {
    "QWEST1", "QWEST2", "VAR11", "VAR12", "VAR21", "VAR22", "VAR31",
    "VAR32",  "ANSW1",  "ANSW2", "ANSW3", "ANSW4", "ANSW5"};

Severity noteSeverity(app::DbfNoteKind kind) {
  switch (kind) {
    case app::DbfNoteKind::kRecordCountTooLarge:
    case app::DbfNoteKind::kLastRecordCut:
      return Severity::kError;
    default:
      return Severity::kWarning;
  }
}

std::string hexByte(unsigned value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return std::string("0x") + kDigits[(value >> 4) & 15] + kDigits[value & 15];
}

std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

struct PictureVerdict {
  Severity severity;
  std::string text;
};

class Checker {
 public:
  Checker(app::DbfReader& reader, std::filesystem::path folder)
      : reader_(reader), folder_(std::move(folder)) {
    for (std::size_t i = 0; i < app::kSessionFields.size(); ++i) {
      fields_[i] = reader_.findField(app::kSessionFields[i]);
    }
  }

  CheckResult run() {
    checkTable();
    std::string record;
    for (std::uint32_t n = 1; n <= reader_.recordCount(); ++n) {
      result_.read = reader_.readRecord(n, record);
      if (!result_.read) break;
      checkRecord(n, record);
    }
    return std::move(result_);
  }

 private:
  void add(Severity severity, std::uint32_t record, std::string text) {
    result_.findings.push_back({severity, record, std::move(text)});
  }

  // The stored text of a session field in the record; nothing when the table lacks it.
  std::optional<std::string_view> text(std::string_view record, std::string_view name) const {
    for (std::size_t i = 0; i < app::kSessionFields.size(); ++i) {
      if (app::kSessionFields[i] == name && fields_[i] != nullptr) {
        return app::fieldBytes(record, *fields_[i]);
      }
    }
    return std::nullopt;
  }

  void checkTable() {
    for (std::string& problem : app::sessionLayoutProblems(reader_.fields())) {
      add(Severity::kError, 0, std::move(problem));
    }
    for (const app::DbfNote& note : reader_.notes()) add(noteSeverity(note.kind), 0, note.text);
    const std::uint8_t mark = reader_.header().codePageMark;
    if (mark != 0x00 && mark != 0x26 && mark != 0x65) {
      add(Severity::kWarning, 0,
          "code page mark " + hexByte(mark) +
              " is not CP866's (0x26); the texts are read as CP866");
    }
    if (reader_.recordCount() == 0) add(Severity::kError, 0, "the table has no records");
  }

  void checkRecord(std::uint32_t n, std::string_view record) {
    if (app::isDeletedRecord(record)) {
      add(Severity::kWarning, n, "deleted, but asked like any other record");
    }
    for (std::string_view name : app::kSessionFields) {
      const auto stored = text(record, name);
      if (!stored || name == "RNQ") continue;
      for (std::size_t column = 0; column < stored->size(); ++column) {
        const auto byte = static_cast<unsigned char>((*stored)[column]);
        if (byte < 32) {
          add(Severity::kError, n,
              std::string(name) + ": control byte " + hexByte(byte) + " at column " +
                  std::to_string(column + 1) + ", not CP866 text");
          break;
        }
      }
    }
    for (std::string_view name : kScreenLines) {
      const auto stored = text(record, name);
      if (!stored) continue;
      const std::size_t width = app::dropTrailingBlanks(*stored).size();
      if (width > kScreenColumns) {
        add(Severity::kError, n,
            std::string(name) + ": " + std::to_string(width) +
                " characters, wider than the 80-column screen");
      }
    }
    if (const auto question = text(record, "QWEST1"); question && app::isBlank(*question)) {
      add(Severity::kError, n, "QWEST1 is blank");
    }

    const auto var31 = text(record, "VAR31");
    const int variants = var31 && !app::isBlank(*var31) ? 3 : 2;
    for (int v = 1; v <= 2; ++v) {
      const std::string first = "VAR" + std::to_string(v) + "1";
      const std::string second = "VAR" + std::to_string(v) + "2";
      const auto line1 = text(record, first);
      const auto line2 = text(record, second);
      if (line1 && line2 && app::isBlank(*line1) && app::isBlank(*line2)) {
        add(Severity::kError, n,
            "variant " + std::to_string(v) + " (" + first + ", " + second + ") is blank");
      }
    }
    if (const auto var32 = text(record, "VAR32"); variants == 2 && var32 && !app::isBlank(*var32)) {
      add(Severity::kWarning, n,
          "VAR32 holds text but VAR31 is blank, so the question has 2 variants and VAR32 is "
          "never shown");
    }
    if (const auto rnq = text(record, "RNQ")) checkRightVariant(n, *rnq, variants);
    if (const auto pict = text(record, "PICT")) {
      const std::string_view name = app::dropTrailingBlanks(*pict);
      if (!app::isBlank(name)) checkPicture(n, name);
    }
  }

  void checkRightVariant(std::uint32_t n, std::string_view stored, int variants) {
    if (app::isBlank(stored)) {
      add(Severity::kError, n, "RNQ is blank, so no variant is the right one");
      return;
    }
    const std::string shown =
        platform::cp866ToUtf8(app::dropLeadingBlanks(app::dropTrailingBlanks(stored)));
    const auto number = app::readDbfNumber(stored);
    if (!number) {
      add(Severity::kError, n, "RNQ: '" + shown + "' is not a number");
    } else if (*number < 1 || std::floor(*number) != *number) {
      add(Severity::kError, n,
          "RNQ: " + shown + " is not a variant number (1 to " + std::to_string(variants) + ")");
    } else if (*number > variants) {
      add(Severity::kError, n,
          "RNQ: " + shown + ", but the question has " + std::to_string(variants) + " variants");
    }
  }

  void checkPicture(std::uint32_t n, std::string_view cp866Name) {
    const std::string name = platform::cp866ToUtf8(cp866Name);
    auto cached = pictures_.find(name);
    if (cached == pictures_.end()) cached = pictures_.emplace(name, judgePicture(name)).first;
    for (const PictureVerdict& verdict : cached->second) add(verdict.severity, n, verdict.text);
  }

  std::vector<PictureVerdict> judgePicture(const std::string& name) {
    std::vector<PictureVerdict> verdicts;
    std::filesystem::path path = folder_ / name;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
      const auto other = otherCaseName(name);
      if (!other) return {{Severity::kError, "PICT: picture " + name + " is missing"}};
      verdicts.push_back({Severity::kWarning, "PICT: " + name + " is stored as " + *other +
                                                  "; only a file system that ignores letter "
                                                  "case finds it"});
      path = folder_ / *other;
    }
    std::array<std::uint8_t, kPictureHeaderSize> head{};
    std::size_t got = 0;
    if (auto file = platform::InputFile::open(path)) {
      const std::uint64_t size = file->size();
      got = static_cast<std::size_t>(std::min<std::uint64_t>(head.size(), size));
      if (file->readAt(0, std::span(reinterpret_cast<char*>(head.data()), got)) != 0) got = 0;
    }
    if (auto problem = questionPictureProblem(std::span(head).first(got), name)) {
      verdicts.push_back({Severity::kError, "PICT: " + *problem});
    }
    return verdicts;
  }

  // A file of the picture folder whose name differs from `name` in letter case only.
  std::optional<std::string> otherCaseName(const std::string& name) {
    if (!folderNames_) {
      folderNames_.emplace();
      std::error_code error;
      for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end;
           it.increment(error)) {
        folderNames_->push_back(it->path().filename().string());
      }
    }
    for (const std::string& candidate : *folderNames_) {
      if (lowerAscii(candidate) == lowerAscii(name)) return candidate;
    }
    return std::nullopt;
  }

  app::DbfReader& reader_;
  std::filesystem::path folder_;
  std::array<const app::DbfField*, app::kSessionFields.size()> fields_{};
  CheckResult result_;
  std::map<std::string, std::vector<PictureVerdict>> pictures_;
  std::optional<std::vector<std::string>> folderNames_;
};

}  // namespace

CheckResult checkBank(app::DbfReader& reader, const std::filesystem::path& pictureFolder) {
  return Checker(reader, pictureFolder).run();
}

std::string formatFinding(std::string_view tableName, const Finding& finding) {
  std::string line(tableName);
  line += ": ";
  if (finding.severity == Severity::kWarning) line += "warning: ";
  if (finding.record > 0) line += "record " + std::to_string(finding.record) + ": ";
  return line + finding.text;
}

std::optional<std::string> questionPictureProblem(std::span<const std::uint8_t> head,
                                                  std::string_view name) {
  const std::string file(name);
  if (head.size() < kPictureHeaderSize) {
    return file + " is " + std::to_string(head.size()) +
           " bytes long, too short for a question picture";
  }
  if (head[0] != 'C' || head[1] != 'G' || head[2] != 'r') {
    return file + " is not a question picture (it does not start with CGr)";
  }
  if (head[3] != kPictureMode) {
    return file + " is a picture for mode index " + std::to_string(head[3]) +
           ", not for the 640 x 350 mode (4)";
  }
  const int width = 8 * head[5];
  const int height = static_cast<std::int16_t>(head[6] | (head[7] << 8));
  if (width == 0 || height <= 0) {
    return file + " holds no picture (" + std::to_string(width) + " x " + std::to_string(height) +
           " pixels)";
  }
  if (kPictureX + width > kScreenWidth || kPictureY + height > kScreenHeight) {
    return file + " is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels and does not fit at x 320, y 70 (320 x 280 at most)";
  }
  return std::nullopt;
}

}  // namespace trenazher::bank
