// Prints the built-in window description as JSON, so that scripts (the
// previews, the end-to-end test) read the control table from the program
// instead of keeping a copy of it. Texts are converted from GBK to UTF-8;
// colours are the stored 0x00BBGGRR values (4278190080 is the system's
// button face); a font is null for the default GUI font.
//   {"window": {"title": "...", "left": 50, ..., "client_width": 634, ...},
//    "controls": [
//     {"name": "编辑框2", "kind": "EditBox", "parent": "图片框3", "left": 165, ...},
//     ...]}

#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "window/description.h"
#include "window/gbk.h"
#include "window/settings_stream.h"

namespace {

using namespace window;

// Escapes what JSON forbids inside a string: quote, backslash and control bytes. Bytes from 0x80
// up pass through unchanged, so the input must already be UTF-8. The cast matters where char is
// signed: without it those bytes would be negative, pass the test for less than 0x20 and be
// escaped wrongly.
std::string quoted(std::string_view utf8) {
  std::string out = "\"";
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// One JSON object, its members in the order they are added.
class Object {
 public:
  // The value is inserted as it stands, so it must already be valid JSON; the other adders come
  // through here after converting theirs. Keys are not checked for duplicates.
  Object& raw(std::string_view key, std::string_view json) {
    body_ += (body_.empty() ? "" : ", ") + quoted(key) + ": " + std::string(json);
    return *this;
  }
  Object& text(std::string_view key, std::string_view utf8) { return raw(key, quoted(utf8)); }
  // Converting has to come before quoting: the second byte of a GBK character can be 0x5C, which
  // quoted() would take for a backslash and split the character.
  Object& gbk(std::string_view key, std::string_view gbk) { return text(key, gbk_to_utf8(gbk)); }
  // long long holds both signed positions and unsigned 32-bit colours, so 4278190080 does not turn
  // negative.
  Object& number(std::string_view key, long long v) { return raw(key, std::to_string(v)); }
  Object& flag(std::string_view key, bool v) { return raw(key, v ? "true" : "false"); }
  std::string json() const { return "{" + body_ + "}"; }

 private:
  std::string body_;
};

// Joins items that are already JSON: "1" and "2" give [1, 2], no items give []. The separator
// depends on the text so far, so items must not be empty strings.
std::string list(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return "[" + out + "]";
}

// Returns JSON, an object or the bare word null, so callers add it with raw(); text() would turn
// null into a string.
std::string font(const Font& block) {
  const std::optional<LogFont> f = decode_logfont(block);
  if (!f) return "null";
  return Object()
      .gbk("face", f->face)
      .number("height", f->height)
      .number("weight", f->weight)
      .flag("italic", f->italic)
      .flag("underline", f->underline)
      .flag("strike_out", f->strike_out)
      .json();
}

// Unwraps a decoder's result or throws. The exception ends in main before anything is printed, so
// a bad stream never yields partial JSON.
template <typename T>
T decoded(const std::optional<T>& settings) {
  if (!settings) throw std::runtime_error("a settings stream of the description does not decode");
  return *settings;
}

// The bytes do not say which layout they have, so the record's kind picks the decoder. Other kinds
// add nothing.
void add_stream(Object& o, Kind kind, const Bytes& data) {
  if (kind == Kind::kTransLabel) {
    const TransLabelSettings s = decoded(decode_trans_label(data));
    o.gbk("caption", s.caption).number("text_colour", s.text_colour);
    o.number("h_align", s.h_align).number("v_align", s.v_align);
    o.flag("word_wrap", s.word_wrap != 0).number("text_effect", s.text_effect);
    o.raw("font", font(s.font));
  } else if (kind == Kind::kSuperBtn) {
    const SuperBtnSettings s = decoded(decode_super_btn(data));
    std::vector<std::string> colours;
    for (const std::uint32_t c : s.colours) colours.push_back(std::to_string(c));
    o.gbk("caption", s.caption).gbk("tool_tip", s.tool_tip).raw("font", font(s.font));
    o.raw("colours", list(colours));  // fg/bk: out, in, focus
  } else if (kind == Kind::kPageControl) {
    const PageControlSettings s = decoded(decode_page_control(data));
    std::vector<std::string> tabs;
    for (const TabSettings& t : s.tabs) tabs.push_back(quoted(gbk_to_utf8(t.caption)));
    o.raw("tabs", list(tabs)).raw("caption_font", font(s.caption_font));
  }
}

// The alternative held in props picks the members, which follow the common ones in the same
// object; a record without properties adds none. Pictures are file names and go through text(),
// captions are GBK.
void add_props(Object& o, const ControlRecord& c) {
  if (const auto* p = std::get_if<EditBoxProps>(&c.props)) {
    o.raw("font", font(p->font)).number("text_colour", p->text_colour);
    o.number("background", p->background);
  } else if (const auto* p = std::get_if<PicBoxProps>(&c.props)) {
    o.text("picture", p->picture).number("display_mode", p->display_mode);
    o.number("background", p->background).flag("animate", p->animate);
  } else if (const auto* p = std::get_if<ButtonProps>(&c.props)) {
    o.text("picture", p->picture).gbk("caption", p->caption);
    o.flag("multi_line", p->multi_line).flag("default_button", p->default_button);
  } else if (const auto* p = std::get_if<TimerProps>(&c.props)) {
    o.number("interval", p->interval);
  } else if (const auto* p = std::get_if<SettingsStream>(&c.props)) {
    add_stream(o, c.kind, p->data);
  }
}

std::string control(const ControlRecord& c) {
  std::vector<std::string> children;
  // Empty entries are kept as "", since they separate the pages of a tab: a, empty, b gives ["a",
  // "", "b"].
  for (const std::string_view child : c.children) children.push_back(quoted(child));
  Object o;
  o.text("name", c.name).text("kind", kind_name(c.kind)).text("parent", c.parent);
  o.number("left", c.rect.left).number("top", c.rect.top);
  o.number("width", c.rect.width).number("height", c.rect.height);
  // The masked bit becomes a bool, so any nonzero result, such as 4 for kTabStop, prints as true.
  o.flag("visible", c.flags & kVisible).flag("disabled", c.flags & kDisabled);
  o.flag("tab_stop", c.flags & kTabStop).number("tab_key", c.tab_key);
  o.raw("children", list(children));
  add_props(o, c);
  return o.json();
}

std::string window_record(const WindowRecord& w) {
  Object o;
  o.gbk("title", w.title).number("left", w.outer.left).number("top", w.outer.top);
  o.number("width", w.outer.width).number("height", w.outer.height);
  o.number("client_width", w.client.width).number("client_height", w.client.height);
  o.text("icon", w.icon).number("background", w.background).flag("visible", w.visible);
  o.flag("minimize_button", w.minimize_button).flag("maximize_button", w.maximize_button);
  o.flag("always_on_top", w.always_on_top).flag("enter_moves_focus", w.enter_moves_focus);
  o.flag("esc_closes", w.esc_closes);
  return o.json();
}

}  // namespace

int main() {
  try {
    const WindowDescription& d = main_window_description();
    // The whole text is built before any output, so a failure on a late control leaves standard
    // output empty.
    std::string out = "{\"window\": " + window_record(d.window) + ",\n \"controls\": [";
    for (std::size_t i = 0; i < d.controls.size(); ++i)
      out += std::string(i ? "," : "") + "\n  " + control(d.controls[i]);
    std::cout << out << "]}\n";
    // Flushing here brings out write errors, such as a full disk, while the exit code can still
    // report them.
    return std::cout.flush() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "xhy_describe: " << e.what() << "\n";
    return 1;
  }
}
