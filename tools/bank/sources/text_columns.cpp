/*
 * Lays texts headed in words into the session's fixed line fields and gives variants their
 * numbers. Both classes wrap another source of records and pull one record from it per call. Call
 * readColumns before next, as it notes which columns next must rewrite. LaidOutRecords turns an
 * inner column headed in words into the fields fieldsOf lists for it, and next has to give its
 * values in that same order and number.
 */
#include "tools/bank/sources/text_columns.h"

#include <algorithm>
#include <array>

#include "base/cp866.h"
#include "base/messages.h"
#include "question_table/session_layout.h"
#include "tools/bank/sources/word_wrap.h"

namespace trenazher::bank {
namespace {

using namespace base::literals;
namespace layout = question_table::layout;

constexpr std::size_t kScreenColumns = layout::kColumns;
constexpr std::size_t kBesidePicture = layout::kPictureColumn - 1;

struct Named {
  std::string_view name;  // CP866, lower case, no blanks, е for ё
  TextColumn column;
};
// textColumnNamed compares these byte for byte with a folded key, so an entry with a capital, a
// blank or ё would never match.
constexpr std::array<Named, 7> kNames = {{
    {"вопрос"_cp866, TextColumn::kQuestion},
    {"вариант1"_cp866, TextColumn::kVariant1},
    {"вариант2"_cp866, TextColumn::kVariant2},
    {"вариант3"_cp866, TextColumn::kVariant3},
    {"правильный"_cp866, TextColumn::kRight},
    {"пояснение"_cp866, TextColumn::kExplanation},
    {"рисунок"_cp866, TextColumn::kPicture},
}};

// A CP866 letter in lower case, ё as е.
char lowerCp866(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code >= 'A' && code <= 'Z') return static_cast<char>(code + 32);
  // CP866 splits its small letters: а to п lie at 0xA0 to 0xAF, р to я at 0xE0 to 0xEF, hence two
  // offsets. Р, 0x90, becomes 0xE0.
  if (code >= 0x80 && code <= 0x8F) return static_cast<char>(code + 0x20);  // А to П
  if (code >= 0x90 && code <= 0x9F) return static_cast<char>(code + 0x50);  // Р to Я
  if (code == 0xF0 || code == 0xF1) return static_cast<char>(0xA5);         // Ё, ё
  return c;
}

// The order is that of the lines on the screen. The length matters too: next fills one line per
// field, and passes a value on without wrapping when there are fewer than two.
std::vector<std::string_view> fieldsOf(TextColumn column) {
  switch (column) {
    case TextColumn::kQuestion:
      return {"QWEST1", "QWEST2"};
    case TextColumn::kVariant1:
      return {"VAR11", "VAR12"};
    case TextColumn::kVariant2:
      return {"VAR21", "VAR22"};
    case TextColumn::kVariant3:
      return {"VAR31", "VAR32"};
    case TextColumn::kExplanation:
      return {"ANSW1", "ANSW2", "ANSW3", "ANSW4", "ANSW5"};
    case TextColumn::kPicture:
      return {"PICT"};
    case TextColumn::kRight:
      return {"RNQ"};
    case TextColumn::kNone:
      break;
  }
  return {};
}

int variantOf(TextColumn column) {
  return column == TextColumn::kVariant1   ? 1
         : column == TextColumn::kVariant2 ? 2
         : column == TextColumn::kVariant3 ? 3
                                           : 0;
}

}  // namespace

std::optional<TextColumn> textColumnNamed(std::string_view cp866) {
  std::string key;
  for (char c : cp866) {
    if (c != ' ' && c != '\t') key += lowerCp866(c);
  }
  for (const Named& named : kNames) {
    if (named.name == key) return named.column;
  }
  return std::nullopt;
}

bool beginsWithVariantNumber(std::string_view text, int variant) {
  return text.size() >= 3 && text[0] == static_cast<char>('0' + variant) && text[1] == '.' &&
         text[2] == ' ';
}

