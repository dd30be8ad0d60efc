/*
 * Reads XML as a stream of events, one per call of next: an element's start, its end or a piece of
 * text, then a default event once the input is used up. next looks at the byte at hand and passes
 * '<' to markup, which picks startTag, endTag or cdata, and other bytes to text. They share open_,
 * the stack of names not yet closed, which checks the nesting and shows what lies outside the
 * root. The helpers return an error plainly; next stores it through fail, and later calls give the
 * same error again.
 */
#include "tools/bank/sources/xml_reader.h"

#include <array>
#include <system_error>

#include "base/excerpt.h"
#include "base/messages.h"
#include "base/utf8.h"

namespace trenazher::bank {
namespace {

bool isBlank(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// `c` is a byte or, at the end of the input, a negative number, which no range here takes. Bytes
// from 0x80 pass undecoded, so a UTF-8 letter of several bytes goes into a name byte by byte.
bool isNameStart(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameCharacter(int c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// An attribute that is absent and one that is empty give the same result. Of two with the same
// name the first counts, as startTag keeps both.
std::string XmlEvent::attribute(std::string_view attributeName) const {
  for (const auto& [key, value] : attributes) {
    if (key == attributeName) return value;
  }
  return {};
}

// The place is where reading has got to, not where the construct began; readReference and cdata
// build their own SourceError where the beginning helps more.
SourceError XmlReader::error(std::string reason) const {
  return SourceError{in_.position(), std::move(reason)};
}

Error XmlReader::fail(Error error) {
  failed_ = error;
  return error;
}

void XmlReader::skipBlanks() {
  while (isBlank(in_.peek())) in_.get();
}

// Bytes are consumed as they are compared, the first wrong one included, and cannot be put back.
// Callers therefore have to treat false as an error and not try another reading.
bool XmlReader::expect(std::string_view word) {
  for (char c : word) {
    if (in_.get() != static_cast<unsigned char>(c)) return false;
  }
  return true;
}

std::optional<SourceError> XmlReader::readName(std::string& name) {
  name.clear();
  if (!isNameStart(in_.peek())) return error(tr("a name was expected"));
  while (isNameCharacter(in_.peek())) {
    if (name.size() == kMaxNameLength) {
      return error(tr("a name longer than {1} characters", kMaxNameLength));
    }
    name += static_cast<char>(in_.get());
  }
  return std::nullopt;
}

// Expects '&' to be consumed already and appends the character meant to `out`. For &#x41; the name
// is "#x41" and the digits "41", giving 4 * 16 + 1 = 65, "A". The length test comes before the
// append, so a name may reach 11 characters; without it a stray '&' would swallow the text up to
// the next blank or mark.
std::optional<SourceError> XmlReader::readReference(std::string& out) {
  const SourcePosition at = in_.position();
  std::string name;
  while (true) {
    const int c = in_.get();
    if (c == ';') break;
    if (c < 0 || isBlank(c) || c == '<' || c == '&' || name.size() > 10) {
      return SourceError{at, tr("'&' starts no entity reference (write &amp;)")};
    }
    name += static_cast<char>(c);
  }
  constexpr std::array<std::pair<std::string_view, char>, 5> kPredefined = {
      {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}}};
  for (const auto& [entity, character] : kPredefined) {
    if (name == entity) {
      out += character;
      return std::nullopt;
    }
  }
  if (name.size() > 1 && name[0] == '#') {
    // Only a small x marks hexadecimal. In &#X41; the X is taken for a decimal digit, and the
    // reference is refused as no character.
    const bool hex = name[1] == 'x';
    const std::string digits = name.substr(hex ? 2 : 1);
    char32_t value = 0;
    bool good = !digits.empty();
    bool tooLarge = false;
    for (char d : digits) {
      int digit = -1;
      if (d >= '0' && d <= '9') digit = d - '0';
      if (hex && d >= 'a' && d <= 'f') digit = d - 'a' + 10;
      if (hex && d >= 'A' && d <= 'F') digit = d - 'A' + 10;
      if (digit < 0) {
        good = false;
        break;
      }
      // Past the last character the digits only tell that the number is too large.
      if (value > 0x10FFFF) {
        tooLarge = true;
        continue;
      }
      value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    // The loop notices an excess only when another digit follows, so the final value is tested
    // again: 1114112 passes the limit with its last digit. A wrong digit outranks size, and such a
    // reference is reported as no character.
    tooLarge = good && (tooLarge || value > 0x10FFFF);
    // Zero is refused here as a raw NUL byte is in text, and the surrogates 0xD800 to 0xDFFF have
    // no valid UTF-8 form.
    if (good && !tooLarge && value != 0 && (value < 0xD800 || value > 0xDFFF)) {
      base::appendUtf8(out, value);
      return std::nullopt;
    }
    if (tooLarge) {
      return SourceError{at, tr("&{1}; is a number too large for a character (the last is "
                                "&#1114111;, &#x10FFFF;)",
                                base::excerpt(name, 40))};
    }
    return SourceError{at, tr("&{1}; is no character", name)};
  }
  return SourceError{at, tr("unknown entity &{1}; (only &lt; &gt; &amp; &quot; &apos; and "
                            "numbered characters are read)",
                            name)};
}

// The window holds the last bytes read, as many as `end` has, so an overlapping start is not
// missed: in "--->" it goes from "---" to "-->". Bytes consumed before the call do not count
// towards the end mark.
std::optional<SourceError> XmlReader::skipUntil(std::string_view end, const char* unended) {
  std::string window;
  while (true) {
    const int c = in_.get();
    if (c < 0) return error(tr(unended));
    window += static_cast<char>(c);
    if (window.size() > end.size()) window.erase(0, 1);
    if (window == end) return std::nullopt;
  }
}

// <?xml version="1.0" encoding="..."?>, the "<?xml" already read.
std::optional<SourceError> XmlReader::declaration() {
  std::string content;
  while (true) {
    const int c = in_.get();
    if (c < 0) return error(tr("the file ends inside the XML declaration"));
    content += static_cast<char>(c);
    if (content.ends_with("?>")) break;
    if (content.size() > 1024) return error(tr("the XML declaration does not end"));
  }
  const std::size_t at = content.find("encoding");
  // Without a stated encoding the file is taken as UTF-8, which is the default in XML.
  if (at == std::string::npos) return std::nullopt;
  const std::size_t quote = content.find_first_of("\"'", at);
  if (quote == std::string::npos) return error(tr("the encoding has no value"));
  const std::size_t close = content.find(content[quote], quote + 1);
  if (close == std::string::npos) return error(tr("the encoding has no value"));
  const std::string encoding = content.substr(quote + 1, close - quote - 1);
  if (!sameLetters(encoding, "UTF-8") && !sameLetters(encoding, "UTF8")) {
    return error(tr("the encoding is {1}; only UTF-8 is read", encoding));
  }
  return std::nullopt;
}

Result<XmlEvent> XmlReader::startTag(std::size_t line) {
  if (rootClosed_) return error(tr("a second root element"));
  if (open_.size() == kMaxDepth) {
    return error(tr("elements nested deeper than {1}", kMaxDepth));
  }
  XmlEvent event;
  event.kind = XmlEvent::Kind::kStart;
  event.line = line;
  if (auto problem = readName(event.name)) return *problem;
  while (true) {
    // Noted before the blanks are skipped, since afterwards a="1"b="2" would look the same as two
    // attributes properly set apart.
    const bool separated = isBlank(in_.peek());
    skipBlanks();
    const int c = in_.peek();
    if (c == '>' || c == '/') {
      in_.get();
      if (c == '/' && in_.get() != '>') return error(tr("'/' not followed by '>' in a tag"));
      // A self-closing element is pushed too. Its end waits in pendingEnd_, and next pops the name
      // when it hands that end out, so callers see the same pair of events as for a separate end
      // tag.
      open_.push_back(event.name);
      if (c == '/') {
        XmlEvent end;
        end.kind = XmlEvent::Kind::kEnd;
        end.name = event.name;
        end.line = line;
        pendingEnd_ = std::move(end);
      }
      return event;
    }
    if (c < 0) return error(tr("the file ends inside the tag <{1}>", event.name));
    if (!separated) return error(tr("attributes are separated by blanks"));
    if (event.attributes.size() == kMaxAttributes) {
      return error(tr("more than {1} attributes", kMaxAttributes));
    }
    std::string name;
    if (auto problem = readName(name)) return *problem;
    skipBlanks();
    if (in_.get() != '=') return error(tr("attribute {1} has no value", name));
    skipBlanks();
    const int quote = in_.get();
    if (quote != '"' && quote != '\'')
      return error(tr("attribute {1}'s value is not quoted", name));
    std::string value;
    while (true) {
      const int v = in_.get();
      if (v < 0) return error(tr("the file ends inside attribute {1}", name));
      if (v == quote) break;
      if (v == '<') return error(tr("'<' inside attribute {1}", name));
      if (v == 0) return error(tr("a NUL byte inside attribute {1}", name));
      if (v == '&') {
        if (auto problem = readReference(value)) return *problem;
      } else {
        value += static_cast<char>(v);
      }
      // Checked after each character or reference, so an endless value is stopped just past the
      // limit and not after it has been stored whole.
      if (value.size() > kMaxAttributeLength) {
        return error(tr("attribute {1} is longer than {2} bytes", name, kMaxAttributeLength));
      }
    }
    event.attributes.emplace_back(std::move(name), std::move(value));
  }
}

Result<XmlEvent> XmlReader::endTag(std::size_t line) {
  XmlEvent event;
  event.kind = XmlEvent::Kind::kEnd;
  event.line = line;
  if (auto problem = readName(event.name)) return *problem;
  skipBlanks();
  if (in_.get() != '>') return error(tr("'>' expected after </{1}", event.name));
  if (open_.empty()) return error(tr("</{1}> closes no element", event.name));
  if (open_.back() != event.name) {
    return error(tr("</{1}> where <{2}> should be closed", event.name, open_.back()));
  }
  open_.pop_back();
  // From here on startTag refuses another element, and next accepts the end of the input.
  if (open_.empty()) rootClosed_ = true;
  return event;
}

Result<XmlEvent> XmlReader::cdata(std::size_t line) {
  XmlEvent event;
  event.kind = XmlEvent::Kind::kText;
  event.line = line;
  while (true) {
    const int c = in_.get();
    if (c < 0) return SourceError{{cdataLine_, 1}, tr("the file ends inside a CDATA section")};
    if (c == 0) return error(tr("a NUL byte in a CDATA section"));
    event.text += static_cast<char>(c);
    if (event.text.ends_with("]]>")) {
      event.text.resize(event.text.size() - 3);
      inCdata_ = false;
      return event;
    }
    // A piece is not cut after ']', because the end mark is looked for within one event's text: if
    // "]]" closed one piece and ">" opened the next, the section would never end. A run of ']' can
    // thus take a piece past kTextPiece.
    if (event.text.size() >= kTextPiece && event.text.back() != ']') return event;
  }
}

// Long text comes as several events in a row, so a caller has to join them. '<' is left unread for
// next, while one written as a reference becomes plain text here and is not seen as markup. A
// reference may carry the piece slightly past kTextPiece.
Result<XmlEvent> XmlReader::text(std::size_t line) {
  XmlEvent event;
  event.kind = XmlEvent::Kind::kText;
  event.line = line;
  while (event.text.size() < kTextPiece) {
    const int c = in_.peek();
    if (c < 0 || c == '<') break;
    in_.get();
    if (c == 0) return error(tr("a NUL byte in the text"));
    if (c == '&') {
      if (auto problem = readReference(event.text)) return *problem;
    } else {
      event.text += static_cast<char>(c);
    }
  }
  return event;
}

// After '<': an element's start or end, a CDATA section, or markup that is skipped (then a
// text event with nothing in it).
Result<XmlEvent> XmlReader::markup(std::size_t line) {
  const int c = in_.peek();
  if (c == '/') {
    in_.get();
    return endTag(line);
  }
  if (c == '?') {
    in_.get();
    if (auto problem = skipUntil("?>", trNoop("the file ends inside a processing instruction")))
      return *problem;
    return XmlEvent{XmlEvent::Kind::kText, {}, {}, {}, line};
  }
  if (c == '!') {
    in_.get();
    const int d = in_.peek();
    if (d == '-') {
      if (!expect("--")) return error(tr("'<!-' starts no comment"));
      if (auto problem = skipUntil("-->", trNoop("the file ends inside a comment")))
        return *problem;
      return XmlEvent{XmlEvent::Kind::kText, {}, {}, {}, line};
    }
    if (d == '[') {
      if (!expect("[CDATA[")) return error(tr("'<![' starts no CDATA section"));
      if (open_.empty()) return error(tr("a CDATA section outside the root element"));
      // Set before the call because cdata may return with the section still open; next then
      // resumes it instead of looking for markup.
      inCdata_ = true;
      cdataLine_ = line;
      return cdata(line);
    }
    std::string word;
    // Eight letters are one more than DOCTYPE has, enough to tell it from a longer word while
    // keeping the word in the error short.
    while (word.size() < 8 && in_.peek() >= 'A' && in_.peek() <= 'Z') {
      word += static_cast<char>(in_.get());
    }
    if (word == "DOCTYPE") {
      return error(
          tr("a document type declaration is not read (its entities could grow without "
             "bound)"));
    }
    return error(tr("'<!{1}' is not read", word));
  }
  return startTag(line);
}

Result<XmlEvent> XmlReader::next() {
  if (failed_) return *failed_;
  // The end of a self-closing element goes out before anything more is read, and open_ shrinks
  // only now, so the element counts as open until its end is delivered.
  if (pendingEnd_) {
    XmlEvent end = std::move(*pendingEnd_);
    pendingEnd_.reset();
    open_.pop_back();
    if (open_.empty()) rootClosed_ = true;
    return end;
  }
  if (done_) return XmlEvent{};
  if (!started_) {
    started_ = true;
    // A byte order mark is dropped. Any other beginning with 0xEF is refused at once.
    if (in_.peek() == 0xEF && !(expect("\xEF\xBB\xBF"))) {
      return fail(error(tr("not UTF-8 text")));
    }
    if (in_.peek() == '<') {
      const std::size_t line = in_.line();
      in_.get();
      if (in_.peek() == '?') {
        in_.get();
        std::string target;
        // Reading up to four letters tells the declaration from other instructions: "xml" and a
        // blank is the declaration, while "xml-stylesheet" stops at '-' and is skipped.
        while (target.size() < 4 && in_.peek() >= 'a' && in_.peek() <= 'z') {
          target += static_cast<char>(in_.get());
        }
        if (target == "xml" && isBlank(in_.peek())) {
          if (auto problem = declaration()) return fail(*problem);
        } else if (auto problem =
                       skipUntil("?>", trNoop("the file ends inside a processing instruction"))) {
          return fail(*problem);
        }
      } else {
        auto event = markup(line);
        if (!event) return fail(event.error());
        if (event->kind != XmlEvent::Kind::kText || !event->text.empty()) {
          return event;
        }
      }
    }
  }
  // Comes before the loop, where a '<' inside the section would be taken for markup. This event is
  // returned even when its text is empty, as happens if the section closes right after a full
  // piece.
  if (inCdata_) {
    auto event = cdata(cdataLine_);
    if (!event) return fail(event.error());
    return event;
  }
  while (true) {
    const int c = in_.peek();
    const std::size_t line = in_.line();
    if (c < 0) {
      // A failed read also shows as a negative byte, so it is ruled out first; otherwise it would
      // be reported as a file that ends too early.
      if (in_.readError() != 0) {
        return fail(
            error(tr("cannot be read: {1}", std::generic_category().message(in_.readError()))));
      }
      if (!open_.empty()) return fail(error(tr("the file ends inside <{1}>", open_.back())));
      if (!rootClosed_) return fail(error(tr("the file holds no element")));
      done_ = true;
      return XmlEvent{};
    }
    Result<XmlEvent> event = XmlEvent{};
    if (c == '<') {
      in_.get();
      event = markup(line);
    } else {
      event = text(line);
      // Outside the root blanks are dropped, before it as well as after it, and anything else is
      // an error.
      if (event && open_.empty()) {
        for (char t : event->text) {
          if (!isBlank(static_cast<unsigned char>(t))) {
            return fail(error(tr("text outside the root element")));
          }
        }
        continue;
      }
    }
    if (!event) return fail(event.error());
    const XmlEvent& got = *event;
    // Comments, processing instructions and empty CDATA sections arrive as empty text; the loop
    // moves on so that callers do not see them.
    if (got.kind == XmlEvent::Kind::kText && got.text.empty()) continue;
    return event;
  }
}

}  // namespace trenazher::bank
