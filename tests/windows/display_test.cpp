// The test harness gives every Windows test an X display under wine: a
// window can be made, shown and measured.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(WineDisplay, MakesAndShowsAWindowOfTheAskedSize) {
  RECT frame{0, 0, 240, 120};
  ASSERT_TRUE(AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0));
  HWND window = CreateWindowExW(0, L"STATIC", L"probe", WS_OVERLAPPEDWINDOW, 10, 10,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr) << "no window: the test has no X display (error " << GetLastError()
                             << ")";
  ShowWindow(window, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT client{};
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right - client.left, 240);
  EXPECT_EQ(client.bottom - client.top, 120);
  EXPECT_TRUE(DestroyWindow(window));
}

}  // namespace
