/*
 * Reports what is in a picture file and what is wrong with it by running the real loader on an
 * emulated adapter and comparing what it read with the header and the file's size. The first bytes
 * decide whether the screen or the question examiner runs, and each checks the header before it
 * lets the loader start. HeadFirst makes that possible on a source that only reads forward, by
 * giving the bytes already looked at back to the loader. Findings collect in one PictureReport:
 * facts, notes for what does no harm to the loading, and damage.
 */
#include "tools/picture/examine.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/little_endian.h"
#include "base/messages.h"
#include "graphics/raster/emulated_adapter.h"
#include "graphics/video_modes.h"
#include "pictures/question_picture.h"
#include "pictures/screen_picture.h"
#include "platform/file/input_file.h"
#include "tools/picture/encoder.h"
#include "tools/picture/file_kinds.h"

namespace trenazher::picture_tool {
namespace {

std::string bytesText(std::uint64_t n) {
  const auto count = static_cast<unsigned long>(n);
  return trn("{1} byte", "{1} bytes", count, count);
}

// The first bytes of a file, then the file from its start again, as the loaders read it: the
// header is looked at before the loader runs, and only what the loader reads is read.
class HeadFirst final : public pictures::SequentialSource {
 public:
  static constexpr std::size_t kHeadBytes = 16;  // the longest header, the screen picture's

  explicit HeadFirst(pictures::SequentialSource& file) : file_(file) {
    // Chunks may be shorter than the head, so it is filled from as many as it takes: two chunks of
    // 10 bytes give 10 and then 6, leaving 4 in rest_. A chunk can only have bytes left over once
    // the head is full, so the loop never pulls another chunk while rest_ still points into the
    // last one.
    while (used_ < head_.size()) {
      const auto chunk = file_.nextChunk();
      if (chunk.empty()) break;
      const std::size_t taken = std::min(head_.size() - used_, chunk.size());
      std::copy_n(chunk.begin(), taken, head_.begin() + static_cast<std::ptrdiff_t>(used_));
      used_ += taken;
      rest_ = chunk.subspan(taken);
    }
  }
  // The view points into this object, so it must not outlive it; a file shorter than 16 bytes
  // gives a shorter view.
  std::span<const std::uint8_t> head() const { return std::span(head_).first(used_); }

  std::span<const std::uint8_t> nextChunk() override {
    if (!headGiven_) {
      headGiven_ = true;
      // An empty chunk means the end of the data, so an empty head is not handed out as one.
      if (used_ > 0) return head();
    }
    // The leftover must go out before the source is asked for more, both to keep the bytes in
    // order and because it is a view of the source's last chunk. The exchange clears it, so it is
    // given once.
    if (!rest_.empty()) return std::exchange(rest_, {});
    return file_.nextChunk();
  }

