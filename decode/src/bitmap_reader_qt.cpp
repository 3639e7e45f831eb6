// BMP and icon pixels through Qt's image readers over bytes in memory.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

#include "bitmap_reader.h"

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

// A reader of one format over `bytes` (which must outlive it): no file, no
// guessing of the format from the content, and Qt's allocation limit raised
// once to what the largest allowed frame needs (Qt's own default is 128 MiB,
// less than an 8192 x 8192 frame).
class QtReader {
 public:
  QtReader(ByteView bytes, const char* format)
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
  QtReader(const QtReader&) = delete;
  QtReader& operator=(const QtReader&) = delete;

  QImageReader& reader() { return reader_; }

 private:
  QByteArray raw_;
  QBuffer buffer_;
  QImageReader reader_;
};

// `image` as one frame, if it is not null and has exactly width x height pixels.
Result<Frame> to_frame(const QImage& image, int width, int height) {
  if (image.isNull() || image.width() != width || image.height() != height) return Reject::kCorrupt;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull()) return Reject::kCorrupt;
  Frame frame = new_frame(width, height);
  for (int y = 0; y < height; ++y)
    std::memcpy(frame.pixels.data() + std::size_t(y) * width, argb.constScanLine(y),
                std::size_t(width) * 4);
  return frame;
}

}  // namespace

Result<Frame> read_bitmap_file(ByteView file, int width, int height) {
  QtReader qt(file, "bmp");
  return to_frame(qt.reader().read(), width, height);
}

Result<Frame> read_icon_file(std::span<std::uint8_t> file, bool cursor, int width, int height) {
  QtReader qt(file, cursor ? "cur" : "ico");
  return to_frame(qt.reader().read(), width, height);
}

}  // namespace decode::detail
