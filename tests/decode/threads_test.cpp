// decode_picture from several threads at once (the banner is decoded on a
// fetch worker while the window may decode its own pictures): every thread
// gets the same frames as a lone call. Built under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "decode/picture.h"
#include "fixtures.h"

namespace decode {
namespace {

// The threads run first, so that they also race on the first use of Qt's
// readers (plugin loading, the allocation limit); the lone decodes come after.
TEST(Threads, ConcurrentDecodesMatchALoneDecode) {
  const auto fixtures = decode_test::valid_fixtures();
  constexpr int kThreads = 4;
  using Result = std::optional<Picture>;
  std::vector<std::vector<Result>> results(kThreads, std::vector<Result>(fixtures.size()));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread starts at another fixture, so different formats overlap.
      for (std::size_t i = 0; i < fixtures.size(); ++i) {
        const std::size_t k = (i + std::size_t(t) * 7) % fixtures.size();
        results[t][k] = decode_picture(fixtures[k].bytes);
      }
    });
  for (auto& thread : threads) thread.join();

  for (std::size_t k = 0; k < fixtures.size(); ++k) {
    const auto alone = decode_picture(fixtures[k].bytes);
    ASSERT_TRUE(alone.has_value()) << fixtures[k].name;
    for (int t = 0; t < kThreads; ++t) {
      ASSERT_TRUE(results[t][k].has_value()) << fixtures[k].name << " on thread " << t;
      ASSERT_EQ(results[t][k]->frames.size(), alone->frames.size()) << fixtures[k].name;
      for (std::size_t f = 0; f < alone->frames.size(); ++f)
        EXPECT_TRUE(std::ranges::equal(results[t][k]->frames[f].pixels, alone->frames[f].pixels))
            << fixtures[k].name << " frame " << f << " on thread " << t;
    }
  }
}

}  // namespace
}  // namespace decode