 private:
  pictures::SequentialSource& file_;
  std::array<std::uint8_t, kHeadBytes> head_{};
  std::size_t used_ = 0;
  std::span<const std::uint8_t> rest_;  // of the chunk the head ended in
  bool headGiven_ = false;
};

// A picture file as the examiners see it: its first bytes, its size, and the file from its
// start for the loader.
struct Examined {
  std::span<const std::uint8_t> bytes;  // the first HeadFirst::kHeadBytes at most
  // The whole file's size, not that of `bytes`: set against the loader's count of bytes read, it
  // tells a loader that stopped early from a file that ran out.
  std::uint64_t size = 0;
  pictures::SequentialSource& source;
};

void examineScreen(const Examined& file, PictureReport& report) {
  const std::span<const std::uint8_t> bytes = file.bytes;
  if (bytes.size() < 8 || (bytes[7] != 1 && bytes[7] != 21)) {
    report.damage.push_back(bytes.size() < 8
                                ? tr("too short for a screen picture header")
                                : tr("byte 7 is {1}: not a screen picture (1 or 21)", bytes[7]));
    return;
  }
  if (bytes.size() < 11) {
    report.damage.push_back(tr("the file ends before its mode byte"));
    return;
  }
  report.modeIndex = bytes[10];
  // This must come before the mode is looked up: the index goes unchecked into both mode tables
  // below. The report keeps the bad number.
  if (report.modeIndex > 4) {
    report.damage.push_back(
        tr("mode index {1} is not one the loader draws (0 to 4)", report.modeIndex));
    return;
  }
  const PictureMode& mode = kPictureModes[static_cast<std::size_t>(report.modeIndex)];
  report.width = mode.width;
  report.height = mode.height;
  if (report.modeIndex == 0 && bytes.size() >= 15) {
    // The high half of byte 12 is the palette group, worth 2, and byte 14 picks within it: 0x14
    // with a selector of 1 gives background 4 and palette 1 * 2 + 1 = 3.
    const int palette = (bytes[12] >> 4) * 2 + bytes[14];
    report.facts.push_back(tr("background colour {1}, palette {2}", bytes[12] & 15, palette));
    if (palette > 3) {
      report.notes.push_back(
          tr("palette {1} is not one of 0 to 3: the current palette stays", palette));
    }
  }

  // The adapter has to be in the picture's mode before the loader draws. Only the loader's counts
  // are used afterwards, not the pixels.
  graphics::raster::EmulatedAdapter adapter;
  adapter.rasterSetMode(graphics::kModeTable[static_cast<std::size_t>(report.modeIndex)].videoMode);
  const auto load = pictures::loadScreenPicture(
      adapter, static_cast<std::int16_t>(report.modeIndex), file.source);
  // The loader takes a long run of fillers, which draw nothing, for the end of the file.
  const bool stoppedEarly = load.bytesRead < file.size;
  const bool planar = report.modeIndex >= 2;
  // The display bytes one stream needs to fill the screen. A planar stream holds one plane, 640 /
  // 8 * 350 = 28000 bytes in mode 4. In modes 0 and 1 a single stream covers both halves, so the
  // count runs to the last visible byte of the odd half, which starts at its own offset.
  const std::uint32_t full =
      planar ? static_cast<std::uint32_t>(mode.width / 8 * mode.height)
             : pictures::kOddHalfOffset + 80u * (static_cast<std::uint32_t>(mode.height) / 2);
  for (int k = 0; k < load.streamCount; ++k) {
    const auto& stream = load.streams[static_cast<std::size_t>(k)];
    const std::string name = planar ? tr("plane {1}", k) : tr("the stream");
    // Cut padding is worth just a note when nothing more was to be read, that is, after the final
    // stream of a load that succeeded.
    const bool last = k + 1 == load.streamCount && load.result == pictures::kScreenLoaded;
    std::string fact =
        name + ": " +
        trn("{1} display byte", "{1} display bytes", stream.displayBytes, stream.displayBytes);
    switch (stream.end) {
      case pictures::StreamEnd::kEndMarker:
        fact += tr(", end marker");
        break;
      case pictures::StreamEnd::kEndMarkerPaddingCut:
        fact += tr(", end marker");
        if (last) {
          report.notes.push_back(
              tr("the file ends before the 512-byte boundary after {1}'s end marker (the "
                 "loader does not mind)",
                 name));
        }
        break;
      case pictures::StreamEnd::kLimit:
        fact += tr(", no end marker");
        report.damage.push_back(
            tr("{1} has no end marker: it ends at 29000 display bytes and the "
               "next stream starts at the byte after it",
               name));
        break;
      case pictures::StreamEnd::kEndOfFile:
        // The loader reports the same end for two different causes; unread bytes in the file show
        // that it gave up on fillers and did not run out of data.
        if (stoppedEarly) {
          fact += tr(", stopped in a run of fillers");
          report.damage.push_back(
              tr("{1} stops after {2} fillers, which draw nothing: the loader "
                 "takes them for the end of the file and never reads the {3} "
                 "after them",
                 name, pictures::kMostFillersInAStream, bytesText(file.size - load.bytesRead)));
        } else {
          fact += tr(", cut off");
          report.damage.push_back(tr("the file ends inside {1} (truncated stream)", name));
        }
        break;
    }
    report.facts.push_back(fact);
    // A stream that broke off is already listed as damage, so its short count is not reported a
    // second time as poor coverage.
    if (stream.end == pictures::StreamEnd::kEndOfFile) continue;
    // Too much is damage and too little only a note: against 28000 bytes, a stream of 28100 writes
    // 100 past the visible area, while one of 27000 leaves part of the screen undrawn.
    if (stream.displayBytes > full) {
      report.damage.push_back(
          tr("{1} writes {2} past the visible area", name, bytesText(stream.displayBytes - full)));
    } else if (stream.displayBytes < full) {
      report.notes.push_back(tr("{1} covers only {2} of the screen's {3} display bytes", name,
                                stream.displayBytes, full));
    }
  }
  // The checks above ask for only 11 bytes, so a header cut after its mode byte gets as far as the
  // loader. With no stream begun, the loop above has said nothing about it.
  if (load.result == pictures::kScreenUnreadable && load.streamCount == 0) {
    report.damage.push_back(tr("the file ends inside its header"));
  }
  // Only a finished load has bytes after its last stream; where the loader stopped early, the
  // damage text already counts what it left.
  if (load.result == pictures::kScreenLoaded && load.bytesRead < file.size) {
    report.neverRead = file.size - load.bytesRead;
    report.notes.push_back(
        tr("{1} after the last stream are never read", bytesText(file.size - load.bytesRead)));
  }
}

void examineQuestion(const Examined& file, PictureReport& report) {
  const std::span<const std::uint8_t> bytes = file.bytes;
  if (bytes.size() < 4) {
    report.damage.push_back(tr("the file ends before its mode byte"));
    return;
  }
  report.modeIndex = bytes[3];
  if (report.modeIndex > 4) {
    report.damage.push_back(
        tr("mode index {1} is not one the loader draws (0 to 4)", report.modeIndex));
    return;
  }
  if (bytes.size() < 8) {
    report.damage.push_back(tr("the file ends inside its header"));
    return;
  }
  const PictureMode& mode = kPictureModes[static_cast<std::size_t>(report.modeIndex)];
  const int rowWidth = bytes[5];
  const auto rows = static_cast<std::int16_t>(base::little16(bytes, 6));
  const bool halves = report.modeIndex <= 1;
  report.width = rowWidth * mode.pixelsPerByte;
  // In modes 0 and 1 the header counts the rows of one half, so 50 rows make a height of 100. A
  // negative count gives height 0.
  report.height = rows > 0 ? (halves ? 2 * rows : rows) : 0;
  // The loader reads the row count as a signed number: one of 32768 or more is below zero to
  // it, and told as the file holds it, never as "-1 rows".
  if (rows < 0) {
    report.damage.push_back(
        tr("row count {1}, below zero as the loader reads it: the picture draws nothing",
           base::little16(bytes, 6)));
    return;
  }
  report.facts.push_back(halves ? tr("rows of {1}, {2} rows in each half",
                                     bytesText(static_cast<std::uint32_t>(rowWidth)), rows)
                                : tr("rows of {1}, {2} rows in each plane",
                                     bytesText(static_cast<std::uint32_t>(rowWidth)), rows));
  // With no rows to draw the loader is not run, so nothing about the packets is added to this.
  if (rows == 0) {
    report.damage.push_back(tr("row count {1}: the picture draws nothing", rows));
    return;
  }

  graphics::raster::EmulatedAdapter adapter;
  adapter.rasterSetMode(graphics::kModeTable[static_cast<std::size_t>(report.modeIndex)].videoMode);
  // Loaded at 0,0 and not where the trainer draws it: this run tests the packets, and the
  // placement is judged separately below.
  const auto load = pictures::loadQuestionPicture(
      adapter, static_cast<std::int16_t>(report.modeIndex), file.source, 0, 0);
  if (!load.rows.complete && load.bytesRead < file.size) {
    // The loader takes a row of many empty packets, which draw nothing, for the end of the file.
    report.damage.push_back(
        tr("a row has more than {1} empty packets, which draw nothing: the "
           "loader takes them for the end of the file and never reads the {2} "
           "after them",
           pictures::kMostEmptyPacketsInARow, bytesText(file.size - load.bytesRead)));
  } else if (!load.rows.complete) {
    report.damage.push_back(tr("the file ends inside the rows (truncated)"));
  }
  // The row width is in bytes, like widestRow: a header width of 40 and a widest row of 43 are
  // reported as 3 bytes too many.
  if (load.rows.widestRow > rowWidth) {
    report.damage.push_back(
        tr("a row runs {1} past the picture's width, drawn to its right",
           bytesText(static_cast<std::uint32_t>(load.rows.widestRow - rowWidth))));
  }
  if (load.rows.complete && load.bytesRead < file.size) {
    report.neverRead = file.size - load.bytesRead;
    report.notes.push_back(
        tr("{1} after the last row are never read", bytesText(file.size - load.bytesRead)));
  }
  if (report.modeIndex == 4) {
    // Refusal is asked of the trainer's own placement rule first, since a refused picture is not
    // drawn and so cannot be clipped. From 320,70 there are 320 pixels to the right edge and 280
    // lines to the bottom: 320x280 just fits, 328x100 is clipped.
    const auto placement =
        pictures::checkPlacement(4, rowWidth, rows, std::int16_t{320}, std::int16_t{70});
    if (placement != pictures::Placement::kAccepted) {
      report.notes.push_back(tr("at 320,70, where the trainer puts it, the picture is refused"));
    } else if (320 + report.width > 640 || 70 + report.height > 350) {
      report.notes.push_back(tr("at 320,70, where the trainer puts it, the picture is clipped"));
    }
  }
}

}  // namespace

Result<std::vector<std::uint8_t>> readPictureFile(const std::string& fileName) {
  constexpr std::uint64_t kPictureLimitBytes = 16 * 1024 * 1024;
  auto bytes = platform::readWholeFile(fileName, kPictureLimitBytes);
  if (!bytes) return bytes.error();
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

// Whatever lacks the question signature counts as a screen picture, even an empty file, so that
// answer proves nothing by itself; examineScreen still has to check byte 7.
FileKind kindOf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 3 && std::equal(pictures::kQuestionSignature.begin(),
                                      pictures::kQuestionSignature.end(), bytes.begin())) {
    return FileKind::kQuestion;
  }
  return FileKind::kScreen;
}

