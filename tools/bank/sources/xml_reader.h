#pragma once
// A small pull reader for the XML that learning platforms write: elements, attributes, text,
// CDATA sections, comments, processing instructions, and the five predefined and the numeric
// character references. It keeps no tree, only the names of the open elements, and refuses what
// it does not need and what could make it use unbounded memory: a document type declaration
// (and with it every other entity), encodings other than UTF-8, nesting deeper than 64, names
// and attribute values longer than their limits. Text comes in pieces, so that one long text
// need not be held by the reader.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tools/bank/sources/source_stream.h"
#include "tools/bank/sources/source_text.h"

namespace trenazher::bank {

struct XmlEvent {
  enum class Kind { kStart, kEnd, kText, kEndOfDocument };
  Kind kind = Kind::kEndOfDocument;
  std::string name;                                             // kStart, kEnd
  std::vector<std::pair<std::string, std::string>> attributes;  // kStart
  std::string text;                                             // kText: UTF-8, decoded
  std::size_t line = 1;                                         // where the event starts

  // The value of an attribute; empty when the element has none of that name.
  std::string attribute(std::string_view attributeName) const;
};

class XmlReader {
 public:
  static constexpr std::size_t kMaxDepth = 64;
  static constexpr std::size_t kMaxNameLength = 256;
  static constexpr std::size_t kMaxAttributes = 64;
  static constexpr std::size_t kMaxAttributeLength = 64 * 1024;
  static constexpr std::size_t kTextPiece = 64 * 1024;

  explicit XmlReader(SourceStream& in) : in_(in) {}

  // The next event; after kEndOfDocument or an error, the same again.
  Result<XmlEvent> next();

 private:
  Result<XmlEvent> markup(std::size_t line);
  Result<XmlEvent> startTag(std::size_t line);
  Result<XmlEvent> endTag(std::size_t line);
  Result<XmlEvent> text(std::size_t line);
  Result<XmlEvent> cdata(std::size_t line);
  // Past `end`; `unended` is the message (marked by trNoop) when the file ends before it.
  std::optional<SourceError> skipUntil(std::string_view end, const char* unended);
  std::optional<SourceError> readName(std::string& name);
  std::optional<SourceError> readReference(std::string& out);
  std::optional<SourceError> declaration();
  void skipBlanks();
  bool expect(std::string_view word);
  SourceError error(std::string reason) const;
  Error fail(Error error);

  SourceStream& in_;
  std::vector<std::string> open_;
  bool started_ = false;  // past the optional declaration
  bool rootClosed_ = false;
  bool inCdata_ = false;
  std::size_t cdataLine_ = 0;
  std::optional<XmlEvent> pendingEnd_;  // of an empty-element tag
  std::optional<Error> failed_;
  bool done_ = false;
};

}  // namespace trenazher::bank
