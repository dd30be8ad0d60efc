/*
 * Reads one sheet of an .xlsx or .ods archive and turns it into CSV text, along with a table that
 * leads from a CSV position back to the sheet's row and column. readSheet picks readXlsx or
 * readOds by the archive's parts. Both walk the XML events of a Part in one forward pass and feed
 * a SheetBuilder in the order beginRow, cell, endRow, then take. The builder checks order and size
 * and keeps only rows with text. sheetCsv then writes the fields and records where each one
 * starts, which SheetPlaces searches to word messages.
 */
#include "tools/bank/sources/spreadsheet.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/blanks.h"
#include "base/excerpt.h"
#include "base/messages.h"
#include "tools/bank/sources/csv.h"
#include "tools/bank/sources/source_stream.h"
#include "tools/bank/sources/xml_reader.h"
#include "tools/bank/sources/zip_reader.h"

namespace trenazher::bank {
namespace {

// Compared with the whole mimetype entry, so a longer type that merely starts with this one, such
// as that of a spreadsheet template, does not match.
constexpr std::string_view kOdsMimetype = "application/vnd.oasis.opendocument.spreadsheet";

// The name without its namespace prefix: "table:table-cell" is "table-cell".
std::string_view localName(std::string_view name) {
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The attribute whose local name is `local`, or nothing.
const std::string* attributeOf(const XmlEvent& event, std::string_view local) {
  // Prefixes are ignored because a file may bind its namespaces to others: "r:id" and "id" both
  // answer to "id", while "sheetId" does not. The first match wins. The pointer leads into the
  // event and is good only as long as the event lives.
  for (const auto& [key, value] : event.attributes) {
    if (localName(key) == local) return &value;
  }
  return nullptr;
}

// An absent attribute and an empty one look the same here; callers that must tell them apart use
// attributeOf.
std::string attributeText(const XmlEvent& event, std::string_view local) {
  const std::string* value = attributeOf(event, local);
  return value == nullptr ? std::string() : *value;
}

// A part of the archive, its XML read with the bounded reader.
class Part {
 public:
  static Result<Part> open(const ZipReader& zip, std::string_view name) {
    const ZipDirectoryEntry* entry = zip.find(name);
    if (entry == nullptr) return failure("", tr("the file has no part {1}", quotedUtf8(name)));
    // The limit applies to the part's unpacked text, which is held in memory whole while its
    // events are read.
    auto bytes = zip.read(*entry, kMaxSheetPartBytes);
    if (!bytes) return bytes.error();
    return Part(std::string(name), std::move(*bytes));
  }

  // The next event; an error names the part and the line.
  Result<XmlEvent> next() {
    auto event = reader_->next();
    if (!event) return failure("", name_ + ": " + event.error().message());
    return event;
  }
  Error fail(const std::string& reason) const { return failure("", name_ + ": " + reason); }

 private:
  // The reader is built on *stream_, so the stream lives on the heap: moving a Part moves the
  // pointers and leaves the stream at its address. stream_ must stay declared before reader_, as
  // members are built in that order and destroyed in reverse.
  Part(std::string name, std::string bytes)
      : name_(std::move(name)),
        stream_(std::make_unique<SourceStream>(SourceStream::ofText(std::move(bytes)))),
        reader_(std::make_unique<XmlReader>(*stream_)) {}

  std::string name_;
  std::unique_ptr<SourceStream> stream_;
  std::unique_ptr<XmlReader> reader_;
};

// A whole number of at most 9 digits, or nothing.
std::optional<std::size_t> smallNumber(std::string_view text) {
  // Nine digits at most make 999999999, which fits in 32 bits, so sums with a row or column number
  // have room to spare. A sign, a blank or trailing text is refused, since from_chars must consume
  // the whole text; leading zeros pass.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Excel's escapes of characters XML cannot hold: _x000D_ is a CR, _x005F_ a '_'.
std::string unescapeExcel(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The escape takes seven characters: '_', 'x', four hex digits and '_'. The test on i + 6
    // keeps the reads inside the text, and anything that does not fit the pattern is copied as it
    // stands.
    if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
      unsigned value = 0;
      const auto [end, error] =
          std::from_chars(text.data() + i + 2, text.data() + i + 6, value, 16);
      if (error == std::errc() && end == text.data() + i + 6) {
        const auto c = static_cast<char32_t>(value);
        // The value is written as UTF-8 in one, two or three bytes; four hex digits never need
        // more. For example, _x20AC_ becomes E2 82 AC.
        if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (c < 0x800) {
          out += static_cast<char>(0xC0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
          out += static_cast<char>(0xE0 | (c >> 12));
          out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (c & 0x3F));
        }
        // With the loop's own step this passes all seven characters, so a decoded '_' cannot start
        // another escape: "_x005F_x000D_" gives the text "_x000D_", not a CR.
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Gathers the rows of a sheet within the bounds.
class SheetBuilder {
 public:
  explicit SheetBuilder(std::string name) { sheet_.name = std::move(name); }

  std::string where(std::size_t row, std::size_t column) const {
    return tr("sheet {1}, cell {2}{3}", quotedUtf8(sheet_.name), columnLetters(column), row);
  }
  std::string whereRow(std::size_t row) const {
    return tr("sheet {1}, row {2}", quotedUtf8(sheet_.name), row);
  }

  // Starts row `number` (from 1).
  std::optional<std::string> beginRow(std::size_t number) {
    // Row numbers must rise but may leave gaps. lastRow_ starts at 0, so row 1 is the lowest
    // number accepted; a repeated row number is refused as well.
    if (number <= lastRow_) return whereRow(number) + ": " + tr("the rows are out of order");
    row_.number = number;
    row_.cells.clear();
    return std::nullopt;
  }
  std::size_t rowNumber() const { return row_.number; }

  // A cell's text at `column` (from 0), `repeat` times along the row.
  std::optional<std::string> cell(std::size_t column, const std::string& text,
                                  std::size_t repeat = 1) {
    // row_.cells ends at the last cell with text, so a column below its size would overwrite or
    // reorder what is already there.
    if (column < row_.cells.size()) {
      return where(row_.number, column) + ": " + tr("the cells of the row are out of order");
    }
    if (text.empty()) return std::nullopt;  // an empty repeat is never expanded
    if (column + repeat > kMaxSheetColumns) {
      return where(row_.number, column) + ": " +
             tr("a cell past column {1}: a table has fewer fields",
                columnLetters(kMaxSheetColumns - 1));
    }
    if (text.size() > kMaxSheetCellBytes) {
      return where(row_.number, column) + ": " + tr("more than {1} bytes", kMaxSheetCellBytes);
    }
    // Fills the gap left by skipped or empty cells with empty texts, so that an index in the
    // vector is the sheet's column. Cells "a" at 0 and "b" at 3 give four entries, the middle two
    // empty.
    row_.cells.resize(column);
    for (std::size_t i = 0; i < repeat; ++i) row_.cells.push_back(text);
    return std::nullopt;
  }

  // Ends the row, `repeat` times over; the number of the row after it.
  Result<std::size_t> endRow(std::size_t repeat = 1) {
    const std::size_t number = row_.number;
    // A row without text is not stored but still uses up its numbers, whatever the repeat. This
    // lets an .ods file close with a million repeated empty rows at no cost, and is why the row
    // limit is tested only after this branch.
    if (row_.cells.empty()) {
      lastRow_ = number + repeat - 1;
      return number + repeat;
    }
    std::size_t bytes = 0;
    for (const std::string& text : row_.cells) bytes += text.size();
    if (number + repeat - 1 > kMaxSheetRows) {
      return failure("", whereRow(number) + ": " + tr("a row past row {1}", kMaxSheetRows));
    }
    // The repeat is tested alone first, which keeps the products after it from growing out of
    // hand. The totals are checked before any copy is made, so a small element with a huge repeat
    // cannot fill the memory.
    if (repeat > kMaxSheetCells || cells_ + row_.cells.size() * repeat > kMaxSheetCells ||
        text_ + bytes * repeat > kMaxSheetText) {
      return failure("", whereRow(number) + ": " +
                             tr("the sheet holds more than {1} cells or {2} bytes of text",
                                kMaxSheetCells, kMaxSheetText));
    }
    cells_ += row_.cells.size() * repeat;
    text_ += bytes * repeat;
    sheet_.width = std::max(sheet_.width, row_.cells.size());
    // Copies take the numbers from `number` up and the original, moved in last, takes the final
    // one: row 5 repeated 3 times is stored as copies 5 and 6 and the original as 7.
    for (std::size_t i = 1; i < repeat; ++i) {
      sheet_.rows.push_back(row_);
      sheet_.rows.back().number = number + i - 1;
    }
    sheet_.rows.push_back(std::move(row_));
    sheet_.rows.back().number = number + repeat - 1;
    row_ = {};
    lastRow_ = number + repeat - 1;
    return number + repeat;
  }

  // Moves the sheet out, so this is the last call on a builder. A row that was begun but not ended
  // is not in the result.
  Sheet take() { return std::move(sheet_); }

 private:
  // Only rows with text, in rising order of their numbers; width is the size of the longest of
  // them.
  Sheet sheet_;
  SheetRow row_;
  // The last number used up by an ended row, empty rows and repeats included.
  std::size_t lastRow_ = 0;
  // Running totals of the cells and bytes stored, with repeats counted in full and gap cells
  // counted as cells.
  std::size_t cells_ = 0;
  std::size_t text_ = 0;
};

// "B7": the column from 0 and the row from 1; nothing when it is no cell of a sheet (XFD1048576
// is the last).
std::optional<std::pair<std::size_t, std::size_t>> cellReference(std::string_view text) {
  std::size_t column = 0;
  std::size_t i = 0;
  for (; i < text.size() && i < 4 && text[i] >= 'A' && text[i] <= 'Z'; ++i) {
    // Letters are digits from 1 to 26 with no zero: "AB" is 1 * 26 + 2 = 28, returned as column
    // 27. Reading stops after four letters, which is enough to exceed 16384 ("XFD"), so longer
    // runs are refused without overflow. Lower case and '$' are refused too.
    column = column * 26 + static_cast<std::size_t>(text[i] - 'A' + 1);
  }
  if (i == 0 || column > 16384) return std::nullopt;
  const auto row = smallNumber(text.substr(i));
  if (!row || *row == 0 || *row > 1048576) return std::nullopt;
  return std::pair{column - 1, *row};
}

// --- .xlsx -------------------------------------------------------------------------------------

// The texts of an <si>/<is>: its <t>s joined, the phonetic runs (<rPh>) left out. At the start
// element; reads to its end.
Result<std::string> richText(Part& part) {
  std::string text;
  // The caller has read the start element, so the depth begins at 1 and the loop stops once that
  // element's own end is read. The caller will therefore not see that end event.
  int depth = 1;
  int inText = 0;
  int skip = 0;
  while (depth > 0) {
    auto event = part.next();
    if (!event) return event.error();
    const std::string_view name = localName(event->name);
    switch (event->kind) {
      case XmlEvent::Kind::kStart:
        ++depth;
        if (name == "rPh") ++skip;
        if (name == "t") ++inText;
        break;
      case XmlEvent::Kind::kEnd:
        --depth;
        if (name == "rPh") --skip;
        if (name == "t") --inText;
        break;
      case XmlEvent::Kind::kText:
        if (inText > 0 && skip == 0) {
          // Checked on the raw text, before the escapes are decoded. That is enough, as decoding
          // only shortens: seven characters become at most three bytes.
          if (text.size() + event->text.size() > kMaxSheetCellBytes) {
            return part.fail(tr("a text of more than {1} bytes", kMaxSheetCellBytes));
          }
          text += event->text;
        }
        break;
      case XmlEvent::Kind::kEndOfDocument:
        return part.fail(tr("the part ends inside a text"));
    }
  }
  // Decoded after the runs are joined, so the whole text is seen at once, even where an escape is
  // split between two <t>s.
  return unescapeExcel(text);
}

// The workbook's string table, where a cell's index is the position of its <si>. Empty strings
// must be kept too, or the later indexes would shift. A workbook without the part gives an empty
// table, and then a cell that refers to it is an error in readXlsx.
Result<std::vector<std::string>> sharedStrings(const ZipReader& zip) {
  std::vector<std::string> strings;
  if (zip.find("xl/sharedStrings.xml") == nullptr) return strings;
  auto part = Part::open(zip, "xl/sharedStrings.xml");
  if (!part) return part.error();
  std::size_t bytes = 0;
  for (;;) {
    auto event = part->next();
    if (!event) return event.error();
    if (event->kind == XmlEvent::Kind::kEndOfDocument) break;
    if (event->kind != XmlEvent::Kind::kStart || localName(event->name) != "si") continue;
    if (strings.size() == kMaxSharedStrings) {
      return part->fail(tr("more than {1} shared strings", kMaxSharedStrings));
    }
    auto text = richText(*part);
    if (!text) return text.error();
    bytes += text->size();
    if (bytes > kMaxSheetText) return part->fail(tr("more than {1} bytes of text", kMaxSheetText));
    strings.push_back(std::move(*text));
  }
  return strings;
}

// The worksheet part of the sheet chosen, and its name.
Result<std::pair<std::string, std::string>> xlsxSheetPart(
    const ZipReader& zip, const std::optional<std::string>& choice) {
  auto workbook = Part::open(zip, "xl/workbook.xml");
  if (!workbook) return workbook.error();
  std::vector<std::pair<std::string, std::string>> sheets;  // name, relationship
  for (;;) {
    auto event = workbook->next();
    if (!event) return event.error();
    if (event->kind == XmlEvent::Kind::kEndOfDocument) break;
    if (event->kind == XmlEvent::Kind::kStart && localName(event->name) == "sheet") {
      if (sheets.size() == ZipReader::kMaxEntries) return workbook->fail(tr("too many sheets"));
      // The name is for the user's choice; the id ties the sheet to its Relationship, which holds
      // the path of the part. The order of the elements gives the sheet numbers.
      sheets.emplace_back(attributeText(*event, "name"), attributeText(*event, "id"));
    }
  }
  if (sheets.empty()) return failure("", tr("the workbook has no sheet"));
  std::size_t chosen = 0;
  if (choice) {
    const auto number = smallNumber(*choice);
    // A name wins over a number: with a sheet named "2" in third place, the choice "2" takes the
    // third sheet. Without such a name it takes the second, as numbers count from 1. No choice
    // means the first.
    const auto named = std::find_if(sheets.begin(), sheets.end(),
                                    [&](const auto& sheet) { return sheet.first == *choice; });
    if (named != sheets.end()) {
      chosen = static_cast<std::size_t>(named - sheets.begin());
    } else if (number && *number >= 1 && *number <= sheets.size()) {
      chosen = *number - 1;
    } else {
      std::string names;
      for (const auto& sheet : sheets)
        names += (names.empty() ? "" : ", ") + quotedUtf8(sheet.first);
      return failure("",
                     tr("no sheet {1} (--sheet); the file has {2}", quotedUtf8(*choice), names));
    }
  }
  auto relations = Part::open(zip, "xl/_rels/workbook.xml.rels");
  if (!relations) return relations.error();
  for (;;) {
    auto event = relations->next();
    if (!event) return event.error();
    if (event->kind == XmlEvent::Kind::kEndOfDocument) break;
    if (event->kind != XmlEvent::Kind::kStart || localName(event->name) != "Relationship" ||
        attributeText(*event, "Id") != sheets[chosen].second) {
      continue;
    }
    std::string target = attributeText(*event, "Target");
    // A target is relative to the xl folder unless it starts with '/': "worksheets/sheet1.xml"
    // becomes "xl/worksheets/sheet1.xml", and "/xl/a.xml" becomes "xl/a.xml", as archive names
    // have no leading slash.
    target = target.starts_with('/') ? target.substr(1) : "xl/" + target;
    return std::pair{sheets[chosen].first, target};
  }
  return relations->fail(tr("sheet {1} has no part", quotedUtf8(sheets[chosen].first)));
}

// Follows <row> and <c> events by local name and passes over other elements. Rows and cells may
// leave out their "r" place; nextRow and nextColumn then supply the one after the last. The shared
// strings are loaded before the sheet, as cells hold only indexes into them.
Result<Sheet> readXlsx(const ZipReader& zip, const std::optional<std::string>& choice) {
  auto chosen = xlsxSheetPart(zip, choice);
  if (!chosen) return chosen.error();
  auto strings = sharedStrings(zip);
  if (!strings) return strings.error();
  auto part = Part::open(zip, chosen->second);
  if (!part) return part.error();
  SheetBuilder sheet(chosen->first);
  std::size_t nextRow = 1;
  std::size_t nextColumn = 0;
  bool inRow = false;
  for (;;) {
    auto event = part->next();
    if (!event) return event.error();
    if (event->kind == XmlEvent::Kind::kEndOfDocument) break;
    const std::string_view name = localName(event->name);
    if (event->kind == XmlEvent::Kind::kStart && name == "row") {
      std::size_t number = nextRow;
      if (const std::string* r = attributeOf(*event, "r")) {
        const auto given = smallNumber(*r);
        if (!given || *given == 0 || *given > 1048576) {
          return part->fail(tr("row {1} is no row of a sheet", quotedUtf8(*r)));
        }
        number = *given;
      }
      if (auto wrong = sheet.beginRow(number)) return part->fail(*wrong);
      inRow = true;
      nextColumn = 0;
    } else if (event->kind == XmlEvent::Kind::kEnd && name == "row") {
      auto after = sheet.endRow();
      if (!after) return part->fail(after.error().reason);
      nextRow = *after;
      inRow = false;
    } else if (event->kind == XmlEvent::Kind::kStart && name == "c" && inRow) {
      std::size_t column = nextColumn;
      if (const std::string* r = attributeOf(*event, "r")) {
        const auto place = cellReference(*r);
        if (!place) return part->fail(tr("cell {1} is no cell of a sheet", quotedUtf8(*r)));
        column = place->first;
      }
      const std::string type = attributeText(*event, "t");
      std::string value;
      std::string inline_;
      // The cell's children: <v>, <f> (a formula, whose result <v> holds), <is>.
      for (int depth = 1, inValue = 0; depth > 0;) {
        auto inner = part->next();
        if (!inner) return inner.error();
        const std::string_view innerName = localName(inner->name);
        if (inner->kind == XmlEvent::Kind::kEndOfDocument) {
          return part->fail(tr("the part ends inside a cell"));
        }
        // richText also reads the end of <is>, so the depth must not be raised for it.
        if (inner->kind == XmlEvent::Kind::kStart && innerName == "is") {
          auto text = richText(*part);
          if (!text) return text.error();
          inline_ = std::move(*text);
        } else if (inner->kind == XmlEvent::Kind::kStart) {
          ++depth;
          if (innerName == "v") ++inValue;
        } else if (inner->kind == XmlEvent::Kind::kEnd) {
          --depth;
          if (innerName == "v") --inValue;
        } else if (inValue > 0) {
          if (value.size() + inner->text.size() > kMaxSheetCellBytes) {
            return part->fail(sheet.where(sheet.rowNumber(), column) + ": " +
                              tr("more than {1} bytes", kMaxSheetCellBytes));
          }
          value += inner->text;
        }
      }
      std::string text;
      // The type decides what the gathered text means. For "s" it is an index, so "3" stands for
      // the fourth shared string; an empty or non-numeric value is refused.
      if (type == "s") {
        const auto index = smallNumber(value);
        if (!index || *index >= strings->size()) {
          return part->fail(sheet.where(sheet.rowNumber(), column) + ": " +
                            tr("shared string {1} is not in the file", quotedUtf8(value)));
        }
        text = (*strings)[*index];
      } else if (type == "inlineStr") {
        text = std::move(inline_);
      } else if (type == "b") {
        text = value == "1" ? "TRUE" : value == "0" ? "FALSE" : value;
      } else if (type == "str") {
        text = unescapeExcel(value);
      } else {
        // Numbers and other types keep the text of <v>. Styles are not read, so a date held as a
        // serial number stays that number and no rounding or currency sign is applied.
        text = std::move(value);
      }
      if (auto wrong = sheet.cell(column, text)) return part->fail(*wrong);
      // Moves on even after an empty cell, which the builder does not store, so a next cell
      // without a place still lands in the right column.
      nextColumn = column + 1;
    }
  }
  return sheet.take();
}

// --- .ods --------------------------------------------------------------------------------------

// A repeat count of an .ods element: 1 without the attribute.
Result<std::size_t> repeatOf(const XmlEvent& event, std::string_view local, Part& part) {
  const std::string* text = attributeOf(event, local);
  if (text == nullptr) return std::size_t{1};
  const auto count = smallNumber(*text);
  // Zero is refused because the callers take the count as at least 1: endRow computes its last row
  // as number + repeat - 1.
  if (!count || *count == 0) {
    return part.fail(tr("{1}={2} is no count", std::string(local), quotedUtf8(*text)));
  }
  return *count;
}

// The text of an .ods cell: its paragraphs, joined by line breaks. At the cell's start element;
// reads to its end. A note (office:annotation) and a table inside the cell are left out.
Result<std::string> odsCellText(Part& part, const std::string& where) {
  std::string text;
  int depth = 1;
  int skip = 0;
  int paragraphs = 0;
  // Adds text while the cell stays within the limit. On false nothing is added, and the check
  // after the switch reports the cell.
  const auto add = [&](std::string_view more) -> bool {
    if (text.size() + more.size() > kMaxSheetCellBytes) return false;
    text += more;
    return true;
  };
  while (depth > 0) {
    auto event = part.next();
    if (!event) return event.error();
    const std::string_view name = localName(event->name);
    bool fits = true;
    switch (event->kind) {
      case XmlEvent::Kind::kStart:
        ++depth;
        if (name == "annotation" || name == "table") ++skip;
        // Leaves the switch with `fits` still true. Paragraphs inside a note are thus not counted,
        // so they cause no line break in the cell's own text.
        if (skip > 0) break;
        if (name == "p" || name == "h") {
          // The break goes before the second and later paragraphs, so "a" and "b" give "a\nb" with
          // none at the end.
          if (paragraphs++ > 0) fits = add("\n");
        } else if (name == "s") {
          std::size_t count = 1;
          if (const std::string* c = attributeOf(*event, "c")) count = smallNumber(*c).value_or(0);
          // Cuts the count to one more than the limit, which `add` still refuses. Without it, a
          // count of 999999999 would build a string of that size just to reject it.
          if (count > kMaxSheetCellBytes) count = kMaxSheetCellBytes + 1;
          fits = add(std::string(count, ' '));
        } else if (name == "tab") {
          fits = add("\t");
        } else if (name == "line-break") {
          fits = add("\n");
        }
        break;
      case XmlEvent::Kind::kEnd:
        --depth;
        if (name == "annotation" || name == "table") --skip;
        break;
      case XmlEvent::Kind::kText:
        // Text before the first paragraph, such as the indentation of the XML, is not part of the
        // cell.
        if (skip == 0 && paragraphs > 0) fits = add(event->text);
        break;
      case XmlEvent::Kind::kEndOfDocument:
        return part.fail(tr("the part ends inside a cell"));
    }
    if (!fits) return part.fail(where + ": " + tr("more than {1} bytes", kMaxSheetCellBytes));
  }
  return text;
}

Result<Sheet> readOds(const ZipReader& zip, const std::optional<std::string>& choice) {
  auto part = Part::open(zip, "content.xml");
  if (!part) return part.error();
  std::vector<std::string> names;  // of the tables passed
  std::optional<SheetBuilder> sheet;
  std::size_t tableDepth = 0;  // of the chosen table's element, while in it
  std::size_t depth = 0;
  std::size_t nextRow = 1;
  std::size_t nextColumn = 0;
  std::size_t rowRepeat = 1;
  bool inRow = false;
  // Called after the table's name is added, so names.size() is its number from 1. The first table
  // that fits by name or by number is taken; without a choice that is the first one.
  const auto chosen = [&](const std::string& name) {
    if (!choice) return names.size() == 1;
    const auto number = smallNumber(*choice);
    return name == *choice || (number && *number == names.size());
  };
  for (;;) {
    auto event = part->next();
    if (!event) return event.error();
    if (event->kind == XmlEvent::Kind::kEndOfDocument) break;
    const std::string_view name = localName(event->name);
    if (event->kind == XmlEvent::Kind::kStart) {
      ++depth;
      if (name == "table" && tableDepth == 0 && !sheet) {
        if (names.size() == ZipReader::kMaxEntries) return part->fail(tr("too many sheets"));
        names.push_back(attributeText(*event, "name"));
        if (chosen(names.back())) {
          sheet.emplace(names.back());
          tableDepth = depth;
        }
      } else if (tableDepth != 0 && name == "table-row") {
        auto repeat = repeatOf(*event, "number-rows-repeated", *part);
        if (!repeat) return repeat.error();
        // Kept until the row's end event, which does not carry the attributes of its start.
        rowRepeat = *repeat;
        if (auto wrong = sheet->beginRow(nextRow)) return part->fail(*wrong);
        inRow = true;
        nextColumn = 0;
      } else if (inRow && (name == "table-cell" || name == "covered-table-cell")) {
        auto repeat = repeatOf(*event, "number-columns-repeated", *part);
        if (!repeat) return repeat.error();
        const std::string where = sheet->where(sheet->rowNumber(), nextColumn);
        const std::string type = attributeText(*event, "value-type");
        std::string value;
        // Typed cells give the stored value, not the text on display, which depends on format and
        // locale: a percentage shown as 50% with the value 0.5 gives "0.5".
        if (type == "float" || type == "percentage" || type == "currency") {
          value = attributeText(*event, "value");
        } else if (type == "date") {
          value = attributeText(*event, "date-value");
        } else if (type == "time") {
          value = attributeText(*event, "time-value");
        } else if (type == "boolean") {
          value = attributeText(*event, "boolean-value") == "true" ? "TRUE" : "FALSE";
        }
        auto text = odsCellText(*part, where);  // read in any case, to the cell's end
        if (!text) return text.error();
        // For strings the attribute, when present, goes before the paragraphs, even if it is
        // empty.
        if (type == "string" || type.empty()) {
          const std::string* given = attributeOf(*event, "string-value");
          value = given != nullptr ? *given : *text;
        }
        if (auto wrong = sheet->cell(nextColumn, value, *repeat)) {
          return part->fail(*wrong);
        }
        if (nextColumn + *repeat > 16384) {
          // Past the last column only an empty repeat may go, and it ends the row's cells.
          nextColumn = 16384;
        } else {
          nextColumn += *repeat;
        }
        --depth;  // the cell's end was read
      }
    } else if (event->kind == XmlEvent::Kind::kEnd) {
      // Tested before the depth is lowered, so the two are equal just at the chosen table's own
      // end.
      if (tableDepth != 0 && depth == tableDepth) {
        tableDepth = 0;
        return sheet->take();
      }
      if (inRow && name == "table-row") {
        auto after = sheet->endRow(rowRepeat);
        if (!after) return part->fail(after.error().reason);
        nextRow = *after;
        inRow = false;
      }
      --depth;
    }
  }
  // Reached when no table was taken. Without a choice the first table would have been, so if there
  // are names here, a choice was given and *choice may be read.
  if (names.empty()) return failure("", tr("the spreadsheet has no sheet"));
  std::string list;
  for (const std::string& table : names) list += (list.empty() ? "" : ", ") + quotedUtf8(table);
  return failure("", tr("no sheet {1} (--sheet); the file has {2}", quotedUtf8(*choice), list));
}

}  // namespace

// Only tells the kind, so a broken archive or an unreadable mimetype gives nothing instead of an
// error. The tests and their order match those of readSheet; change them together, or a file
// accepted here could be refused there.
std::optional<SpreadsheetKind> spreadsheetKindOf(std::string_view bytes) {
  if (!looksLikeZip(bytes)) return std::nullopt;
  auto zip = ZipReader::open(bytes);
  if (!zip) return std::nullopt;
  if (zip->find("xl/workbook.xml") != nullptr) return SpreadsheetKind::kXlsx;
  if (const ZipDirectoryEntry* mimetype = zip->find("mimetype")) {
    auto text = zip->read(*mimetype, 256);
    if (text && *text == kOdsMimetype) return SpreadsheetKind::kOds;
  }
  return std::nullopt;
}

Result<Sheet> readSheet(std::string_view bytes, const std::optional<std::string>& choice) {
  if (bytes.size() > kMaxSpreadsheetBytes) {
    return failure("", tr("larger than {1} bytes", kMaxSpreadsheetBytes));
  }
  auto zip = ZipReader::open(bytes);
  if (!zip) return zip.error();
  if (zip->find("xl/workbook.xml") != nullptr) return readXlsx(*zip, choice);
  if (const ZipDirectoryEntry* mimetype = zip->find("mimetype")) {
    auto text = zip->read(*mimetype, 256);
    if (!text) return text.error();
    if (*text == kOdsMimetype) return readOds(*zip, choice);
  }
  return failure("", tr("a zip archive that is neither an .xlsx workbook (xl/workbook.xml) nor an "
                        ".ods spreadsheet (its mimetype)"));
}

// Reads only the workbook and its relationships, not the sheet. It goes by the same choice rules
// as readSheet, and an .ods archive fails here because it has no xl/workbook.xml.
Result<std::string> xlsxSheetPartName(std::string_view bytes,
                                      const std::optional<std::string>& choice) {
  auto zip = ZipReader::open(bytes);
  if (!zip) return zip.error();
  auto chosen = xlsxSheetPart(*zip, choice);
  if (!chosen) return chosen.error();
  return chosen->second;
}

Result<SheetCsv> sheetFileAsCsv(const platform::InputFile& file,
                                const std::optional<std::string>& choice) {
  // Tested before the buffer is made, so an oversized file costs no memory.
  if (file.size() > kMaxSpreadsheetBytes) {
    return failure("", tr("larger than {1} bytes", kMaxSpreadsheetBytes));
  }
  std::string bytes(static_cast<std::size_t>(file.size()), '\0');
  if (const int error = file.readAt(0, bytes); error != 0) return osFailure("", error);
  auto sheet = readSheet(bytes, choice);
  if (!sheet) return sheet.error();
  return sheetCsv(*sheet);
}

std::string columnLetters(std::size_t column) {
  std::string letters;
  // Writes the number from its last letter to the first, in base 26 with digits 1 to 26. Column 27
  // gives n = 28: 27 % 26 = 1 is 'B', then n = 27 / 26 = 1 is 'A', so "AB". Column 25 is "Z" and
  // 26 is "AA".
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters;
}

// Writes the rows with text, filled up to the sheet's width with empty fields, and notes the CSV
// position of each field's opening quote. For cells "ab" and "c" the line is "ab","c" and the
// places are columns 1 and 6. Line and column must follow what is appended exactly, or later
// messages would point to the wrong cell.
SheetCsv sheetCsv(const Sheet& sheet) {
  SheetCsv out;
  std::string& csv = out.csv;
  std::vector<SheetPlaces::Cell>& cells = out.places.cells_;
  std::size_t bytes = 0;
  for (const SheetRow& row : sheet.rows) {
    for (const std::string& text : row.cells) bytes += text.size();
  }
  // Two quotes and a comma for each field, and a line break for each row. Doubled quotes are not
  // counted; they only make the string grow.
  csv.reserve(bytes + sheet.rows.size() * (sheet.width * 3 + 1));
  cells.reserve(sheet.rows.size() * sheet.width);
  std::uint32_t line = 1;
  std::uint32_t column = 1;  // in characters, as the CSV source counts them
  for (const SheetRow& row : sheet.rows) {
    for (std::size_t c = 0; c < sheet.width; ++c) {
      if (c > 0) {
        csv += ',';
        ++column;
      }
      // Added in rising order of line and column, which the binary search in cellAt relies on.
      // Rows left out of the sheet make row.number differ from the CSV line, so both are kept.
      cells.push_back(
          {line, column, static_cast<std::uint32_t>(row.number), static_cast<std::uint32_t>(c)});
      // Quoted always, so that a cell's own line breaks and quotes stay its text.
      const std::string_view text = c < row.cells.size() ? row.cells[c] : std::string_view();
      csv += '"';
      ++column;
      if (text.find_first_of("\"\n") == std::string_view::npos) {
        csv += text;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
        // letter moves the column by one.
        for (char ch : text) column += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
        csv += '"';
        ++column;
        continue;
      }
      for (char ch : text) {
        if (ch == '"') {
          csv += '"';
          ++column;
        }
        csv += ch;
        if (ch == '\n') {
          ++line;
          column = 1;
        } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
          ++column;
        }
      }
      csv += '"';
      ++column;
    }
    csv += '\n';
    ++line;
    column = 1;
  }
  // The headers come from the first row with text, which need not be row 1. They serve only to
  // word places; the CSV keeps their blanks.
  if (!sheet.rows.empty()) {
    for (const std::string& header : sheet.rows.front().cells) {
      out.places.headers_.push_back(std::string(base::dropBlanks(header)));
    }
  }
  return out;
}

std::string sheetAsCsv(const Sheet& sheet) {
  return sheetCsv(sheet).csv;
}

const SheetPlaces::Cell* SheetPlaces::cellAt(SourcePosition at) const {
  // Finds the first cell that starts after the position; the one before it holds the position.
  // With cells at columns 1 and 6, column 4 leads to the first, and so does the comma at 5. A
  // position past the last field leads to the last cell.
  const auto after = std::upper_bound(
      cells_.begin(), cells_.end(), at, [](const SourcePosition& place, const Cell& cell) {
        return place.line < cell.line || (place.line == cell.line && place.column < cell.column);
      });
  return after == cells_.begin() ? nullptr : &*(after - 1);
}

std::string SheetPlaces::describe(SourcePosition at, std::size_t record) const {
  const Cell* cell = cellAt(at);
  // Without a cell, as for an empty sheet, the plain position is described. A record of 0 means
  // that none is known and is left out of the text.
  if (cell == nullptr) return describePosition(at, record);
  const std::string row =
      record > 0 ? tr("row {1} (record {2})", cell->row, record) : tr("row {1}", cell->row);
  const std::string letters = columnLetters(cell->index);
  // The first row may be shorter than the sheet's width, so a column can lack a header; its
  // letters alone then name it.
  if (cell->index >= headers_.size() || headers_[cell->index].empty()) {
    return tr("{1}, column {2}", row, letters);
  }
  return tr("{1}, column {2} ({3})", row, letters, base::excerpt(headers_[cell->index]));
}

std::size_t SheetPlaces::rowOfLine(std::size_t line) const {
  // The largest column finds the last cell that starts on this line or before it. A line that lies
  // inside a multi-line cell thus gives that cell's row. With no cell the line itself is returned.
  const Cell* cell = cellAt({line, std::numeric_limits<std::size_t>::max()});
  return cell == nullptr ? line : cell->row;
}

}  // namespace trenazher::bank
