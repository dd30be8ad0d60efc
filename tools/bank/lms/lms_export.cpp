/*
 * Exports the records of a question table to a stream in one of three formats. Each record's
 * fields are brought to CP866, made into a question by questionOfRecord(), checked against the
 * format's limits and passed to that format's writer. A record that cannot be exported is left out
 * with a note and the export goes on, whereas a wrong table layout or a failed read ends it with a
 * failed status. What the format cannot keep is counted on the way and noted once at the end.
 */
#include "tools/bank/lms/lms_export.h"

#include <variant>

#include "base/blanks.h"
#include "base/cp866.h"
#include "base/excerpt.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "platform/file/input_file.h"
#include "question_table/dbf_values.h"
#include "question_table/session_layout.h"
#include "tools/bank/lms/aiken_writer.h"
#include "tools/bank/lms/gift_writer.h"
#include "tools/bank/lms/moodle_xml_writer.h"
#include "tools/bank/lms/picture_files.h"
#include "tools/bank/lms/question_record.h"

namespace trenazher::bank {
namespace {

// Makes the name of the PNG from the record's picture name: "PICT\A 1.PCX" gives "A_1.png".
std::string pngName(std::string_view pict) {
  const std::size_t dot = pict.rfind('.');
  const std::size_t slash = pict.find_last_of("/\\");
  // A dot counts only after the last slash, so "DIR.1/PIC" has no extension and gives "PIC.png".
  const bool extension =
      dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  // The extension is cut first: that shortens only the end, and the slash offset still fits.
  std::string stem(extension ? pict.substr(0, dot) : pict);
  if (slash != std::string_view::npos) stem = stem.substr(slash + 1);
  // The platform keeps letters, digits, '.', '_' and '-' of a file name: anything else would
  // be dropped from the file's name but not from the question's reference to it.
  for (char& c : stem) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to the UTF-8 characters of the name and are kept whole.
    const bool kept = byte >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!kept) c = '_';
  }
  return stem + ".png";
}

// The texts are laid out as the screen shows them, in CP866; a character of another page
// that CP866 lacks becomes '?'.
std::string inCp866(std::string_view bytes, const CodePage& page) {
  // Bytes that are CP866 already need no way through UTF-8.
  if (page == cp866Page()) return std::string(bytes);
  const std::string utf8 = decodeText(page, bytes);
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto character = base::decodeUtf8(utf8, at);
    if (!character) break;
    at += character->length;
    const auto code = base::cp866Code(character->value);
    out += code ? static_cast<char>(*code) : '?';
  }
  return out;
}

}  // namespace

// Stops at the first record that cannot be read, but what was written before it stays in `out`,
// and the closing part and the summary notes still follow.
LmsExport exportLms(question_table::DbfReader& reader, const std::filesystem::path& folder,
                    LmsFormat format, std::ostream& out, const CodePage& page) {
  LmsExport result;
  // Checked before anything is written, so a table with a wrong layout leaves `out` untouched. The
  // field pointers used below rely on this check.
  const auto problems = question_table::sessionLayoutProblems(reader.fields());
  if (!problems.empty()) {
    result.status = failure(reader.name(), problems.front());
    return result;
  }
  std::array<const question_table::DbfField*, 15> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The order of kSessionFields is also the order of `values`, which is indexed by constants
    // such as kPict.
    fields[i] = reader.findField(question_table::kSessionFields[i]);
  }

  if (format == LmsFormat::kMoodleXml) out << kMoodleXmlStart;
  std::size_t withExplanation = 0;
  std::size_t withPicture = 0;
  std::string record;
  // Records are numbered from 1, and the same number appears in the notes.
  for (std::uint32_t n = 1; n <= reader.recordCount(); ++n) {
    if (Status read = reader.readRecord(n, record); !read) {
      result.status = read;
      break;
    }
    RecordFields values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      values[i] = inCp866(question_table::fieldBytes(record, *fields[i]), page);
    }
    ExportedQuestion exported = questionOfRecord(values, n);
    const std::string where = tr("record {1}: ", n);
    // Aiken takes a line that starts with a capital letter and '.' or ')' for an answer, the
    // question's own first line too, and then refuses the file.
    const std::string& text = exported.question.text;
    // No blank is required after the mark, so a question starting "A.S. Popov" is left out as
    // well. A record already left out keeps its first reason.
    if (format == LmsFormat::kAiken && exported.leftOut.empty() && text.size() >= 2 &&
        text[0] >= 'A' && text[0] <= 'Z' && (text[1] == '.' || text[1] == ')')) {
      exported.leftOut =
          tr("the question starts as an Aiken answer line ('{1}'); left out", text.substr(0, 2));
    }
    if (!exported.leftOut.empty()) {
      result.notes.push_back(where + exported.leftOut);
      ++result.leftOut;
      // Records left out skip the counting below, so the closing notes speak only of exported
      // ones.
      continue;
    }
    for (const std::string& note : exported.notes) result.notes.push_back(where + note);
    if (!exported.question.feedback.empty()) ++withExplanation;

    const std::string_view pict = base::dropTrailingBlanks(values[kPict]);
    if (!question_table::isBlank(pict)) {
      // Counted for every format, since the GIFT and Aiken notes at the end need the number.
      ++withPicture;
      const std::string name = base::cp866ToUtf8(base::dropLeadingBlanks(pict));
      if (format == LmsFormat::kMoodleXml) {
        // Only Moodle XML carries pictures, so the file is opened and converted for that format
        // alone. If this fails, the question is still written, without its picture and with a
        // note.
        auto png = questionPictureAsPng(platform::pathInFolder(folder, name));
        if (png) {
          exported.question.picture = QuestionPicture{pngName(name), std::move(*png)};
        } else {
          result.notes.push_back(where + tr("picture {1}: {2}; exported without it",
                                            base::cp866Excerpt(base::dropLeadingBlanks(pict)),
                                            png.error().reason));
        }
      }
    }
    switch (format) {
      case LmsFormat::kMoodleXml:
        out << moodleXmlQuestion(exported.question);
        break;
      case LmsFormat::kGift:
        out << giftQuestion(exported.question);
        break;
      case LmsFormat::kAiken:
        out << aikenQuestion(exported.question);
        break;
    }
  }
  // Written after a failed read too, so that the XML already begun is closed.
  if (format == LmsFormat::kMoodleXml) out << kMoodleXmlEnd;
  if (format == LmsFormat::kGift && withPicture > 0) {
    result.notes.push_back(
        trn("{1} record's pictures are not kept: GIFT has none (Moodle XML "
            "keeps them)",
            "{1} records' pictures are not kept: GIFT has none (Moodle XML "
            "keeps them)",
            withPicture, withPicture));
  }
  if (format == LmsFormat::kAiken && withExplanation > 0) {
    result.notes.push_back(
        trn("{1} record's explanations (ANSW1-ANSW5) are not kept: Aiken has "
            "no feedback",
            "{1} records' explanations (ANSW1-ANSW5) are not kept: Aiken has "
            "no feedback",
            withExplanation, withExplanation));
  }
  if (format == LmsFormat::kAiken && withPicture > 0) {
    result.notes.push_back(trn("{1} record's pictures are not kept: Aiken has none",
                               "{1} records' pictures are not kept: Aiken has none", withPicture,
                               withPicture));
  }
  return result;
}

}  // namespace trenazher::bank
