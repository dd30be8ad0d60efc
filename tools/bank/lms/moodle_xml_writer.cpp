/*
 * Turns one Question into the text of its XML element, built up as a string from top to bottom.
 * Plain text reaches the output by two ways: xmlEscaped for values that stand directly in the XML,
 * and htmlEscaped followed by a CDATA wrapper for values the platform reads as HTML. The
 * surrounding quiz element is not written here, so the caller puts the header's start and end
 * constants around the questions.
 */
#include "tools/bank/lms/moodle_xml_writer.h"

#include "tools/bank/lms/base64.h"

namespace trenazher::bank {
namespace {

// The markup characters replaced by their entities; the apostrophe too when `apostrophe`.
std::string escaped(std::string_view text, bool apostrophe) {
  std::string out;
  for (char c : text) {
    // One pass over the input, so the ampersand of an entity just written is not escaped again:
    // "a<b&c" gives "a&lt;b&amp;c". Bytes of longer UTF-8 characters match none of the cases and
    // pass unchanged.
    const std::string_view entity = c == '&'                  ? "&amp;"
                                    : c == '<'                ? "&lt;"
                                    : c == '>'                ? "&gt;"
                                    : c == '"'                ? "&quot;"
                                    : c == '\'' && apostrophe ? "&apos;"
                                                              : "";
    if (entity.empty()) {
      out += c;
    } else {
      out += entity;
    }
  }
  return out;
}

// Plain text as HTML: the markup characters escaped, so that the text cannot hold "]]>" and
// sits safely in a CDATA section.
std::string htmlEscaped(std::string_view text) {
  return escaped(text, false);
}

// A file name as a URL path segment.
std::string urlEscaped(std::string_view name) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    // A plain char may be negative, and its shift would then index outside kDigits; as an unsigned
    // byte 0xD0 gives "%D0".
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
  }
  return out;
}

// `html` goes in as it is, so its plain parts must already be escaped: a "]]>" in it would end the
// section early.
std::string htmlText(std::string_view indent, std::string_view html) {
  return std::string(indent) + "<text><![CDATA[" + std::string(html) + "]]></text>\n";
}

// Takes plain text and escapes it itself; an empty text gives an empty element without a CDATA
// section.
std::string feedbackElement(std::string_view name, std::string_view indent, std::string_view text) {
  std::string out = std::string(indent) + "<" + std::string(name) + " format=\"html\">\n";
  out += text.empty() ? std::string(indent) + "  <text></text>\n"
                      : htmlText(std::string(indent) + "  ", htmlEscaped(text));
  return out + std::string(indent) + "</" + std::string(name) + ">\n";
}

}  // namespace

std::string xmlEscaped(std::string_view text) {
  return escaped(text, true);
}

std::string moodleXmlQuestion(const Question& question) {
  std::string out = "  <question type=\"multichoice\">\n";
  out += "    <name>\n      <text>" + xmlEscaped(question.name) + "</text>\n    </name>\n";
  out += "    <questiontext format=\"html\">\n";
  std::string html = "<p>" + htmlEscaped(question.text) + "</p>";
  if (question.picture) {
    // The link holds the name percent-encoded and the file element below holds it as it is: "a
    // b.png" is "a%20b.png" here and "a b.png" there.
    html += "<p><img src=\"@@PLUGINFILE@@/" + urlEscaped(question.picture->name) + "\" alt=\"" +
            htmlEscaped(question.picture->name) + "\"></p>";
  }
  out += htmlText("      ", html);
  // Tested a second time because the file element has to follow the closed text element, not stand
  // inside its HTML.
  if (question.picture) {
    out += "      <file name=\"" + xmlEscaped(question.picture->name) +
           "\" path=\"/\" encoding=\"base64\">" + encodeBase64(question.picture->bytes) +
           "</file>\n";
  }
  out += "    </questiontext>\n";
  out += feedbackElement("generalfeedback", "    ", question.feedback);
  out += "    <defaultgrade>1</defaultgrade>\n";
  out += "    <penalty>0.3333333</penalty>\n";
  out += "    <hidden>0</hidden>\n";
  out += "    <single>true</single>\n";
  out += "    <shuffleanswers>0</shuffleanswers>\n";
  out += "    <answernumbering>123</answernumbering>\n";
  out += feedbackElement("correctfeedback", "    ", "");
  out += feedbackElement("partiallycorrectfeedback", "    ", "");
  out += feedbackElement("incorrectfeedback", "    ", "");
  for (const QuestionAnswer& answer : question.answers) {
    // Nothing here checks that exactly one answer is right, although the question is declared
    // single; that must be settled before the call.
    out += std::string("    <answer fraction=\"") + (answer.right ? "100" : "0") +
           "\" format=\"html\">\n";
    out += htmlText("      ", htmlEscaped(answer.text));
    out += feedbackElement("feedback", "      ", answer.feedback);
    out += "    </answer>\n";
  }
  out += "  </question>\n";
  return out;
}

}  // namespace trenazher::bank
