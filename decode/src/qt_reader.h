// Qt's image readers over bytes in memory: one place that knows how to drive
// QImageReader safely, shared by the BMP and icon decoders.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <vector>

#include "decoders.h"

namespace decode::detail {

// A reader of one format over `bytes` (which must outlive it): no file, no
// guessing of the format from the content, and Qt's allocation limit raised
// once to what the largest allowed frame needs (Qt's own default is 128 MiB,
// less than an 8192 x 8192 frame).
class QtReader {
 public:
  QtReader(ByteView bytes, const char* format);
  QtReader(const QtReader&) = delete;
  QtReader& operator=(const QtReader&) = delete;

  QImageReader& reader() { return reader_; }

 private:
  QByteArray raw_;
  QBuffer buffer_;
  QImageReader reader_;
};

// Appends the colour table of a bitmap of `bits` (at most 8) per pixel, 4 bytes an
// entry: `table`, then opaque black up to 2^bits entries. Qt's reader makes an index
// past a short table transparent (white at 1 bit); the other formats show it black.
void append_full_colour_table(std::vector<std::uint8_t>& out, ByteView table, unsigned bits);

// `image` as one frame, if it is not null and has exactly width x height pixels.
std::optional<Frame> to_frame(const QImage& image, int width, int height);

}  // namespace decode::detail
