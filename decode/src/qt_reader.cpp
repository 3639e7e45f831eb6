#include "qt_reader.h"

#include <algorithm>
#include <cstring>

#include "decoders.h"

namespace decode::detail {

namespace {

// Once per process, before the first reader: raise Qt's allocation limit (in
// MiB: one 32-bit frame of the largest allowed size, plus a row of slack for
// Qt's own rounding; never lowered if someone set it higher), and load the
// handlers of our formats. Qt loads its image plugins on first use under its
// own locks; doing it here, under the guard of a function-local static, makes
// that first use happen once, before any decode on any thread. Without
// guessing, as the readers themselves: a guessing reader would load every
// image plugin installed (GIF, JPEG, ...) to ask each about the format.
void set_up_qt_once() {
  static const bool done = [] {
    const int needed = static_cast<int>((kMaxFramePixels * 4 >> 20) + 1);
    if (QImageReader::allocationLimit() < needed) QImageReader::setAllocationLimit(needed);
    for (const char* format : {"bmp", "ico", "cur"}) {
      QByteArray empty;
      QBuffer buffer(&empty);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer, format);
      reader.setAutoDetectImageFormat(false);
      reader.setDecideFormatFromContent(false);
      (void)reader.canRead();
    }
    return true;
  }();
  (void)done;
}

}  // namespace

QtReader::QtReader(ByteView bytes, const char* format)
    : raw_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()))),
      buffer_(&raw_) {
  set_up_qt_once();
  buffer_.open(QIODevice::ReadOnly);
  reader_.setDevice(&buffer_);
  reader_.setFormat(format);
  reader_.setAutoDetectImageFormat(false);
  reader_.setDecideFormatFromContent(false);
}

void append_full_colour_table(std::vector<std::uint8_t>& out, ByteView table, unsigned bits) {
  const std::size_t full = std::size_t{4} << bits;
  table = table.first(std::min(table.size(), full) / 4 * 4);
  out.insert(out.end(), table.begin(), table.end());
  out.resize(out.size() + full - table.size(), 0);  // B, G, R, reserved: black
}

std::optional<Frame> to_frame(const QImage& image, int width, int height) {
  if (image.isNull() || image.width() != width || image.height() != height) return std::nullopt;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull()) return std::nullopt;
  Frame frame = new_frame(width, height);
  for (int y = 0; y < height; ++y)
    std::memcpy(frame.pixels.data() + std::size_t(y) * width, argb.constScanLine(y),
                std::size_t(width) * 4);
  return frame;
}

}  // namespace decode::detail
