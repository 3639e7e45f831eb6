// The rules of the core kinds: the edit box, the picture box, the push
// button. Each model holds the kind's property table (window/property_table.h)
// over a few native calls of the toolkit's control; the timer's rules are
// IntervalTimer's (window/interval_timer.h).
#pragma once

#include <string>

#include "window/description.h"
#include "window/property_table.h"

namespace window {

// ---------------------------------------------------------------- edit box

class NativeEditBox {
 public:
  virtual ~NativeEditBox() = default;
  // The text in the box now (GBK), and a text put into it.
  virtual std::string text_now() const = 0;
  virtual void put_text(const std::string& gbk) = 0;
  virtual void select_all() = 0;
  virtual void caret_to_end() = 0;
};

class EditBoxModel {
 public:
  // SM_CYEDGE: the edge above and below the line.
  static constexpr int kEdgeHeight = 2;
  explicit EditBoxModel(NativeEditBox& native) : native_(native) {}
  // prop::kContent: the text in the box now.
  static const access::Table<EditBoxModel> kProperties;
  Value get(int number) const { return access::get(kProperties, *this, number); }
  void set(int number, const Value& v) { access::set(kProperties, *this, number, v); }
  NativeEditBox& native() const { return native_; }
  // The height a box is made: one line of its font ("吴" measured; 0 when
  // the font draws no such character) and the edges, or more if described
  // higher. height(27, 26) -> 30   height(32, 26) -> 32
  static int height(int described, int line_height) {
    return described < line_height + 2 * kEdgeHeight ? line_height + 2 * kEdgeHeight : described;
  }
  // The focus arrived: by Tab or Shift+Tab the text is selected; a move the
  // keys did not ask for (the control with the focus was hidden) selects
  // nothing and leaves the caret at the end.
  void focus_arrived(bool by_keys) {
    if (by_keys)
      native_.select_all();
    else
      native_.caret_to_end();
  }

 private:
  NativeEditBox& native_;
};

// ---------------------------------------------------------------- picture box

class NativePicBox {
 public:
  virtual ~NativePicBox() = default;
  // A picture set on the UI thread: the old one goes, the bytes are decoded
  // (empty or undecodable: the background only) and shown from frame 0.
  virtual void show_picture(const Bytes& bytes) = 0;
  // Play-animation changed: an animated picture plays, or shows frame 0.
  virtual void animate_changed() = 0;
  // The display mode or the background changed.
  virtual void look_changed() = 0;
};

class PicBoxModel {
 public:
  // `bytes`: those of its picture at start, empty for none.
  PicBoxModel(const PicBoxProps& p, Bytes bytes, NativePicBox& native)
      : mode_(p.display_mode),
        background_(p.background),
        animate_(p.animate),
        bytes_(std::move(bytes)),
        native_(native) {}
  // prop::kDisplayMode (0 to 2), kBackground, kPicture, kAnimate.
  static const access::Table<PicBoxModel> kProperties;
  Value get(int number) const { return access::get(kProperties, *this, number); }
  void set(int number, const Value& v) { access::set(kProperties, *this, number, v); }
  std::int32_t mode() const { return mode_; }
  std::uint32_t background() const { return background_; }
  bool animate() const { return animate_; }
  const Bytes& bytes() const { return bytes_; }
  // A picture decoded on the thread that wrote it: its bytes, adopted with
  // its frames.
  void adopted(Bytes bytes) { bytes_ = std::move(bytes); }

  void set_mode(std::int32_t m);
  void set_background(std::uint32_t bgr);
  void set_picture(Bytes bytes);
  void set_animate(bool on);

 private:
  std::int32_t mode_;
  std::uint32_t background_;
  bool animate_;
  Bytes bytes_;
  NativePicBox& native_;
};

// ---------------------------------------------------------------- push button

class NativeButton {
 public:
  virtual ~NativeButton() = default;
  virtual std::string caption() const = 0;
  // Shows the new caption.
  virtual void set_caption(const std::string& gbk) = 0;
};

class PushButtonModel {
 public:
  explicit PushButtonModel(NativeButton& native) : native_(native) {}
  // prop::kCaption.
  static const access::Table<PushButtonModel> kProperties;
  Value get(int number) const { return access::get(kProperties, *this, number); }
  void set(int number, const Value& v) { access::set(kProperties, *this, number, v); }
  NativeButton& native() const { return native_; }

 private:
  NativeButton& native_;
};

}  // namespace window