// A digit after the mark keeps the number in place, so that a decimal stays whole: for variant 1,
// "1.5 кг" is returned as it is, while "1)Клавиатура" gives "Клавиатура" and "1." gives an empty
// text. The test for bytes from 0x80 lets Cyrillic letters follow directly.
std::string_view withoutVariantNumber(std::string_view text, int variant) {
  const char digit = static_cast<char>('0' + variant);
  if (text.size() >= 2 && text[0] == digit && (text[1] == '.' || text[1] == ')') &&
      (text.size() == 2 || text[2] == ' ' || static_cast<unsigned char>(text[2]) >= 0x80 ||
       (text[2] >= 'A' && text[2] <= 'z'))) {
    text.remove_prefix(2);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return text;
}

std::optional<SourceError> LaidOutRecords::readColumns(std::vector<SourceColumn>& columns) {
  if (auto error = inner_.readColumns(given_)) return error;
  inWords_ = std::any_of(given_.begin(), given_.end(), [](const SourceColumn& column) {
    return column.text != TextColumn::kNone;
  });
  columns.clear();
  for (std::size_t c = 0; c < given_.size(); ++c) {
    const SourceColumn& given = given_[c];
    if (given.text == TextColumn::kNone) {
      columns.push_back(given);
      continue;
    }
    if (given.text == TextColumn::kPicture) picture_ = c;
    for (std::string_view field : fieldsOf(given.text)) {
      SourceColumn column;
      column.name = std::string(field);
      column.at = given.at;
      columns.push_back(std::move(column));
    }
  }
  return std::nullopt;
}

bool LaidOutRecords::next(std::vector<SourceValue>& values) {
  if (!inWords_) return inner_.next(values);
  if (!inner_.next(read_)) return false;
  values.clear();
  // Tested before the loop, since the picture may stand to the right of the variants whose width
  // it decides, and the loop moves texts out of read_.
  const bool besidePicture =
      picture_ && read_[*picture_].text.find_first_not_of(' ') != std::string::npos;
  for (std::size_t c = 0; c < given_.size(); ++c) {
    const SourceColumn& given = given_[c];
    SourceValue& value = read_[c];
    const std::vector<std::string_view> fields = fieldsOf(given.text);
    if (fields.size() < 2) {  // a field of its own, Рисунок, Правильный
      values.push_back(std::move(value));
      continue;
    }
    std::vector<LineShape> shapes;
    // The shapes only view this string, so it is declared outside the branch to live until
    // wrapWords is done.
    std::string lead;
    std::string text = collapseBlanks(value.text);
    if (const int variant = variantOf(given.text); variant != 0) {
      const std::size_t width = besidePicture ? kBesidePicture : kScreenColumns;
      lead = std::to_string(variant) + ". ";
      // A number already typed is dropped because wrapWords puts the lead in front; otherwise "1.
      // Да" would come out as "1. 1. Да". The lead counts towards the width: 80 columns leave 77
      // for words. An empty variant gets no lead.
      text = std::string(withoutVariantNumber(text, variant));
      shapes = {{width, lead}, {width, "   "}};
    } else if (given.text == TextColumn::kQuestion) {
      shapes = {{kFirstQuestionLineWidth, ""}, {kScreenColumns, ""}};
    } else {
      shapes.assign(fields.size(), LineShape{kScreenColumns, ""});
    }
    auto lines = wrapWords(text, shapes);
    if (!lines) {
      const std::string header = excerpt(given.name);
      problems_.add(
          {value.at,
           given.text == TextColumn::kQuestion
               ? tr("{1}: {2} characters do not fit the question's two lines ({3} and {4} "
                    "columns)",
                    header, text.size(), kFirstQuestionLineWidth, kScreenColumns)
               : trn("{1}: {2} characters do not fit {3} line of {4} columns",
                     "{1}: {2} characters do not fit {3} lines of {4} columns", shapes.size(),
                     header, text.size(), shapes.size(), shapes.front().width)});
      // The record goes on with empty lines, one per field, so that the values after it still
      // match their columns.
      lines.emplace(fields.size());
    }
    for (std::string& line : *lines) values.push_back({std::move(line), value.at});
  }
  return true;
}

std::optional<SourceError> NumberedVariants::readColumns(std::vector<SourceColumn>& columns) {
  if (auto error = inner_.readColumns(columns)) return error;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    for (int v = 1; v <= 3; ++v) {
      // Just the first line is looked for, VAR11 for variant 1: the second line continues the text
      // and takes no number.
      if (question_table::sameFieldName(columns[c].name, "VAR" + std::to_string(v) + "1")) {
        variants_.emplace_back(c, v);
      }
    }
  }
  return std::nullopt;
}

bool NumberedVariants::next(std::vector<SourceValue>& values) {
  if (!inner_.next(values)) return false;
  bool numbered = false;
  for (const auto& [column, variant] : variants_) {
    std::string& text = values[column].text;
    const std::size_t start = text.find_first_not_of(' ');
    // A blank variant stays blank rather than becoming a bare number. Leading spaces make a text
    // count as unnumbered, so " 1. Да" is rewritten to "1. Да".
    if (start == std::string::npos || beginsWithVariantNumber(text, variant)) continue;
    text = std::to_string(variant) + ". " +
           std::string(withoutVariantNumber(std::string_view(text).substr(start), variant));
    numbered = true;
  }
  // Counted once per record, however many of its variants were numbered, with the line of the
  // record's first value.
  if (numbered) {
    if (numbered_.lines.size() < kShownProblems) {
      numbered_.lines.push_back(values.front().at.line);
    }
    ++numbered_.count;
  }
  return true;
}

}  // namespace trenazher::bank
