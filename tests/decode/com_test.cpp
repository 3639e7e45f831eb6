// COM on the decoding thread: a decode leaves the thread's COM as it found it,
// whether the thread had none, a multithreaded apartment or a single-threaded
// one (the window's thread may be one).
#include <gtest/gtest.h>
#include <objbase.h>

#include <thread>

#include "decode/picture.h"
#include "fixtures.h"

namespace decode {
namespace {

// One PNG, one JPEG, one BMP and one icon: each goes through the codec.
std::vector<decode_test::Fixture> one_of_each_codec() {
  std::vector<decode_test::Fixture> chosen;
  for (auto& f : decode_test::valid_fixtures())
    if (f.name == "png_rgba8_alpha" || f.name == "jpeg_ycbcr" || f.name == "bmp24_bottom_up" ||
        f.name == "ico_24bit_and_mask")
      chosen.push_back(std::move(f));
  return chosen;
}

// On a fresh thread: `setup` (0: no COM, else the apartment flag), decodes,
// then whether COM is still initialised as the thread left it.
void decode_on_thread(int setup) {
  const auto fixtures = one_of_each_codec();
  ASSERT_EQ(fixtures.size(), 4u);
  std::thread([&] {
    if (setup) {
      ASSERT_EQ(CoInitializeEx(nullptr, setup), S_OK);
    }
    for (const auto& f : fixtures) EXPECT_TRUE(decode_picture(f.bytes).has_value()) << f.name;
    if (setup) {
      // Still initialised in the thread's own apartment: asking again is a no-op.
      EXPECT_EQ(CoInitializeEx(nullptr, setup), S_FALSE);
      CoUninitialize();
      CoUninitialize();
    } else {
      // Not left initialised: this first initialisation is the thread's first.
      EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
      CoUninitialize();
    }
  }).join();
}

TEST(Com, ThreadWithoutComIsLeftWithout) {
  decode_on_thread(0);
}

TEST(Com, MultithreadedApartmentIsKept) {
  decode_on_thread(COINIT_MULTITHREADED);
}

TEST(Com, SingleThreadedApartmentIsKept) {
  decode_on_thread(COINIT_APARTMENTTHREADED);
}

}  // namespace
}  // namespace decode
