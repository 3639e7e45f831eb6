// The control kinds. Each is built from its description record (defaults
// first, then its settings), answers its own properties (numbers less 8),
// saves its settings (extension kinds) and draws itself.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "window/description.h"
#include "window/settings_stream.h"

namespace window {

// Value conversions to a property's type; an empty text stands for a
// missing value (0, off, empty).
std::int32_t to_int(const Value& v);
bool to_bool(const Value& v);
std::string to_text(const Value& v);
std::uint32_t to_colour(const Value& v);
Font to_font(const Value& v);
Bytes to_bytes(const Value& v);

class Control {
 public:
  explicit Control(const ControlRecord& record) : record_(record) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const ControlRecord& record() const { return record_; }
  // The control's widget; timers have none.
  virtual QWidget* widget() { return nullptr; }
  // Where the controls lying in this one go.
  virtual QWidget* holder() { return widget(); }
  virtual bool can_focus() const { return false; }
  // Kind properties; n is the property number less 8.
  virtual Value get(int n) const = 0;
  virtual void set(int n, const Value& v) = 0;
  // The current settings as a stream (extension kinds only).
  virtual Bytes save() const { return {}; }
  // Creation is complete (loading step 4).
  virtual void finish_creation() {}

  std::string tag;            // property 4
  std::int32_t pointer = 0;   // property 7
  std::int32_t child_id = 0;  // from 100, rising by 10 in creation order
  Rect timer_rect;            // the rectangle of a control without a widget

 private:
  const ControlRecord& record_;
};

// Creates the control of a record, or nothing when its settings cannot be
// read (a stream of a version above its kind's). `raise_event` delivers the
// kind's own events (event 0: clicked, tick).
std::unique_ptr<Control> create_control(const ControlRecord& record, QWidget* parent,
                                        std::function<void(int event)> raise_event);

// --- the kinds (declared here for tests and accessibility) ---

class EditBox final : public QLineEdit {
  Q_OBJECT
 public:
  EditBox(const EditBoxProps& props, QWidget* parent);
  // The lowest height at which one line of the font fits: "吴" plus twice SM_CYEDGE.
  int min_line_height() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor frame_colour_;
};

// A decoded picture ready to draw: frames as ARGB32 images with delays.
struct BoxPicture {
  std::vector<QImage> frames;
  std::vector<int> delays_ms;
  bool has_alpha = false;
};
std::optional<BoxPicture> decode_box_picture(const Bytes& bytes);

class PicBox final : public QWidget {
  Q_OBJECT
 public:
  PicBox(const PicBoxProps& props, QWidget* parent);
  void set_picture(const Bytes& bytes);
  const Bytes& picture_bytes() const { return bytes_; }
  bool has_picture() const { return picture_.has_value(); }
  int frame_index() const { return frame_; }
  std::int32_t mode = 0;
  std::uint32_t background = kSystemFace;
  bool animate = true;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void next_frame();
  Bytes bytes_;
  std::optional<BoxPicture> picture_;
  int frame_ = 0;
  QTimer animation_;
  // Frames blended over the background they were last drawn on.
  std::vector<QImage> blended_;
  QColor blended_over_;
};

class PushButton final : public QPushButton {
  Q_OBJECT
 public:
  PushButton(const ButtonProps& props, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QImage face_;  // the picture turned into a bitmap over the system face colour
};

class TransLabel final : public QWidget {
  Q_OBJECT
 public:
  TransLabel(const TransLabelSettings& s, QWidget* parent);
  const TransLabelSettings& settings() const { return s_; }
  void set(int n, const Value& v);
  Value get(int n) const;
  QString caption_text() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void redraw();
  TransLabelSettings s_;
  QFont font_;
};

class SuperBtn final : public QAbstractButton {
  Q_OBJECT
 public:
  SuperBtn(const SuperBtnSettings& s, QWidget* parent);
  const SuperBtnSettings& settings() const { return s_; }
  void set(int n, const Value& v);
  Value get(int n) const;
  enum class State { kOut, kIn, kPressed, kFocus };
  State state() const;
  QColor foreground() const;
  QColor background() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  SuperBtnSettings s_;
  QFont font_;
  bool over_ = false;
};

class PageControl final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStripHeight = 23;
  PageControl(const PageControlSettings& s, QWidget* parent);
  const PageControlSettings& settings() const { return s_; }
  int current() const { return current_; }
  // Selects a tab that is visible and enabled; shows its page's controls and
  // hides the others'. Returns whether it did.
  bool select(int tab);
  QRect tab_rect(int tab) const;
  // The page of each control lying in the tab, by widget.
  void add_to_page(QWidget* w, int page) { pages_.push_back({w, page}); }
  // The shown state that the description gives a page's control.
  void set_wanted_visible(QWidget* w, bool visible);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  struct PageEntry {
    QWidget* widget;
    int page;
    bool wanted = true;
  };
  PageControlSettings s_;
  QFont font_;
  int current_ = 0;
  std::vector<PageEntry> pages_;
};

}  // namespace window
