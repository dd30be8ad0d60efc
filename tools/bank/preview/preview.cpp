#include "tools/bank/preview/preview.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/machine.h"
#include "app/program.h"
#include "app/session.h"
#include "base/cp866.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "graphics/raster/font.h"
#include "platform/file/output_file.h"
#include "platform/headless/headless_platform.h"
#include "platform/presentation.h"
#include "question_table/dbf_reader.h"
#include "tools/bank/check/bank_check.h"

namespace trenazher::bank {
namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
constexpr int kGap = 8;
constexpr int kLabelLines = 4;
constexpr int kLineHeight = 14;
constexpr int kLabelColumns = kSheetScreenWidth / 8;
constexpr int kCellHeight = kSheetScreenHeight + 4 + kLabelLines * kLineHeight;
constexpr int kSheetWidth = kGap + kScreensPerRow * (kSheetScreenWidth + kGap);
constexpr std::uint32_t kBackground = 0x202020;
constexpr std::uint32_t kNumberColour = 0xFFFFFF;
constexpr std::uint32_t kErrorColour = 0xFF5555;
constexpr std::uint32_t kWarningColour = 0xFFFF55;

// What check says of one record, as the sheet shows it under its screen.
struct RecordNotes {
  std::vector<Finding> shown;  // the first kLabelLines - 2
  std::size_t more = 0;
};

// UTF-8 text as CP866 bytes for the font; a character CP866 lacks shows as '?'.
std::string shownText(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto character = base::decodeUtf8(utf8, at);
    if (!character) {
      out += '?';
      ++at;
      continue;
    }
    at += character->length;
    const auto code = base::cp866Code(character->value);
    out += code && *code >= 32 ? static_cast<char>(*code) : '?';
  }
  return out;
}

// At most `columns` characters, "..." at the end of a text cut.
std::string fitted(std::string text, std::size_t columns) {
  if (text.size() <= columns) return text;
  text.resize(columns - 3);
  return text + "...";
}

// Writes CP866 text in the 8 x 14 font into `pixels` (`width` wide) at x, y.
void drawText(std::vector<std::uint32_t>& pixels, int width, int x, int y, std::string_view text,
              std::uint32_t colour) {
  const graphics::raster::Font& font = graphics::raster::font8x14();
  const int height = static_cast<int>(pixels.size()) / width;
  for (const char c : text) {
    const auto glyph = font.glyph(static_cast<std::uint8_t>(c));
    for (int row = 0; row < font.height && y + row < height; ++row) {
      for (int bit = 0; bit < 8 && x + bit < width; ++bit) {
        if ((glyph[static_cast<std::size_t>(row)] & (0x80 >> bit)) != 0) {
          pixels[static_cast<std::size_t>(y + row) * width + x + bit] = colour;
        }
      }
    }
    x += 8;
  }
}

// A PNG written a row at a time into an OutputFile (a temporary file, then a rename).
class PngRows {
 public:
  static Result<std::unique_ptr<PngRows>> create(const std::filesystem::path& path, int width,
                                                 int height, bool replace) {
    auto file = platform::OutputFile::create(path, replace);
    if (!file) return file.error().about(path.string());
    auto rows = std::unique_ptr<PngRows>(new PngRows(std::move(*file), path, width));
    if (Status begun = rows->begin(height); !begun) return begun.error();
    return rows;
  }
  ~PngRows() {
    if (png_ != nullptr) png_destroy_write_struct(&png_, &info_);
  }

  Status row(std::span<const std::uint32_t> pixels) {
    for (std::size_t x = 0; x < pixels.size(); ++x) {
      bytes_[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
      bytes_[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
      bytes_[3 * x + 2] = static_cast<png_byte>(pixels[x]);
    }
    if (setjmp(png_jmpbuf(png_))) return failure(path_.string(), tr("cannot be made a PNG"));
    png_write_row(png_, bytes_.data());
    return written_;
  }
  Status finish() {
    if (setjmp(png_jmpbuf(png_))) return failure(path_.string(), tr("cannot be made a PNG"));
    png_write_end(png_, nullptr);
    if (!written_) return written_;
    if (Status committed = file_->commit(); !committed)
      return committed.error().about(path_.string());
    return {};
  }

 private:
  PngRows(std::unique_ptr<platform::OutputFile> file, std::filesystem::path path, int width)
      : file_(std::move(file)),
        path_(std::move(path)),
        width_(width),
        bytes_(static_cast<std::size_t>(width) * 3) {}

  Status begin(int height) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    info_ = png_ != nullptr ? png_create_info_struct(png_) : nullptr;
    if (info_ == nullptr) return failure(path_.string(), tr("cannot be made a PNG"));
    if (setjmp(png_jmpbuf(png_))) return failure(path_.string(), tr("cannot be made a PNG"));
    png_set_write_fn(png_, this, &PngRows::write, &PngRows::flush);
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_, info_);
    return written_;
  }
  static void write(png_structp png, png_bytep data, png_size_t length) {
    auto* self = static_cast<PngRows*>(png_get_io_ptr(png));
    if (!self->written_) return;
    self->file_->buffer().append(reinterpret_cast<const char*>(data), length);
    self->written_ = self->file_->written();
  }
  static void flush(png_structp) {}

