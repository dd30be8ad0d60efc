// The preview's PNG files: the contact sheets of drawSheets, or one PNG a record.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "base/messages.h"
#include "platform/file/output_file.h"
#include "platform/presentation.h"
#include "question_table/dbf_reader.h"
#include "scorm/package.h"
#include "tools/bank/check/bank_check.h"
#include "tools/bank/preview/preview.h"

namespace trenazher::bank {
namespace {

// A PNG written a row at a time into an OutputFile (a temporary file, then a rename).
class PngRows {
 public:
  // The object stays behind a pointer because begin gives libpng its address for the write
  // callback; it must not be moved afterwards.
  static Result<std::unique_ptr<PngRows>> create(const std::filesystem::path& path, int width,
                                                 int height, bool replace) {
    auto file = platform::OutputFile::create(path, replace);
    if (!file) return file.error().about(path.string());
    auto rows = std::unique_ptr<PngRows>(new PngRows(std::move(*file), path, width));
    if (Status begun = rows->begin(height); !begun) return begun.error();
    return rows;
  }
  ~PngRows() {
    // Also cleans up after a begin that failed half-way: info_ may still be null here, which
    // libpng accepts.
    if (png_ != nullptr) png_destroy_write_struct(&png_, &info_);
  }

  // `pixels` must be exactly the image's width: bytes_ has room for that many, and libpng reads a
  // whole row from it. 0x102030 is stored as the bytes 10, 20, 30, in the order red, green, blue.
  Status row(std::span<const std::uint32_t> pixels) {
    for (std::size_t x = 0; x < pixels.size(); ++x) {
      bytes_[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
      bytes_[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
      bytes_[3 * x + 2] = static_cast<png_byte>(pixels[x]);
    }
    // libpng reports an error by jumping back here, and the jump is only valid while the function
    // that called setjmp is running. So every method that calls into libpng to write sets its own
    // point first.
    if (setjmp(png_jmpbuf(png_))) return failure(path_.string(), tr("cannot be made a PNG"));
    png_write_row(png_, bytes_.data());
    // A failed write does not make libpng jump; it is found in written_, set by the callback
    // during the call above.
    return written_;
  }
  // Ends the PNG and closes its temporary file, which then waits in `files` to be put in place
  // with the others.
  Status finish(platform::OutputFiles& files) {
    // To be called once, after the last row: the file is handed on at the end, and nothing can be
    // written through this object any more.
    if (setjmp(png_jmpbuf(png_))) return failure(path_.string(), tr("cannot be made a PNG"));
    png_write_end(png_, nullptr);
    // Looked at after png_write_end, since that call still sends data through the callback.
    if (!written_) return written_;
    if (Status closed = file_->close(); !closed) return closed.error().about(path_.string());
    files.add(std::move(file_));
    return {};
  }

 private:
  PngRows(std::unique_ptr<platform::OutputFile> file, std::filesystem::path path, int width)
      : file_(std::move(file)),
        path_(std::move(path)),
        width_(width),
        bytes_(static_cast<std::size_t>(width) * 3) {}

  Status begin(int height) {
    // No error functions are given, so libpng's own handler prints its message and jumps to the
    // point set by setjmp.
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    info_ = png_ != nullptr ? png_create_info_struct(png_) : nullptr;
    // One test covers both failures, as info_ is also null when png_ could not be made.
    if (info_ == nullptr) return failure(path_.string(), tr("cannot be made a PNG"));
    if (setjmp(png_jmpbuf(png_))) return failure(path_.string(), tr("cannot be made a PNG"));
    // Must come before png_write_info, the first call that sends bytes out.
    png_set_write_fn(png_, this, &PngRows::write, &PngRows::flush);
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png_, info_);
    return written_;
  }
  // Called by libpng, which takes no result from it. The first failure is kept in written_ and
  // later data is dropped, so that the reason reported is the first one.
  static void write(png_structp png, png_bytep data, png_size_t length) {
    auto* self = static_cast<PngRows*>(png_get_io_ptr(png));
    if (!self->written_) return;
    self->file_->buffer().append(reinterpret_cast<const char*>(data), length);
    self->written_ = self->file_->written();
  }
  // Given though it does nothing: with a null pointer libpng would use its default flush, which
  // takes the io pointer for a FILE.
  static void flush(png_structp) {}

  std::unique_ptr<platform::OutputFile> file_;
  std::filesystem::path path_;
  int width_;
  // One row as libpng wants it, three bytes a pixel, filled anew by each row().
  std::vector<png_byte> bytes_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  // The first failure to write the file, a success until then; begin, row and finish return it.
  Status written_;
};

Status writeWholePng(const std::filesystem::path& path, const platform::Frame& frame, bool replace,
                     platform::OutputFiles& files) {
  auto png = PngRows::create(path, frame.width, frame.height, replace);
  if (!png) return png.error();
  // The rows given must number exactly the height passed to create, or libpng takes the image for
  // unfinished or overfull.
  for (int y = 0; y < frame.height; ++y) {
    const auto row = std::span(frame.pixels)
                         .subspan(static_cast<std::size_t>(y) * frame.width,
                                  static_cast<std::size_t>(frame.width));
    if (Status written = (*png)->row(row); !written) return written;
  }
  return (*png)->finish(files);
}

// "SHEET.png" for a bank of one page; "SHEET-001.png", ... for more (".png" where SHEET has no
// extension).
std::filesystem::path pageName(const std::filesystem::path& sheet, std::size_t page,
                               std::size_t pages) {
  // The name is taken as given here, with no extension added.
  if (pages == 1) return sheet;
  char number[16];
  // Pages count from 0 and names from 1; the three digits are a least width, so page 1233 gives
  // "-1234".
  std::snprintf(number, sizeof number, "-%03zu", page + 1);
  const std::string extension = sheet.has_extension() ? sheet.extension().string() : ".png";
  std::filesystem::path name = sheet;
  // Only the last part of the path changes: "out/bank.png" for page 1 becomes "out/bank-002.png".
  name.replace_filename(sheet.stem().string() + number + extension);
  return name;
}

// "001.png" ... in the pages' folder: as many digits as the largest number has, three at least.
std::filesystem::path recordPageName(const std::filesystem::path& pages, std::uint32_t n,
                                     std::uint32_t records) {
  const std::size_t digits = std::max<std::size_t>(3, std::to_string(records).size());
  std::string name = std::to_string(n);
  // With 1200 records there are four digits, and record 7 becomes "0007.png", so the names sort in
  // record order. The min keeps the subtraction from going below zero.
  name.insert(0, digits - std::min(digits, name.size()), '0');
  return pages / (name + ".png");
}

// Every file the preview is to write, checked before any is: none may be there unless
// `replace`, and none may be one of the bank's files.
Status checkTargets(const std::vector<std::filesystem::path>& targets,
                    const std::filesystem::path& folder, bool replace) {
  for (const std::filesystem::path& target : targets) {
    if (Status free = platform::checkOutputTarget(target, replace); !free) {
      return free.error().about(target.string());
    }
    // Asked whatever `replace` says: leave to replace does not reach the bank's own files.
    if (Status input = scorm::notABankFile(target, folder); !input) return input;
  }
  return {};
}

// The sheets as PNG files, one a page.
class PngSheets : public SheetRows {
 public:
  // Keeps references only, so the options, the list and the files must outlive it.
  PngSheets(const PreviewOptions& options, std::vector<std::filesystem::path>& written,
            platform::OutputFiles& files)
      : options_(options), written_(written), files_(files) {}