// The mode byte follows the 3-byte signature of a question picture and is byte 10 of a screen
// picture. The result is -1 when the bytes end before it, and is not limited to 0 to 4.
int modeByte(std::span<const std::uint8_t> bytes) {
  const std::size_t at = kindOf(bytes) == FileKind::kQuestion ? 3 : 10;
  return bytes.size() > at ? bytes[at] : -1;
}

PictureReport examinePicture(pictures::SequentialSource& source, std::uint64_t size) {
  // The source must stand at the file's start, and `size` must be the whole file's. From here on
  // the examiners get `file` in its place, because the head has already been taken out of
  // `source`.
  HeadFirst file(source);
  const Examined examined{file.head(), size, file};
  PictureReport report;
  report.kind = kindOf(examined.bytes);
  if (report.kind == FileKind::kQuestion) {
    examineQuestion(examined, report);
  } else {
    examineScreen(examined, report);
  }
  return report;
}

PictureReport examinePicture(std::span<const std::uint8_t> bytes) {
  pictures::SequentialMemory source(bytes);
  return examinePicture(source, bytes.size());
}

// An error means that the file could not be opened or read. A damaged picture is still a
// successful result, with the damage in its report.
Result<ExaminedFile> examinePictureFile(const std::string& fileName) {
  auto file = platform::InputFile::open(fileName);
  if (!file) return file.error();
  ExaminedFile examined;
  examined.size = file->size();
  // Capped by the file's size, so a short file is asked for no more bytes than it has.
  examined.head.resize(
      static_cast<std::size_t>(std::min<std::uint64_t>(kKindHeadBytes, examined.size)));
  if (const int error = file->readAt(
          0, std::span(reinterpret_cast<char*>(examined.head.data()), examined.head.size()));
      error != 0) {
    return osFailure(fileName, error);
  }
  examined.contentKind = contentKindOf(examined.head);
  // examinePicture would take any unknown content for a screen picture, so files of other kinds
  // are kept from it and only their content kind is returned.
  if (examined.contentKind == ContentKind::kQuestionPicture ||
      examined.contentKind == ContentKind::kScreenPicture) {
    // The open file is moved away here, which is why its size was stored beforehand.
    pictures::SequentialFile source(std::move(*file));
    examined.report = examinePicture(source, examined.size);
  }
  return examined;
}

}  // namespace trenazher::picture_tool
