// The readers of the learning platforms' files: XML, Moodle XML, GIFT, Aiken, HTML texts and
// base64, on small texts, well-formed and hostile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/bank/lms/aiken_reader.h"
#include "tools/bank/lms/base64.h"
#include "tools/bank/lms/gift_reader.h"
#include "tools/bank/lms/html_text.h"
#include "tools/bank/lms/moodle_xml_reader.h"
#include "tools/bank/sources/xml_reader.h"

namespace trenazher::bank {
namespace {

// Every event as a line: "<name a=v>", "</name>", "text", or the error.
std::string events(std::string xml) {
  SourceStream in = SourceStream::ofText(std::move(xml));
  XmlReader reader(in);
  std::string out;
  // A reader that keeps giving events without reaching the end makes the test fail with "does not
  // end" instead of hanging.
  for (int guard = 0; guard < 10000; ++guard) {
    auto got = reader.next();
    // The error follows the events read before it, so a caller interested in the message has to
    // cut at "error: ".
    if (!got) return out + "error: " + got.error().message();
    const XmlEvent& event = *got;
    switch (event.kind) {
      case XmlEvent::Kind::kEndOfDocument:
        return out;
      case XmlEvent::Kind::kStart:
        out += "<" + event.name;
        for (const auto& [key, value] : event.attributes) out += " " + key + "=" + value;
        out += ">";
        break;
      case XmlEvent::Kind::kEnd:
        out += "</" + event.name + ">";
        break;
      case XmlEvent::Kind::kText:
        // Each text event gets its own brackets, which shows where the reader parted one text from
        // the next.
        out += "[" + event.text + "]";
        break;
    }
  }
  return out + "does not end";
}

TEST(XmlReader, ReadsElementsAttributesTextsAndReferences) {
  // The byte order mark, the declaration, the comment and the processing instruction give no
  // events, and <b/> gives a start and an end. &#1078; and &#x436; are the same letter, as 0x436 =
  // 1078. In the CDATA section &amp; stays as written, and of "]]]]>" the last three characters
  // close the section, which leaves "]]" in the text.
  EXPECT_EQ(events("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c -->"
                   "<a x=\"1 &amp; 2\" y='&#1078;'><b/>t&lt;&#x436;&gt;<![CDATA[<p>&amp;]]]]>"
                   "<?pi ?></a>\n"),
            "<a x=1 & 2 y=ж><b></b>[t<ж>][<p>&amp;]]]</a>");
}

TEST(XmlReader, RefusesWhatItDoesNotReadWithTheLine) {
  struct Case {
    const char* name;
    std::string xml;
    std::string error;
  };
  // One level more than the 64 allowed. The 65th <a> starts at column 64 * 3 + 1 = 193, and the
  // error points just past its '<', at 194.
  std::string deep;
  for (int i = 0; i < 65; ++i) deep += "<a>";
  // The NulByte text is built with an explicit length because a string made from the plain literal
  // would end at the NUL. In NameTooLong the '<' and 256 letters fill columns 1 to 257, so the
  // error comes at 258, on the first letter too many.
  const std::vector<Case> cases = {
      {"DocumentTypeAndItsEntities",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE q [<!ENTITY a \"aaaa\">]>\n<q>&a;</q>",
       "line 2, column 10: a document type declaration is not read (its entities could grow "
       "without bound)"},
      {"UnknownEntity", "<q>&nbsp;</q>",
       "line 1, column 5: unknown entity &nbsp; (only &lt; "
       "&gt; &amp; &quot; &apos; and numbered characters are "
       "read)"},
      {"NoCharacter", "<q>&#0;</q>", "line 1, column 5: &#0; is no character"},
      {"NumberTooLarge", "<q>&#9999999999;</q>",
       "line 1, column 5: &#9999999999; is a number too large for a character (the "
       "last is &#1114111;, &#x10FFFF;)"},
      {"HexNumberTooLarge", "<q>&#x110000;</q>",
       "line 1, column 5: &#x110000; is a number too large for a character (the last is "
       "&#1114111;, &#x10FFFF;)"},
      {"WrongEndTag", "<q>\n<a></b></q>", "line 2, column 8: </b> where <a> should be closed"},
      {"EndsInsideAnElement", "<q><a>text", "line 1, column 11: the file ends inside <a>"},
      {"EndsInsideCdata", "<q>\n<![CDATA[abc",
       "line 2, column 1: the file ends inside a CDATA "
       "section"},
      {"NestedTooDeep", deep, "line 1, column 194: elements nested deeper than 64"},
      {"OtherEncoding", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><q/>",
       "line 1, column 46: the encoding is windows-1251; only UTF-8 is read"},
      {"TextAfterTheRoot", "<q/>x", "line 1, column 6: text outside the root element"},
      {"SecondRoot", "<q/><r/>", "line 1, column 6: a second root element"},
      {"NulByte", std::string("<q>a\0b</q>", 9), "line 1, column 6: a NUL byte in the text"},
      {"UnquotedAttribute", "<q a=1/>", "line 1, column 7: attribute a's value is not quoted"},
      {"NoElement", "  \n", "line 2, column 1: the file holds no element"},
      {"NameTooLong", "<" + std::string(300, 'a') + "/>",
       "line 1, column 258: a name longer than 256 characters"},
  };
  for (const Case& c : cases) {
    const std::string read = events(c.xml);
    const std::size_t error = read.find("error: ");
    // When no error came, the whole list of events is compared instead, so the failure shows what
    // the reader accepted.
    EXPECT_EQ(error == std::string::npos ? read : read.substr(error), "error: " + c.error)
        << c.name;
  }
}

TEST(XmlReader, LongTextComesInPiecesOfBoundedSize) {
  SourceStream in = SourceStream::ofText("<q>" + std::string(300 * 1024, 'x') + "</q>");
  XmlReader reader(in);
  std::size_t total = 0;
  std::size_t pieces = 0;
  // Ends at the end of the document; a reading error leaves the test through the ASSERT.
  while (true) {
    auto got = reader.next();
    ASSERT_TRUE(got) << got.error().message();
    const XmlEvent& event = *got;
    if (event.kind == XmlEvent::Kind::kEndOfDocument) break;
    if (event.kind != XmlEvent::Kind::kText) continue;
    EXPECT_LE(event.text.size(), XmlReader::kTextPiece);
    total += event.text.size();
    ++pieces;
  }
  // The pieces together have to be as long as the text, so nothing is lost or repeated at a cut.
  // The count below shows that the text really was cut.
  EXPECT_EQ(total, 300u * 1024);
  EXPECT_GT(pieces, 1u);
}

TEST(MoodleXmlReader, RefusesAQuestionLargerThanItsLimit) {
  std::string xml = "<quiz>\n<question type=\"multichoice\"><questiontext><text>";
  // The text alone is one byte over the limit, so the question is too large however its markup is
  // counted.
  xml += std::string(kMaxQuestionBytes + 1, 'x');
  xml += "</text></questiontext></question></quiz>";
  SourceStream in = SourceStream::ofText(std::move(xml));
  MoodleXmlReader reader(in);
  auto got = reader.next();
  ASSERT_FALSE(got);
  // The place named is where the question starts, not the byte at which the limit was passed, so
  // the user is led to the question to change.
  EXPECT_EQ(got.error().message(),
            "line 2, column 1: the question is larger than 16 MiB, more than one question may be");
}

// Writes a question much as GIFT does: '=' before a right answer, '~' before a wrong one, '#'
// before an answer's feedback and "####" before the general one. The reason it can't be imported
// follows in parentheses. Empty parts are left out, so an unexpected feedback or reason shows up
// in the comparison.
std::string shown(const Question& q) {
  std::string out = q.text + " |";
  for (const QuestionAnswer& a : q.answers) {
    out += std::string(" ") + (a.right ? "=" : "~") + a.text;
    if (!a.feedback.empty()) out += "#" + a.feedback;
  }
  if (!q.feedback.empty()) out += " ####" + q.feedback;
  if (!q.notImportable.empty()) out += " (" + q.notImportable + ")";
  return out;
}

TEST(GiftReader, ReadsMultipleChoiceAndNamesEveryOtherKind) {
  struct Case {
    const char* name;
    const char* gift;
    const char* shown;
  };
  // A weight of 100% makes an answer right, while 0% and a negative one make it wrong. In
  // PartialCredit the 50% answer shows as '=' too, and it is the reason in parentheses that keeps
  // the question out of a bank. The kinds that are not multiple choice are shown without answers.
  const std::vector<Case> cases = {
      {"EscapesAndFeedback", "::T\\:1::Q \\{a\\} \\= b? {~x\\#y#no\\: z =r\\~s}",
       "Q {a} = b? | ~x#y#no: z =r~s"},
      {"PlainFormatKeepsMarkup", "[plain]<b>Q</b>{=a ~b}", "<b>Q</b> | =a ~b"},
      {"HtmlFormatIsReduced", "[html]<p>Q&amp;A</p>{=<b>a</b> ~b}", "Q&A | =a ~b"},
      {"Weights", "Q{~%100%a ~%-50%b ~%0%c}", "Q | =a ~b ~c"},
      {"GeneralFeedback", "Q{=a ~b####all}", "Q | =a ~b ####all"},
      {"MissingWord", "Press {=Enter ~Esc} to go on.", "Press _____ to go on. | =Enter ~Esc"},
      // True/false: two variants; the first feedback is a wrong answer's, the second a right
      // one's.
      {"TrueFalse", "Q{TRUE#no#yes}", "Q | =Верно#yes ~Неверно#no"},
      {"FalseWithGeneralFeedback", "Q{F####why}", "Q | ~Верно =Неверно ####why"},
      // A format marker of an answer or a feedback names its own format and is no text.
      {"FormatMarkersOfAnswers", "[moodle]Q{~[plain]blue =[html]<b>red</b># [html]wrong <i>x</i>}",
       "Q | ~blue =red#wrong x"},
      {"MarkdownQuestion", "[markdown]**Q**{=a ~b}", "**Q** | =a ~b"},
      {"PartialCredit", "Q{=a ~%50%b ~c}",
       "Q | =a =b ~c (answer 2 gives partial credit (50%); a record has one right answer, worth "
       "all)"},
      {"PictureIsNamed", "[html]Q <img src=\"a.png\">{=a ~b}",
       "Q | =a ~b (shows a picture (<img>), which a GIFT file does not carry: import the "
       "question from Moodle XML, which does)"},
      {"Numerical", "Q{#2:0.5}", "Q | (a numerical question, not multiple choice)"},
      {"ShortAnswer", "Q{=a =b}", "Q | (a short-answer question, not multiple choice)"},
      {"Matching", "Q{=a -> 1 =b -> 2}", "Q | (a matching question, not multiple choice)"},
      {"Essay", "Q{}", "Q | (an essay question, not multiple choice)"},
      {"Description", "Just text",
       "Just text | (a description, not a question (no answers in "
       "braces))"},
      {"Unclosed", "Q{=a ~b", "Q | (the answers' '{' is not closed by '}')"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(parseGiftQuestion(c.gift, 1)), c.shown) << c.name;
  }
  // shown() leaves the name out, so its escaped colon is checked here: "\:" belongs to the name
  // and doesn't end it.
  EXPECT_EQ(parseGiftQuestion("::T\\:1::Q{=a ~b}", 1).name, "T:1");
}

// Both readers are set up on the same stream, but only the one `aiken` picks is asked for
// questions. A result without a question means the end of the file, while an error is added to the
// list and stops the reading.
std::vector<std::string> readAll(std::string text, bool aiken) {
  SourceStream in = SourceStream::ofText(std::move(text));
  GiftReader gift(in);
  AikenReader aikenReader(in);
  std::vector<std::string> out;
  for (int guard = 0; guard < 100; ++guard) {
    auto got = aiken ? aikenReader.next() : gift.next();
    if (!got) {
      out.push_back("error: " + got.error().message());
      break;
    }
    const auto& question = *got;
    if (!question) break;
    out.push_back(std::to_string(question->line) + ": " + shown(*question));
  }
  return out;
}

TEST(GiftReader, SplitsAtBlankLinesAndPassesOverCommentsAndCategories) {
  EXPECT_EQ(readAll("// comment\n$CATEGORY: top\n\nQ1{\n=a\n~b\n}\n\n\n// c\nQ2{=c ~d}", false),
            (std::vector<std::string>{"4: Q1 | =a ~b", "11: Q2 | =c ~d"}));
}

TEST(AikenReader, ReadsQuestionsAndSaysWhatIsWrongWithTheOthers) {
  EXPECT_EQ(readAll("Q1\nA. a\nB) b\nANSWER: B\n\nQ2 line one\nline two\nA. x\nB. y\n"
                    "Q3\nA. p\nANSWER: Z\nQ4\nA. z\n",
                    true),
            (std::vector<std::string>{"1: Q1 | ~a =b",
                                      "6: Q2 line one line two | ~x ~y (the answers end without an "
                                      "ANSWER: line)",
                                      "10: Q3 | ~p (ANSWER: Z names no answer)",
                                      "13: Q4 | ~z (the file ends before its ANSWER: line)"}));
}

TEST(HtmlText, ReducesMarkupToTheTextAReaderSees) {
  struct Case {
    const char* html;
    const char* text;
  };
  // Paragraphs and line breaks part words with one blank, while <b> leaves "abc" whole. The
  // contents of script and style go with their tags. References are decoded once, so &amp;lt; ends
  // as &lt; and not as '<'; an unknown one stays as typed, and so does a '<' that opens no tag.
  const std::vector<Case> cases = {
      {"<p>a<br>b</p><p>c</p>", "a b c"},
      {"a<b>b</b>c", "abc"},
      {"<script>x()</script>a<style>p{}</style>b<!-- c -->", "ab"},
      {"&laquo;&#1078;&#x436;&raquo; &amp;lt; &unknown; a < b",
       "\u00AB\u0436\u0436\u00BB &lt; "
       "&unknown; a < b"},
      {"x<img src=\"@@PLUGINFILE@@/a.png\">y", "xy"},
      // 2^32 + 65 wraps around to 'A' in 32 bits: past the last character it is no character.
      {"&#4294967361;", "&#4294967361;"},
  };
  for (const Case& c : cases) EXPECT_EQ(htmlToText(c.html).text, c.text) << c.html;
  // Pictures leave no text, so they are counted; upper case and an unquoted src make no
  // difference.
  EXPECT_EQ(htmlToText("<img src=a><IMG src=b>").images, 2u);
}

TEST(Base64, RoundTripsAndRefusesWhatIsNotBase64) {
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 0xFF, 0xFE, 'a', 'b'};
  // Lengths 0 to 7 cover each remainder by three, and so endings with no, one and two '=' signs,
  // besides the empty input.
  for (std::size_t n = 0; n <= bytes.size(); ++n) {
    const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(n));
    EXPECT_EQ(decodeBase64(encodeBase64(part)), part) << n;
  }
  // 60 bytes make 80 characters, enough to need a second line: the break comes after 76.
  EXPECT_EQ(encodeBase64(std::vector<std::uint8_t>(60, 0)).find('\n'), 76u);
  // Blanks and line breaks are passed over even inside a group of four, since files wrap their
  // base64.
  EXPECT_EQ(decodeBase64("TW F u\n"), (std::vector<std::uint8_t>{'M', 'a', 'n'}));
  // In turn: a group of three characters, a letter after '=', one '=' too many, data after the
  // padding, and a character outside the alphabet. The answer is nullopt, not the bytes decoded so
  // far.
  for (const char* bad : {"TWE", "TW=u", "TQ===", "TQ==TQ==", "TW*u"}) {
    EXPECT_EQ(decodeBase64(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace trenazher::bank