  Status beginPage(std::size_t page, std::size_t pages, int width, int height) override {
    // The same function made the names that were checked beforehand, so what is written is what
    // was checked.
    path_ = pageName(options_.sheet, page, pages);
    auto created = PngRows::create(path_, width, height, options_.replace);
    if (!created) return created.error();
    png_ = std::move(*created);
    return {};
  }
  // Valid only between beginPage and endPage, while there is a png_.
  Status row(std::span<const std::uint32_t> pixels) override { return png_->row(pixels); }
  Status endPage(std::size_t) override {
    if (Status done = png_->finish(files_); !done) return done;
    png_.reset();
    // Listed only once finished, though the file still waits for the commit to get its name.
    written_.push_back(path_);
    return {};
  }

 private:
  const PreviewOptions& options_;
  std::vector<std::filesystem::path>& written_;
  platform::OutputFiles& files_;
  std::filesystem::path path_;
  std::unique_ptr<PngRows> png_;
};

}  // namespace

Result<std::vector<std::filesystem::path>> writePreview(const std::filesystem::path& folder,
                                                        const std::filesystem::path& table,
                                                        const PreviewOptions& options) {
  const std::filesystem::path bankFolder = folder.empty() ? std::filesystem::path(".") : folder;
  auto opened = question_table::DbfReader::openFile(table);
  if (!opened) return opened.error();
  const std::uint32_t records = opened->recordCount();
  if (records == 0) return failure(table.string(), tr("the table has no records"));

  // Every name is checked before anything is written, and the files are put in place together
  // at the end: a preview that fails half-way leaves none of them.
  std::vector<std::filesystem::path> targets;
  if (options.pages.empty()) {
    // Must agree with the page count drawSheets works out for itself, or a page would be written
    // under a name nobody checked.
    const std::size_t pages = (records + kScreensPerPage - 1) / kScreensPerPage;
    for (std::size_t page = 0; page < pages; ++page)
      targets.push_back(pageName(options.sheet, page, pages));
  } else {
    std::error_code error;
    if (!std::filesystem::is_directory(options.pages, error)) {
      return failure(options.pages.string(),
                     tr("no such folder: make it first, the pages go into a folder that is "
                        "there"));
    }
    for (std::uint32_t n = 1; n <= records; ++n)
      targets.push_back(recordPageName(options.pages, n, records));
  }
  if (Status free = checkTargets(targets, bankFolder, options.replace); !free) {
    return free.error();
  }

  std::vector<std::filesystem::path> written;
  platform::OutputFiles files;
  if (options.pages.empty()) {
    PngSheets sheets(options, written, files);
    // Opens and checks the table itself; the reader opened above served only to count the records.
    auto drawn = drawSheets(folder, table, sheets);
    if (!drawn) return drawn.error();
  } else {
    // A record's own PNG has no label, so the findings are passed over; the check is run to learn
    // whether the table can be read.
    const CheckSummary checked =
        checkBank(*opened, bankFolder, [](const Finding&) { return true; });
    if (!checked.read) return checked.read.error();
    Status failed;
    const Status shown =
        showQuestionScreens(folder, records, [&](std::uint32_t n, const platform::Frame& screen) {
          const std::filesystem::path path = recordPageName(options.pages, n, records);
          if (Status done =
                  writeWholePng(path, platform::aspectCorrected(screen), options.replace, files);
              !done) {
            // Kept here because returning false makes showQuestionScreens end as a success.
            failed = std::move(done);
            return false;
          }
          written.push_back(path);
          return true;
        });
    if (!failed) return failed.error();
    if (!shown) return shown.error();
  }
  // The returns above leave before this point, so the finished files get their names only when the
  // whole preview has been made.
  if (Status placed = files.commit(); !placed) return placed.error();
  return written;
}

}  // namespace trenazher::bank
