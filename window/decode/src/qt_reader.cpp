#include "qt_reader.h"

#include <algorithm>
#include <cstring>

namespace decode::detail {

namespace {

void raise_allocation_limit() {
  // In MiB; one 32-bit frame of the largest allowed size, plus a row of slack
  // for Qt's own rounding. Never lowered if someone set it higher.
  static const bool done = [] {
    const int needed = static_cast<int>((kMaxFramePixels * 4 >> 20) + 1);
    if (QImageReader::allocationLimit() < needed) QImageReader::setAllocationLimit(needed);
    return true;
  }();
  (void)done;
}

}  // namespace

QtReader::QtReader(Bytes bytes, const char* format)
    : raw_(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()))),
      buffer_(&raw_) {
  raise_allocation_limit();
  buffer_.open(QIODevice::ReadOnly);
  reader_.setDevice(&buffer_);
  reader_.setFormat(format);
  reader_.setAutoDetectImageFormat(false);
  reader_.setDecideFormatFromContent(false);
}

std::optional<Frame> to_frame(const QImage& image, int width, int height) {
  if (image.isNull() || image.width() != width || image.height() != height) return std::nullopt;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull()) return std::nullopt;
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.resize(std::size_t(width) * height);
  for (int y = 0; y < height; ++y)
    std::memcpy(frame.pixels.data() + std::size_t(y) * width, argb.constScanLine(y),
                std::size_t(width) * 4);
  return frame;
}

}  // namespace decode::detail
