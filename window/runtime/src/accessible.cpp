// Each kind's accessible rule, and the facts of a loaded window's controls.
#include "window/accessible.h"

#include <algorithm>

#include "registry.h"
#include "window/gbk.h"
#include "window/settings_stream.h"

namespace window {
namespace {

bool is_link(const ControlRecord& r) {
  return r.kind == Kind::kTransLabel &&
         std::any_of(r.bindings.begin(), r.bindings.end(),
                     [](const Binding& b) { return b.event == event::kLeftDown; });
}

// The tabs as the control holds them now (its saved settings), else as described.
std::vector<TabSettings> tabs_of(const Control& c) {
  Bytes stream = c.save();
  if (stream.empty())
    if (const auto* described = std::get_if<SettingsStream>(&c.record().props))
      stream = described->data;
  const std::optional<PageControlSettings> s = decode_page_control(stream);
  return s ? s->tabs : std::vector<TabSettings>{};
}

int current_tab(const Control& c) {
  const Value v = c.get(prop::kCurrentTab);
  const auto* n = std::get_if<std::int32_t>(&v);
  return n ? *n : 0;
}

std::string text_property(const Control& c, int number) {
  const Value v = c.get(number);
  const auto* t = std::get_if<std::string>(&v);
  return t ? gbk_to_utf8(*t) : std::string();
}

}  // namespace

AccessibleKind accessible_kind(Kind kind, bool link) {
  switch (kind) {
    case Kind::kEditBox:
      return {AccessRole::kEditableText, AccessName::kControlName};
    case Kind::kPicBox:
      return {AccessRole::kGraphic, AccessName::kControlName};
    case Kind::kButton:
    case Kind::kSuperBtn:
      return {AccessRole::kPushButton, AccessName::kCaption, true};
    case Kind::kTransLabel:
      // A result label's new caption is announced; a link is pressed.
      return {link ? AccessRole::kLink : AccessRole::kStaticText, AccessName::kCaption, link, true};
    case Kind::kPageControl:
      // Named by its current page: a new page chosen is announced.
      return {AccessRole::kPageTabList, AccessName::kCurrentTab, false, true, true};
    case Kind::kWindow:
    case Kind::kTimer:
      break;
  }
  return {};
}

AccessibleFacts accessible_facts(const WindowState& s, int index) {
  const Control& c = control_at(s, static_cast<std::size_t>(index));
  const ControlRecord& r = c.record();
  AccessibleFacts f;
  f.kind = accessible_kind(r.kind, is_link(r));
  switch (f.kind.name) {
    case AccessName::kControlName:
      break;
    case AccessName::kCaption:
      f.name = text_property(
          c, r.kind == Kind::kSuperBtn ? int{prop::super_btn::kCaption} : int{prop::kCaption});
      break;
    case AccessName::kCurrentTab:
      for (const AccessiblePage& p : accessible_pages(s, index))
        if (p.current) f.name = p.name;
      break;
  }
  if (f.name.empty()) f.name = r.name;
  f.focusable = std::find(s.focus_order.begin(), s.focus_order.end(), index) != s.focus_order.end();
  return f;
}

std::vector<AccessiblePage> accessible_pages(const WindowState& s, int index) {
  const Control& c = control_at(s, static_cast<std::size_t>(index));
  if (!accessible_kind(c.record().kind).pages) return {};
  const std::vector<TabSettings> tabs = tabs_of(c);
  const int current = current_tab(c);
  std::vector<AccessiblePage> pages;
  for (std::size_t k = 0; k < tabs.size(); ++k)
    if (tabs[k].visible) {
      const int tab = static_cast<int>(k);
      pages.push_back({tab, gbk_to_utf8(tabs[k].caption), tabs[k].enabled != 0, tab == current});
    }
  return pages;
}

bool accessible_press(WindowState& s, int index) {
  Control& c = control_at(s, static_cast<std::size_t>(index));
  const AccessibleKind k = accessible_kind(c.record().kind, is_link(c.record()));
  if (!k.press || !c.enabled()) return false;
  if (k.role == AccessRole::kLink)
    fire_event(s.handle, c.record().name, event::kLeftDown, {0, 0, 0});
  else
    c.press();
  return true;
}

bool accessible_choose_page(WindowState& s, int index, int tab) {
  for (const AccessiblePage& p : accessible_pages(s, index))
    if (p.tab == tab && p.selectable) {
      set_property(s.handle, control_at(s, static_cast<std::size_t>(index)).record().name,
                   prop::kCurrentTab, std::int32_t{tab});
      return true;
    }
  return false;
}

}  // namespace window
