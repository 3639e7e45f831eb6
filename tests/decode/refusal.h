// The decoder's reason for refusing bytes, for tests that assert which rule
// refused them.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "decode/picture.h"
#include "reject.h"
#include "writers.h"

namespace decode::detail {
inline void PrintTo(Reject reason, std::ostream* os) {
  *os << reject_name(reason);
}
}  // namespace decode::detail

namespace decode_test {

// Why `b` is no picture (kNone when it is one); the public call must agree.
inline decode::detail::Reject refusal(const Bytes& b, const decode::Limits& limits = {}) {
  const decode::detail::Decoded detailed = decode::detail::decode_detailed(b, limits);
  EXPECT_EQ(decode::decode_picture(b, limits).has_value(), bool(detailed));
  return detailed.reason();
}

}  // namespace decode_test
