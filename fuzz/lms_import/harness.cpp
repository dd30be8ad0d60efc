// The readers of the learning platforms' files over any bytes: the first byte chooses Moodle
// XML, GIFT or Aiken, the rest is the file. Every question that comes back is made a record;
// a record's lines must fit the screen's widths and hold only text, its RNQ name one of its
// variants; a picture that is made must be a question picture of the 640 x 350 mode that fits
// the space beside the variants. Reading must end: each call either gives a question, the end
// or an error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "tools/bank/lms/aiken_reader.h"
#include "tools/bank/lms/gift_reader.h"
#include "tools/bank/lms/moodle_xml_reader.h"
#include "tools/bank/lms/picture_files.h"
#include "tools/bank/lms/question_record.h"
#include "tools/picture/examine.h"

using namespace trenazher;

namespace {

[[noreturn]] void broken(const std::string& why) {
  std::fprintf(stderr, "lms_import: %s\n", why.c_str());
  std::abort();
}

void checkRecord(const bank::RecordFields& fields, bool besidePicture) {
  for (std::size_t k = bank::kQwest1; k <= bank::kAnsw5; ++k) {
    const std::size_t width = k == bank::kQwest1                                        ? 78
                              : k >= bank::kVar11 && k <= bank::kVar32 && besidePicture ? 39
                                                                                        : 80;
    if (fields[k].size() > width) broken("field " + std::to_string(k) + " is too wide");
    for (char c : fields[k]) {
      if (static_cast<unsigned char>(c) < 32)
        broken("a control byte in field " + std::to_string(k));
    }
  }
  const int variants = fields[bank::kVar31].empty() ? 2 : 3;
  const int rnq = fields[bank::kRnq].size() == 1 ? fields[bank::kRnq][0] - '0' : 0;
  if (rnq < 1 || rnq > variants) broken("RNQ names no variant");
  if (fields[bank::kQwest1].empty()) broken("a record without its first question line");
}

template <typename Reader>
void readAll(Reader& reader) {
  for (int guard = 0; guard < 100000; ++guard) {
    auto got = reader.next();
    if (!got) return;
    const auto& question = *got;
    if (!question) return;
    bool picture = false;
    if (question->picture && question->notImportable.empty()) {
      auto made = bank::drawingAsQuestionPicture(question->picture->bytes, question->picture->name);
      if (made) {
        const picture_tool::PictureReport report = picture_tool::examinePicture(*made);
        if (report.modeIndex != 4 || !report.damage.empty() ||
            report.width > bank::kPictureSpaceWidth || report.height > bank::kPictureSpaceHeight ||
            report.width % 8 != 0) {
          broken("a picture that does not fit beside the variants");
        }
        picture = true;
      }
    }
    auto built = bank::recordOfQuestion(*question, picture);
    if (built) checkRecord(*built, picture);
  }
  broken("the reader does not end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bank::SourceStream in =
      bank::SourceStream::ofText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  switch (data[0] % 3) {
    case 0: {
      bank::MoodleXmlReader reader(in);
      readAll(reader);
      break;
    }
    case 1: {
      bank::GiftReader reader(in);
      readAll(reader);
      break;
    }
    default: {
      bank::AikenReader reader(in);
      readAll(reader);
      break;
    }
  }
  return 0;
}
