// The transparent label's rules: its properties through its settings, the
// text flags its alignments give, and the passes of its text effect. The
// toolkit draws the passes over whatever lies beneath the label.
#pragma once

#include <string>
#include <vector>

#include "window/kinds/look.h"
#include "window/settings_stream.h"

namespace window {

// What a toolkit's label does for the model.
class NativeLabel {
 public:
  virtual ~NativeLabel() = default;
  // The caption is the label's window text too.
  virtual void show_caption(const std::string& gbk) = 0;
  virtual void font_changed(const Font& font) = 0;
  // What lies beneath is painted again first, then the label, at once.
  virtual void redraw() = 0;
};

class TransLabelModel {
 public:
  // The settings' ranged fields are brought into range.
  TransLabelModel(TransLabelSettings s, NativeLabel& native);
  const TransLabelSettings& settings() const { return s_; }
  Value get(int number) const;
  // A number of the label's settings stores the value and redraws.
  void set(int number, const Value& v);

  // Always DT_NOCLIP; alignment 1 DT_CENTER, 2 DT_RIGHT; word wrap
  // DT_WORDBREAK | DT_VCENTER, else DT_SINGLELINE and vertical alignment 1
  // DT_VCENTER, 2 DT_BOTTOM.
  unsigned text_flags() const;
  // The caption drawn once for each pass, in order, at the client rectangle
  // moved by (dx, dy); none for an empty caption.
  //   effect 1: white at (1, 1), then the colour at (0, 0)
  //   effect 2: white at (0, 0), then the colour at (1, 1)
  //   effect 3: black at (2, 2), then the colour at (0, 0)
  struct Pass {
    std::uint32_t colour;  // 0x00BBGGRR, or kSystemFace
    int dx, dy;
    friend bool operator==(const Pass&, const Pass&) = default;
  };
  std::vector<Pass> passes() const;

 private:
  TransLabelSettings s_;
  NativeLabel& native_;
};

}  // namespace window
