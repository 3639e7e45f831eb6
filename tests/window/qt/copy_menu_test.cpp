// The copy menu of the result labels: opened by a real right click, its
// entries triggered as a user's choice would, the clipboard read back.
#include <QClipboard>
#include <QMenu>

#include "window_fixture.h"

namespace {

constexpr const char* kCopy = "复制";
constexpr const char* kCopyAll = "复制全部结果";
constexpr const char* kAllLevels =
    "高抛极限\t10.53\n高抛正常\t11.28\n低吸正常\t9.04\n低吸极限\t8.41";
constexpr const char* kHint = "偏离青岚线，谨慎！咨询！";

QMenu* open_menu() {
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

std::vector<std::string> entries(QMenu* menu) {
  std::vector<std::string> out;
  if (menu)
    for (QAction* a : menu->actions()) out.push_back(a->text().toStdString());
  return out;
}

}  // namespace

class CopyMenuTest : public MainWindowTest {
 protected:
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    MainWindowTest::TearDown();
  }
  // 10 and 8 give the four levels; 收盘价 10, 换手率 12, 流通盘 1 the band-4 hint.
  void calculate_both() {
    type_into("生命线", "10");
    type_into("持股线", "8");
    QTest::mouseClick(widget("超级按钮1"), Qt::LeftButton);
    type_into("收盘价", "10");
    type_into("换手率", "12");
    type_into("流通盘", "1");
    QTest::mouseClick(widget("按钮1"), Qt::LeftButton);
  }
  QMenu* right_click(std::string_view label) {
    QWidget* w = widget(label);
    QTest::mouseClick(w, Qt::RightButton, {}, w->rect().center());
    return open_menu();
  }
  // Chooses the entry as the user would and returns what the clipboard holds.
  std::string choose(std::string_view label, const char* entry) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QMenu* menu = right_click(label);
    if (!menu) return "(no menu)";
    for (QAction* a : menu->actions())
      if (a->text() == QString::fromUtf8(entry)) a->trigger();
    menu->close();
    return QGuiApplication::clipboard()->text().toStdString();
  }
};

struct CopyRow {
  const char* label;
  const char* entry;
  const char* copied;
};

class CopyTable : public CopyMenuTest, public ::testing::WithParamInterface<CopyRow> {};

TEST_P(CopyTable, CopiesWhatTheLabelShowsAfterTheCalculations) {
  calculate_both();
  EXPECT_EQ(choose(GetParam().label, GetParam().entry), GetParam().copied);
}

INSTANTIATE_TEST_SUITE_P(FiveLabels, CopyTable,
                         ::testing::Values(CopyRow{"高抛极限", kCopy, "10.53"},
                                           CopyRow{"高抛极限", kCopyAll, kAllLevels},
                                           CopyRow{"高抛正常", kCopy, "11.28"},
                                           CopyRow{"高抛正常", kCopyAll, kAllLevels},
                                           CopyRow{"低吸正常", kCopy, "9.04"},
                                           CopyRow{"低吸正常", kCopyAll, kAllLevels},
                                           CopyRow{"低吸极限", kCopy, "8.41"},
                                           CopyRow{"低吸极限", kCopyAll, kAllLevels},
                                           CopyRow{"透明标签31", kCopy, kHint}));

// The levels and the hint come from different inputs: the hint's menu offers
// its own text alone, no "copy all".
TEST_F(CopyMenuTest, TheHintOffersItsOwnTextAlone) {
  calculate_both();
  QMenu* menu = right_click("透明标签31");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(entries(menu), std::vector<std::string>{kCopy});
  menu->close();
}

TEST_F(CopyMenuTest, EmptyCaptionsOfferNothingToCopy) {
  // Before any calculation every result is empty: no menu at all.
  for (const char* label : {"高抛极限", "低吸极限", "透明标签31"})
    EXPECT_EQ(right_click(label), nullptr) << label;

  // One level alone: both entries, "copy all" with that level only.
  window::set_property(w_, "高抛正常", window::prop::kCaption, std::string("11.28"));
  EXPECT_EQ(entries(right_click("高抛正常")), (std::vector<std::string>{kCopy, kCopyAll}));
  open_menu()->close();
  EXPECT_EQ(choose("高抛正常", kCopyAll), "高抛正常\t11.28");

  // An empty level beside it: only "copy all" is offered from there.
  EXPECT_EQ(entries(right_click("低吸正常")), std::vector<std::string>{kCopyAll});
}

TEST_F(CopyMenuTest, RightButtonEventsRunBeforeTheMenuOpens) {
  calculate_both();
  struct Seen {
    int event;
    bool menu_open;
  };
  std::vector<Seen> seen;
  window::set_event_observer(
      [&seen](window::WindowHandle, std::string_view c, int e, const window::EventArgs&) {
        if (c == "高抛极限") seen.push_back({e, QApplication::activePopupWidget() != nullptr});
      });
  QMenu* menu = right_click("高抛极限");
  ASSERT_NE(menu, nullptr);
  std::vector<int> events;
  for (const Seen& s : seen) {
    if (s.event == window::event::kRightDown || s.event == window::event::kRightUp)
      events.push_back(s.event);
    EXPECT_FALSE(s.menu_open) << "event " << s.event;
  }
  EXPECT_EQ(events, (std::vector<int>{window::event::kRightDown, window::event::kRightUp}));
}

TEST_F(CopyMenuTest, LinkLabelsOpenNoMenuAndKeepTheirPress) {
  for (const char* link : {"透明标签29", "透明标签30"})
    EXPECT_EQ(right_click(link), nullptr) << link;
  EXPECT_EQ(first_blog_ + second_blog_, 0);
  QTest::mouseClick(widget("透明标签29"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(first_blog_, 1);
}
