// The real program on Xvfb with toolkit options on its command line: it takes
// no command line, so none of them changes where or how the window opens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <utility>

#include "child_process.h"
#include "virtual_display.h"
#include "x11_client.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;

struct Arguments {
  const char* rule;
  std::vector<std::string> argv;  // after the program's name; "OTHER" is the other display
};

void PrintTo(const Arguments& row, std::ostream* os) {
  *os << row.rule;
}

class CommandLine : public testing::TestWithParam<Arguments> {
 protected:
  static void SetUpTestSuite() {
    home_ = std::make_unique<VirtualDisplay>();
    other_ = std::make_unique<VirtualDisplay>();
    runtime_ = std::make_unique<TempDir>();
    ::chmod(runtime_->path().c_str(), 0700);
  }
  static void TearDownTestSuite() {
    other_.reset();
    home_.reset();
    runtime_.reset();
  }

  // Starts the program on the home display with `extra` after its name,
  // waits for its window there and gives that window's client origin; the
  // window is closed and the program ended before this returns.
  static std::optional<std::pair<int, int>> origin_of_a_run(std::vector<std::string> extra,
                                                            bool* on_other = nullptr) {
    setenv("DISPLAY", home_->name().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime_->path().c_str(), 1);
    // No bus: nothing is started for one, and nothing outlives the run.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-bus", 1);
    unsetenv("QT_QPA_PLATFORM");
    std::vector<std::string> argv{XHY_E2E_BINARY};
    for (std::string& a : extra) argv.push_back(a == "OTHER" ? other_->name() : a);
    ChildProcess program(argv);
    if (!program.started()) return std::nullopt;
    X11Client home(home_->name()), other(other_->name());
    if (!home.open() || !other.open()) return std::nullopt;
    const XWindow window = home.wait_for(program.pid(), 10s);
    if (on_other) *on_other = other.find(program.pid()) != 0;
    if (window == 0) return std::nullopt;
    const std::pair<int, int> at = home.origin(window);
    home.close(window);
    const auto status = program.wait_exit(5s);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "the program did not end cleanly";
    return at;
  }

  static std::unique_ptr<VirtualDisplay> home_, other_;
  static std::unique_ptr<TempDir> runtime_;
};

std::unique_ptr<VirtualDisplay> CommandLine::home_, CommandLine::other_;
std::unique_ptr<TempDir> CommandLine::runtime_;

TEST_P(CommandLine, TheWindowOpensWhereItWouldWithoutArguments) {
  ASSERT_FALSE(home_->name().empty()) << "Xvfb did not start";
  ASSERT_FALSE(other_->name().empty()) << "the second Xvfb did not start";
  // Where the window opens without arguments, found once for every row.
  static const std::optional<std::pair<int, int>> plain = origin_of_a_run({});
  ASSERT_TRUE(plain) << "no window on the program's display without arguments";

  bool on_other = false;
  const auto with = origin_of_a_run(GetParam().argv, &on_other);
  ASSERT_TRUE(with) << "no window on the program's own display";
  EXPECT_FALSE(on_other) << "a window opened on the display named on the command line";
  EXPECT_EQ(*with, *plain) << "the window moved";
}

INSTANTIATE_TEST_SUITE_P(
    ToolkitOptions, CommandLine,
    testing::Values(Arguments{"display_names_another_display", {"-display", "OTHER"}},
                    Arguments{"platform_names_one_without_a_display", {"-platform", "offscreen"}},
                    Arguments{"window_geometry_names_a_corner", {"-qwindowgeometry", "+0+0"}}),
    [](const testing::TestParamInfo<Arguments>& info) { return std::string(info.param.rule); });

}  // namespace
