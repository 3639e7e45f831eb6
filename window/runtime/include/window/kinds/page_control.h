// The advanced tab's rules: which tab may be chosen, where each tab lies in
// the strip, which tab a press lands on, how each tab is drawn, and which of
// the controls lying on its pages are shown: those of the current page that
// are wanted shown, each keeping its wanted state while its page is away.
#pragma once

#include <string>
#include <vector>

#include "window/kinds/look.h"
#include "window/property_table.h"
#include "window/settings_stream.h"

namespace window {

class Control;

// What a toolkit's advanced tab does for the model.
class NativePageControl {
 public:
  virtual ~NativePageControl() = default;
  // The width of a caption in the caption font, in the description's units.
  virtual int caption_width(const std::string& gbk) const = 0;
  // Shows or hides the native side of a control lying on a page.
  virtual void show_on_page(Control& child, bool shown) = 0;
  // The current tab or the pages' shown controls changed: repaint, and move
  // the focus on from a control that is hidden now.
  virtual void pages_changed() = 0;
};

class PageControlModel {
 public:
  // The strip's height; the pages lie below it.
  static constexpr int kStripHeight = 23;
  // The tabs are laid out once: their captions and font never change.
  PageControlModel(PageControlSettings s, NativePageControl& native);
  const PageControlSettings& settings() const { return s_; }
  // prop::kCurrentTab, 0 the first; a write selects as select() does.
  static const access::Table<PageControlModel> kProperties;
  Value get(int number) const { return access::get(kProperties, *this, number); }
  void set(int number, const Value& v) { access::set(kProperties, *this, number, v); }

  int current() const { return current_; }
  // Selects a tab that is visible and enabled: its page's wanted controls
  // show, the others' hide. Says whether it did.
  bool select(int tab);
  // Where a tab lies in the strip: from x 2 on, one after another, each its
  // caption's width and 16 wide, from y 2 to the strip's foot; empty for a
  // hidden or unknown tab.
  Box tab_box(int tab) const;
  // The tab a press at (x, y) lands on, 2 pixels above a tab counting as on
  // it; -1 for none.
  int tab_at(int x, int y) const;

  // A tab as drawn: the chosen one 2 wider on each side, 2 higher and 1
  // lower, joined to the page; the others 1 lower at the top and 1 shorter.
  struct TabLook {
    int tab = 0;
    Box box;
    bool chosen = false;
    std::uint32_t face = 0;  // the button face; a shade darker when not chosen
    std::uint32_t text = 0;  // the button text; grey (0x808080) when disabled
    Box text_box;            // the caption centred in it
  };
  // The visible tabs in drawing order: the chosen one last, over its neighbours.
  std::vector<TabLook> tabs_to_draw(const SystemColours& system) const;

  // A control lying on page `page`, wanted shown.
  void put_on_page(Control& child, int page);
  bool holds(const Control& child) const;
  // The shown state asked of a control lying on a page: kept, and seen only
  // while its page is the current one.
  void set_wanted(Control& child, bool shown);
  bool wanted(const Control& child) const;
  // Shows the current page's wanted controls, hides the others.
  void show_pages();

 private:
  struct OnPage {
    Control* control;
    int page;
    bool wanted;
  };
  PageControlSettings s_;
  NativePageControl& native_;
  std::vector<Box> boxes_;
  int current_ = 0;
  std::vector<OnPage> on_page_;
};

}  // namespace window
