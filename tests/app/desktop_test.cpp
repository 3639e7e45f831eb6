#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop.h"
#include "window/description.h"
#include "window/runtime.h"
#include "window/widgets.h"

namespace {

using app::Displays;
using app::PlatformChoice;

struct PlatformCase {
  const char* rule;
  const char* requested;
  Displays displays;
  PlatformChoice expected;
};

// {x11, wayland, wayland_plugin}
const PlatformCase kPlatformCases[] = {
    {"unset: X11 when an X server answers", "", {true, false, false}, PlatformChoice::kX11},
    {"unset: X11 even inside a Wayland session", "", {true, true, true}, PlatformChoice::kX11},
    {"unset: Wayland only without X", "", {false, true, true}, PlatformChoice::kWayland},
    {"unset: a Wayland socket without the plugin is no display",
     "",
     {false, true, false},
     PlatformChoice::kNoDisplay},
    {"unset: nothing reachable", "", {false, false, true}, PlatformChoice::kNoDisplay},
    {"xcb requested, X answers", "xcb", {true, false, false}, PlatformChoice::kAsRequested},
    {"xcb requested, no X", "xcb", {false, true, true}, PlatformChoice::kNoDisplay},
    {"xcb with options, no X", "xcb:foo=1", {false, false, false}, PlatformChoice::kNoDisplay},
    {"wayland requested, compositor answers",
     "wayland",
     {true, true, false},
     PlatformChoice::kAsRequested},
    {"wayland-egl requested, no compositor",
     "wayland-egl",
     {true, false, true},
     PlatformChoice::kNoDisplay},
    {"a list: the second entry reachable",
     "wayland;xcb",
     {true, false, false},
     PlatformChoice::kAsRequested},
    {"a list: none reachable", "wayland;xcb;", {false, false, true}, PlatformChoice::kNoDisplay},
    {"offscreen needs no display",
     "offscreen",
     {false, false, false},
     PlatformChoice::kAsRequested},
    {"a list ending in a platform without display",
     "xcb;minimal",
     {false, false, false},
     PlatformChoice::kAsRequested},
};

TEST(ChoosePlatform, Table) {
  for (const PlatformCase& c : kPlatformCases)
    EXPECT_EQ(app::choose_platform(c.requested, c.displays), c.expected) << c.rule;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The id the program gives Qt is the one the installed files carry.
TEST(ApplicationId, NamesTheDesktopEntryMetainfoAndIcon) {
  const std::string id(app::kApplicationId);
  const std::string entry = read_file(XHY_SOURCE_DIR "/packaging/" + id + ".desktop");
  ASSERT_FALSE(entry.empty()) << "packaging/" << id << ".desktop";
  EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos);
  const std::string metainfo = read_file(XHY_SOURCE_DIR "/packaging/" + id + ".metainfo.xml");
  ASSERT_FALSE(metainfo.empty()) << "packaging/" << id << ".metainfo.xml";
  EXPECT_NE(metainfo.find("<id>" + id + "</id>"), std::string::npos);
  EXPECT_NE(metainfo.find(">" + id + ".desktop</launchable>"), std::string::npos);
  EXPECT_NE(read_file(XHY_SOURCE_DIR "/packaging/package.cmake").find("set(XHY_APP_ID " + id + ")"),
            std::string::npos);
}

// The entries' texts without their shortcuts.
std::vector<QString> menu_texts(QLineEdit* edit) {
  std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
  std::vector<QString> texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts.push_back(a->text().section(QLatin1Char('\t'), 0, 0));
  return texts;
}

QString ok_button_text() {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("运行时出错!"),
                  QMessageBox::Ok);
  return box.button(QMessageBox::Ok)->text();
}

// One test, in order: English before the translations are loaded (so the
// checks after can fail), Chinese after.
TEST(ChineseQtTexts, EditBoxMenuAndErrorBoxButton) {
  static int argc = 1;
  static char name[] = "app_desktop_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  const window::WindowHandle w = window::load_window(window::main_window_description(), {});
  auto* edit = qobject_cast<QLineEdit*>(window::control_widget(w, "生命线"));
  ASSERT_NE(edit, nullptr);
  edit->setText(QStringLiteral("12.5"));
  edit->selectAll();

  const std::vector<QString> english = {"&Undo",  "&Redo",  "Cu&t",      "&Copy",
                                        "&Paste", "Delete", "Select All"};
  EXPECT_EQ(menu_texts(edit), english);
  EXPECT_EQ(ok_button_text(), QStringLiteral("OK"));

  ASSERT_TRUE(app::load_chinese_qt_texts()) << "qtbase_zh_CN.qm (qt6-translations-l10n)";
  const std::vector<QString> chinese = {"撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)",
                                        "粘贴(&P)", "删除",     "全选"};
  EXPECT_EQ(menu_texts(edit), chinese);
  EXPECT_EQ(ok_button_text(), QStringLiteral("确定"));
  window::close_window(w);
}

}  // namespace
