// GIF files through giflib (Debian's libgif), read a record at a time so that the first picture
// alone is decoded, into a screen whose size was checked first.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>

#include "base/messages.h"
#include "tools/picture/drawing_reader.h"

namespace trenazher::picture_tool {
namespace {

// A read cursor over the whole file in memory. It is handed to giflib as UserData, so it must
// outlive the open GIF; decodeGif declares it before the GifPtr, which is therefore closed first.
struct Input {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

// Gives giflib as many bytes as are left when it asks for more, and 0 at the end. giflib takes a
// short count as a read error, so a GIF that is cut off ends in damaged().
int readInput(GifFileType* gif, GifByteType* out, int wanted) {
  auto* input = static_cast<Input*>(gif->UserData);
  // A negative request counts as 0, since the cast to size_t would otherwise make it huge. `at`
  // never passes the end, so the subtraction cannot wrap.
  const std::size_t n =
      std::min(static_cast<std::size_t>(std::max(wanted, 0)), input->bytes.size() - input->at);
  std::copy_n(input->bytes.begin() + static_cast<std::ptrdiff_t>(input->at), n, out);
  input->at += n;
  return static_cast<int>(n);
}

// Closes the GIF on every way out of decodeGif, early error returns included.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

Error damaged(const std::string& name, int code) {
  // GifErrorString returns null for a code it does not know.
  const char* reason = GifErrorString(code);
  return failure(name, tr("the GIF is damaged: {1}", reason ? reason : tr("unknown error")));
}

// The transparent colour's index from a graphic control extension, or -1.
int transparentIndex(int code, const GifByteType* block) {
  // giflib puts the block's length in block[0]; then come the flags in block[1], whose lowest bit
  // says that a transparent colour is given, and its index in block[4]. A block of 4, 1, 0, 0, 7
  // gives 7.
  if (code != GRAPHICS_EXT_FUNC_CODE || block == nullptr || block[0] < 4) return -1;
  return (block[1] & 1) != 0 ? block[4] : -1;
}

// The rows of the picture in the order the file holds them: 0, 8, 16, ... 4, 12, ... when
// interlaced.
std::vector<int> rowOrder(int height, bool interlaced) {
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  // First row and step of each pass. A height of 10 gives 0, 8, then 4, then 2, 6, then 1, 3, 5,
  // 7, 9: each row once.
  constexpr std::array<std::pair<int, int>, 4> kPasses = {{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
  for (const auto& [start, step] : kPasses) {
    for (int y = start; y < height; y += step) order.push_back(y);
  }
  return order;
}

Status drawImage(GifFileType* gif, int transparent, Drawing& drawing, const std::string& name) {
  const GifImageDesc& image = gif->Image;
  // The pixel writes below have no bounds check of their own, so the whole rectangle must lie
  // within the drawing first.
  if (image.Left < 0 || image.Top < 0 || image.Width <= 0 || image.Height <= 0 ||
      image.Left + image.Width > drawing.width || image.Top + image.Height > drawing.height) {
    return failure(name, tr("the GIF's picture does not lie within its screen"));
  }
  // The picture's own colour map goes before the one shared by the whole GIF.
  const ColorMapObject* colours = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
  if (colours == nullptr) return failure(name, tr("the GIF has no colours"));
  std::vector<GifPixelType> line(static_cast<std::size_t>(image.Width));
  // Lines are decoded in file order; y only says where each one lands.
  for (const int y : rowOrder(image.Height, image.Interlace)) {
    if (DGifGetLine(gif, line.data(), image.Width) != GIF_OK) return damaged(name, gif->Error);
    std::uint32_t* out = drawing.pixels.data() +
                         static_cast<std::size_t>(image.Top + y) * drawing.width + image.Left;
    for (std::size_t x = 0; x < line.size(); ++x) {
      const int index = line[x];
      // A `transparent` of -1 matches no index, and an index past the end of the colour map is not
      // looked up.
      if (index == transparent || index >= colours->ColorCount) continue;  // stays black
      const GifColorType& c = colours->Colors[index];
      out[x] = (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
    }
  }
  return {};
}

}  // namespace

Result<Drawing> decodeGif(std::span<const std::uint8_t> bytes, const std::string& name,
                          const DrawingSizeCheck& sizeCheck) {
  Input input{bytes};
  int code = 0;
  GifPtr gif(DGifOpen(&input, readInput, &code));
  if (!gif) return damaged(name, code);
  // The screen size comes from the file, so it is checked before memory is taken for the pixels.
  if (Status size = checkDrawingSize(gif->SWidth, gif->SHeight, name, sizeCheck); !size) {
    return size.error();
  }
  Drawing drawing;
  drawing.width = gif->SWidth;
  drawing.height = gif->SHeight;
  drawing.pixels.assign(static_cast<std::size_t>(drawing.width) * drawing.height, 0);
  int transparent = -1;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) != GIF_OK) return damaged(name, gif->Error);
    if (record == TERMINATE_RECORD_TYPE) return failure(name, tr("the GIF holds no picture"));
    if (record == EXTENSION_RECORD_TYPE) {
      int extension = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &extension, &block) != GIF_OK) {
        return damaged(name, gif->Error);
      }
      if (const int index = transparentIndex(extension, block); index >= 0) transparent = index;
      // All the sub-blocks of an extension must be read before the next record can be.
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return damaged(name, gif->Error);
      }
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif.get()) != GIF_OK) return damaged(name, gif->Error);
      if (Status drawn = drawImage(gif.get(), transparent, drawing, name); !drawn) {
        return drawn.error();
      }
      return drawing;  // an animation's first picture
    }
  }
}

}  // namespace trenazher::picture_tool
