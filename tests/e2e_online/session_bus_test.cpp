// The real program on Xvfb with the session buses a desktop may or may not
// announce: whatever it starts for the bus ends with it. This process is the
// subreaper of everything the program starts, so a daemon that detaches
// itself still shows up here as a child, and is ended here after the check.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/prctl.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "child_process.h"
#include "virtual_display.h"
#include "x11_client.h"

namespace {

using namespace online_test;
using namespace std::chrono_literals;

struct Process {
  pid_t pid;
  char state;
  std::string command;
};

// This process's children, from /proc.
std::vector<Process> children() {
  std::vector<Process> out;
  DIR* proc = ::opendir("/proc");
  if (!proc) return out;
  while (dirent* e = ::readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...; the command may hold blanks and parentheses.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid != ::getpid()) continue;
    const std::size_t open = line.find('(');
    out.push_back({pid, state, line.substr(open + 1, close - open - 1)});
  }
  ::closedir(proc);
  return out;
}

// Children that were not there before, after the ones that have ended are
// reaped; the living ones are ended too, once listed.
std::vector<std::string> left_behind(const std::set<pid_t>& before) {
  std::vector<std::string> names;
  for (const Process& p : children()) {
    if (before.count(p.pid)) continue;
    if (p.state != 'Z') {
      names.push_back(p.command + " (" + std::to_string(p.pid) + ")");
      ::kill(p.pid, SIGTERM);
    }
    ::waitpid(p.pid, nullptr, 0);
  }
  return names;
}

// Whether `pid` holds a connection to the bus at `address`: the bus daemon
// knows the process behind each unique name.
bool connected(const std::string& address, pid_t pid) {
  const std::string ask = "dbus-send --bus='" + address +
                          "' --print-reply --dest=org.freedesktop.DBus / "
                          "org.freedesktop.DBus.";
  std::FILE* names = ::popen((ask + "ListNames 2>/dev/null").c_str(), "r");
  if (!names) return false;
  std::vector<std::string> unique;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, names)) {
    const std::string line = buffer;
    const std::size_t at = line.find("\":");
    if (at != std::string::npos)
      unique.push_back(line.substr(at + 1, line.find('"', at + 1) - at - 1));
  }
  ::pclose(names);
  for (const std::string& name : unique) {
    std::FILE* id =
        ::popen((ask + "GetConnectionUnixProcessID string:" + name + " 2>/dev/null").c_str(), "r");
    if (!id) continue;
    bool found = false;
    while (std::fgets(buffer, sizeof buffer, id))
      found |= std::string(buffer).find("uint32 " + std::to_string(pid)) != std::string::npos;
    ::pclose(id);
    if (found) return true;
  }
  return false;
}

enum class Bus { kNone, kEmptyVariable, kRuntimeDirectory };

struct BusRow {
  const char* rule;
  Bus bus;
};

void PrintTo(const BusRow& row, std::ostream* os) {
  *os << row.rule;
}

class SessionBus : public testing::TestWithParam<BusRow> {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
};

TEST_P(SessionBus, NothingThatTheProgramStartsOutlivesIt) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  TempDir runtime;
  ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
  const std::string socket = runtime.file("bus");

  std::set<pid_t> before;
  for (const Process& p : children()) before.insert(p.pid);

  // The user's bus in the runtime directory, as a systemd session has it.
  std::unique_ptr<ChildProcess> user_bus;
  if (GetParam().bus == Bus::kRuntimeDirectory) {
    user_bus = std::make_unique<ChildProcess>(std::vector<std::string>{
        "dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket});
    ASSERT_TRUE(user_bus->started());
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (::access(socket.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(20ms);
    ASSERT_EQ(::access(socket.c_str(), F_OK), 0) << "the user's bus did not start";
  }

  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  if (GetParam().bus == Bus::kEmptyVariable)
    setenv("DBUS_SESSION_BUS_ADDRESS", "", 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  for (const char* name : {"QT_QPA_PLATFORM", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"}) unsetenv(name);

  X11Client x(display.name());
  ASSERT_TRUE(x.open());
  auto program = std::make_unique<ChildProcess>(std::vector<std::string>{XHY_E2E_BINARY});
  ASSERT_TRUE(program->started());
  const XWindow window = x.wait_for(program->pid(), 10s);
  ASSERT_NE(window, 0u) << "no window";
  // The accessibility bridge looked for its bus while the window was built.
  std::this_thread::sleep_for(1s);
  if (GetParam().bus == Bus::kRuntimeDirectory) {
    EXPECT_TRUE(connected("unix:path=" + socket, program->pid()))
        << "the program did not use the user's bus";
  }
  x.close(window);
  const auto status = program->wait_exit(5s);
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  program.reset();

  std::this_thread::sleep_for(300ms);  // a daemon's parent exits before it is handed over
  std::set<pid_t> ours = before;
  if (user_bus) ours.insert(user_bus->pid());
  const std::vector<std::string> left = left_behind(ours);
  EXPECT_TRUE(left.empty()) << "left running after the program ended: "
                            << testing::PrintToString(left);
  // What the user's bus started for itself goes with it.
  user_bus.reset();
  std::this_thread::sleep_for(300ms);
  left_behind(before);
}

INSTANTIATE_TEST_SUITE_P(Buses, SessionBus,
                         testing::Values(BusRow{"no_bus_announced", Bus::kNone},
                                         BusRow{"empty_address", Bus::kEmptyVariable},
                                         BusRow{"user_bus_in_the_runtime_directory",
                                                Bus::kRuntimeDirectory}));

}  // namespace
