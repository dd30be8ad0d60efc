#include "tools/bank/sources/source_line.h"

#include <system_error>

#include "base/messages.h"

namespace trenazher::bank {

Result<SourceLine> readSourceLine(SourceStream& in, std::size_t held, std::size_t questionLine) {
  const std::size_t lineNumber = in.line();
  SourceLine line;
  int c = 0;
  while ((c = in.get()) >= 0) {
    line.any = true;
    if (c == '\n') break;
    if (c == '\r') {  // CR LF, or a CR alone as the old Macintosh wrote line ends
      if (in.peek() == '\n') in.get();
      break;
    }
    line.text += static_cast<char>(c);
    if (held + line.text.size() > kMaxQuestionBytes) {
      return SourceError{{questionLine == 0 ? lineNumber : questionLine, 1},
                         tr("the question is larger than {1} MiB, more than one question may be",
                            kMaxQuestionBytes / (1024 * 1024))};
    }
  }
  if (in.readError() != 0) {
    return SourceError{in.position(),
                       tr("cannot be read: {1}", std::generic_category().message(in.readError()))};
  }
  if (line.text.find('\0') != std::string::npos) {
    return SourceError{{lineNumber, 1}, tr("a NUL byte; not a text file")};
  }
  return line;
}

}  // namespace trenazher::bank