  std::unique_ptr<platform::OutputFile> file_;
  std::filesystem::path path_;
  int width_;
  std::vector<png_byte> bytes_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  Status written_;
};

Status writeWholePng(const std::filesystem::path& path, const platform::Frame& frame,
                     bool replace) {
  auto png = PngRows::create(path, frame.width, frame.height, replace);
  if (!png) return png.error();
  for (int y = 0; y < frame.height; ++y) {
    const auto row = std::span(frame.pixels)
                         .subspan(static_cast<std::size_t>(y) * frame.width,
                                  static_cast<std::size_t>(frame.width));
    if (Status written = (*png)->row(row); !written) return written;
  }
  return (*png)->finish();
}

// "SHEET.png" for a bank of one page; "SHEET-001.png", ... for more.
std::filesystem::path pageName(const std::filesystem::path& sheet, std::size_t page,
                               std::size_t pages) {
  if (pages == 1) return sheet;
  char number[16];
  std::snprintf(number, sizeof number, "-%03zu", page + 1);
  std::filesystem::path name = sheet;
  name.replace_filename(sheet.stem().string() + number + sheet.extension().string());
  return name;
}

}  // namespace

Status showQuestionScreens(const std::filesystem::path& folder, std::uint32_t records,
                           const ScreenReport& report) {
  // From the menu, Enter begins training; each screen is shot and left with the Down arrow.
  std::string script = "key Enter\n";
  for (std::uint32_t n = 1; n <= records; ++n) {
    script += "shot " + std::to_string(n) + "\nkey Down\n";
    if (n % app::kMaxQuestions == 0 && n < records) script += "key Enter\n";
  }
  if (records % app::kMaxQuestions != 0) script += "key Esc\n";
  script += "key End\nkey Enter\n";  // the menu's last item: leave
  auto parsed = platform::parseKeyScript(script);
  if (!parsed) return parsed.error();
  platform::HeadlessPlatform headless(std::move(*parsed), 0, true);
  std::uint32_t shown = 0;
  bool going = true;
  headless.setShotHandler([&](const std::string& name) {
    if (!going) return;
    shown = static_cast<std::uint32_t>(std::stoul(name));
    going = report(shown, headless.lastFrame());
  });
  app::Machine machine({headless, headless, headless}, {}, folder);
  const int status = app::runTrainer(machine);
  if (going && (status != 0 || shown != records)) {
    return failure(folder.empty() ? std::string(".") : folder.string(),
                   tr("the trainer showed {1} of the {2} question screens", shown, records));
  }
  return {};
}

platform::Frame sheetScreen(const platform::Frame& screen) {
  platform::Frame out;
  out.width = kSheetScreenWidth;
  out.height = kSheetScreenHeight;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  // Each pixel the average of the source area it covers, weighted by how much it covers.
  const double sx = double{kScreenWidth} / out.width;
  const double sy = double{kScreenHeight} / out.height;
  for (int y = 0; y < out.height; ++y) {
    const double top = y * sy;
    const double bottom = top + sy;
    for (int x = 0; x < out.width; ++x) {
      const double left = x * sx;
      const double right = left + sx;
      double sum[3] = {0, 0, 0};
      double area = 0;
      for (int row = static_cast<int>(top);
           row < std::min(kScreenHeight, static_cast<int>(bottom + 0.999)); ++row) {
        const double h = std::min<double>(bottom, row + 1) - std::max<double>(top, row);
        if (h <= 0) continue;
        for (int column = static_cast<int>(left);
             column < std::min(kScreenWidth, static_cast<int>(right + 0.999)); ++column) {
          const double w = std::min<double>(right, column + 1) - std::max<double>(left, column);
          if (w <= 0) continue;
          const std::uint32_t p =
              screen.pixels[static_cast<std::size_t>(row) * screen.width + column];
          sum[0] += w * h * ((p >> 16) & 0xFF);
          sum[1] += w * h * ((p >> 8) & 0xFF);
          sum[2] += w * h * (p & 0xFF);
          area += w * h;
        }
      }
      const auto channel = [&](int i) {
        return static_cast<std::uint32_t>(std::clamp(sum[i] / area + 0.5, 0.0, 255.0));
      };
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          (channel(0) << 16) | (channel(1) << 8) | channel(2);
    }
  }
  return out;
}

