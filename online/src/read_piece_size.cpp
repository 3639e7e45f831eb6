#include <charconv>

#include "online/http_read.h"

namespace online {
namespace {

constexpr std::size_t kLargestPiece = 102400;
constexpr std::size_t kPieceWithoutLength = 10240;

}  // namespace

std::size_t read_piece_size(std::string_view content_length) {
  unsigned long long value = 0;
  const char* first = content_length.data();
  const char* last = first + content_length.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (end != last || content_length.empty()) return kPieceWithoutLength;
  if (error == std::errc::result_out_of_range) return kLargestPiece;
  if (error != std::errc() || value == 0) return kPieceWithoutLength;
  return value >= kLargestPiece ? kLargestPiece : std::size_t(value) + 1;
}

}  // namespace online
