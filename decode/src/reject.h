// Why bytes are no picture, one reason per guard. decode_picture folds every
// reason into std::nullopt; the tests ask decode_detailed, so that each bad
// input shows which rule refused it.
#pragma once

#include <optional>
#include <span>
#include <utility>

#include "decode/picture.h"

namespace decode::detail {

enum class Reject {
  kNone,             // not refused
  kUnknownFormat,    // fewer than 8 bytes, or no format's first bytes
  kTruncated,        // the bytes end before what the header or the data promises
  kEmptyFrame,       // a side of 0 pixels
  kOverSide,         // a side over the limit
  kOverFramePixels,  // one frame over the limit
  kOverTotalPixels,  // all frames (a GIF: all its images) together over the limit
  kOverFrames,       // more frames than the limit
  kOverScans,        // a JPEG of more scans than kMaxJpegScans
  kUnsupported,      // a variant not decoded: depth, compression, colour space, planes
  kMalformed,        // the structure is wrong: a header field, a block, a directory entry
  kCorrupt,          // the coded pixel data does not decode
  kOutOfMemory,      // within the limits, but more than the machine has free
};

const char* reject_name(Reject reason);

// A value, or the reason there is none.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Reject reason) : reason_(reason) {}

  explicit operator bool() const { return value_.has_value(); }
  Reject reason() const { return reason_; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  std::optional<T> take() && { return std::move(value_); }

 private:
  std::optional<T> value_;
  Reject reason_ = Reject::kNone;
};

using Decoded = Result<Picture>;

// decode_picture with its reason: the same pictures, the same limits.
Decoded decode_detailed(std::span<const std::uint8_t> bytes, const Limits& limits = {});

}  // namespace decode::detail