Result<std::vector<std::filesystem::path>> writePreview(const std::filesystem::path& folder,
                                                        const std::filesystem::path& table,
                                                        const PreviewOptions& options) {
  auto opened = question_table::DbfReader::openFile(table);
  if (!opened) return opened.error();
  question_table::DbfReader& reader = *opened;
  const std::uint32_t records = reader.recordCount();
  if (records == 0) return failure(table.string(), tr("the table has no records"));

  // What check says of each record, the first few for its label.
  std::vector<RecordNotes> notes(records + 1);
  const CheckSummary checked = checkBank(
      reader, folder.empty() ? std::filesystem::path(".") : folder, [&](const Finding& finding) {
        if (finding.record == 0 || finding.record > records) return true;
        RecordNotes& record = notes[finding.record];
        if (record.shown.size() < kLabelLines - 2) {
          record.shown.push_back(finding);
        } else {
          ++record.more;
        }
        return true;
      });
  if (!checked.read) return checked.read.error();

  std::vector<std::filesystem::path> written;
  Status failed;
  const auto fail = [&](Status status) {
    failed = std::move(status);
    return false;
  };

  if (!options.pages.empty()) {
    const std::size_t digits = std::max<std::size_t>(3, std::to_string(records).size());
    const Status shown =
        showQuestionScreens(folder, records, [&](std::uint32_t n, const platform::Frame& screen) {
          std::string name = std::to_string(n);
          name.insert(0, digits - std::min(digits, name.size()), '0');
          const std::filesystem::path path = options.pages / (name + ".png");
          if (Status done = writeWholePng(path, platform::aspectCorrected(screen), options.replace);
              !done) {
            return fail(done);
          }
          written.push_back(path);
          return true;
        });
    if (!failed) return failed.error();
    if (!shown) return shown.error();
    return written;
  }

  const std::size_t pages = (records + kScreensPerPage - 1) / kScreensPerPage;
  std::unique_ptr<PngRows> page;
  std::vector<std::uint32_t> band(static_cast<std::size_t>(kSheetWidth) * (kCellHeight + kGap));
  std::uint32_t inBand = 0;
  // Writes the band of screens drawn so far, and the page when it is full or the last.
  const auto flushBand = [&](std::uint32_t last) -> bool {
    const std::size_t onPage = (last - 1) / kScreensPerPage;
    if (!page) {
      const std::uint32_t first = static_cast<std::uint32_t>(onPage * kScreensPerPage) + 1;
      const std::uint32_t count = std::min<std::uint32_t>(kScreensPerPage, records - first + 1);
      const int bands = static_cast<int>((count + kScreensPerRow - 1) / kScreensPerRow);
      auto created = PngRows::create(pageName(options.sheet, onPage, pages), kSheetWidth,
                                     kGap + bands * (kCellHeight + kGap), options.replace);
      if (!created) return fail(created.error());
      page = std::move(*created);
      std::vector<std::uint32_t> top(kSheetWidth, kBackground);
      for (int y = 0; y < kGap; ++y) {
        if (Status done = page->row(top); !done) return fail(done);
      }
    }
    for (int y = 0; y < kCellHeight + kGap; ++y) {
      const auto row =
          std::span(band).subspan(static_cast<std::size_t>(y) * kSheetWidth, kSheetWidth);
      if (Status done = page->row(row); !done) return fail(done);
    }
    std::fill(band.begin(), band.end(), kBackground);
    inBand = 0;
    if (last % kScreensPerPage == 0 || last == records) {
      if (Status done = page->finish(); !done) return fail(done);
      written.push_back(pageName(options.sheet, onPage, pages));
      page.reset();
    }
    return true;
  };
  std::fill(band.begin(), band.end(), kBackground);
  const Status shown =
      showQuestionScreens(folder, records, [&](std::uint32_t n, const platform::Frame& screen) {
        const platform::Frame small = sheetScreen(screen);
        const int left = kGap + static_cast<int>(inBand) * (kSheetScreenWidth + kGap);
        for (int y = 0; y < small.height; ++y) {
          std::copy_n(small.pixels.begin() + static_cast<long>(y) * small.width, small.width,
                      band.begin() + static_cast<long>(y) * kSheetWidth + left);
        }
        int y = kSheetScreenHeight + 4;
        drawText(band, kSheetWidth, left, y, shownText(tr("record {1}", n)), kNumberColour);
        const RecordNotes& record = notes[n];
        for (const Finding& finding : record.shown) {
          y += kLineHeight;
          const bool error = finding.severity == Severity::kError;
          const std::string text = error ? finding.text : tr("warning: {1}", finding.text);
          drawText(band, kSheetWidth, left, y, fitted(shownText(text), kLabelColumns),
                   error ? kErrorColour : kWarningColour);
        }
        if (record.more > 0) {
          y += kLineHeight;
          drawText(band, kSheetWidth, left, y,
                   fitted(shownText(tr("and {1} more", record.more)), kLabelColumns),
                   kNumberColour);
        }
        ++inBand;
        if (inBand == kScreensPerRow || n % kScreensPerPage == 0 || n == records)
          return flushBand(n);
        return true;
      });
  if (!failed) return failed.error();
  if (!shown) return shown.error();
  return written;
}

}  // namespace trenazher::bank
