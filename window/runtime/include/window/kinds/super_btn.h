// The super button's rules: its properties through its settings, its check
// state, and what it shows in each state (the colour pair, the edge, the
// caption's offset while pressed, the focus frame). The toolkit reports
// what it sees (the pointer, the press, the focus) and draws the look.
#pragma once

#include <string>

#include "window/kinds/look.h"
#include "window/settings_stream.h"

namespace window {

// What a toolkit's super button does for the model.
class NativeSuperBtn {
 public:
  virtual ~NativeSuperBtn() = default;
  // The caption is the button's window text too.
  virtual void show_caption(const std::string& gbk) = 0;
  // The hint shown while the pointer rests on the button; empty for none.
  virtual void show_tool_tip(const std::string& gbk) = 0;
  virtual void font_changed(const Font& font) = 0;
  // Paints it again, without erasing.
  virtual void look_changed() = 0;
};

class SuperBtnModel {
 public:
  SuperBtnModel(SuperBtnSettings s, NativeSuperBtn& native);
  const SuperBtnSettings& settings() const { return s_; }
  // The check state: that of the clicks as a check box, else the stored one.
  bool checked() const { return checked_; }
  Value get(int number) const;
  // A number of the button's settings stores the value and repaints.
  void set(int number, const Value& v);
  // The system's click notification: a check box changes its state (the
  // clicked event follows).
  void clicked();
  // Enter clicks it in the default style.
  bool presses_on_enter() const { return s_.default_style == 1; }

  // What the toolkit sees now.
  struct Input {
    bool over = false;   // the pointer over it
    bool down = false;   // held down by the mouse or the space bar
    bool focus = false;  // it holds the focus
  };
  // Pressed before over, over before focused.
  enum class State { kOut, kIn, kPressed, kFocus };
  static State state(const Input& in);
  enum class Edge { kNone, kLine, kBevel };
  struct Look {
    std::uint32_t foreground = 0, background = 0;  // 0x00BBGGRR
    Edge edge = Edge::kNone;
    bool sunken = false;     // pressed, or a ticked check box
    std::uint32_t line = 0;  // the flat style's border line
    int text_dx = 0, text_dy = 0;
    unsigned text_flags = 0;
    bool focus_frame = false;
  };
  // The colour pair of the state: out, in (over or pressed) or focused; the
  // system's button colours with DefaultColor on, or for a colour left at
  // its default, the in-background a lighter shade of the face.
  Look look(const Input& in, const SystemColours& system) const;

 private:
  SuperBtnSettings s_;
  NativeSuperBtn& native_;
  bool checked_ = false;
};

}  // namespace window
