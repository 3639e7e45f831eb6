/*
 * Builds and paints the Qt widgets behind the control kinds, and answers numbered property reads
 * and writes for the label and the super button. Constructors turn GBK text, stored colours and
 * fonts into Qt's forms; later setters convert or clamp a value, refresh the Qt state derived from
 * it and request a repaint. In the picture box, set_picture decodes the bytes and may start a
 * timer, next_frame advances and rearms it, and paintEvent draws the current frame. The tab widget
 * shows a control only when its page is chosen and the control itself is wanted visible.
 */
#include "controls.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "platform.h"
#include "window/gbk.h"

#include "assets/assets.h"

namespace window {
namespace {

// Copies the embedded data into a buffer the caller owns, since the picture box keeps its bytes.
// An empty name means no asset and is answered without a lookup.
Bytes asset_bytes(std::string_view name) {
  if (name.empty()) return {};
  const std::span<const std::uint8_t> s = assets::get(name);
  return Bytes(s.begin(), s.end());
}

template <typename T>
T clamp_choice(std::int32_t v, std::int32_t high) {
  return static_cast<T>(std::clamp(v, 0, high));
}

}  // namespace

// ---------------------------------------------------------------- edit box

EditBox::EditBox(const EditBoxProps& props, QWidget* parent) : QLineEdit(parent) {
  // Qt's own frame is off because paintEvent draws one in frame_colour_.
  setFrame(false);
  setFont(make_font(props.font));
  // A plain 1-pixel line frame inside the box, in the grey of a themed edit
  // border: a black frame would leave the empty boxes unseen on the black
  // panels, and the user must see where to type.
  frame_colour_ = QColor(0x7A, 0x7A, 0x7A);
  // Reserves the outermost pixel on each side, where paintEvent draws the frame line, so that text
  // does not run under it.
  setContentsMargins(1, 1, 1, 1);
  setTextMargins(1, 0, 1, 0);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette p = palette();
  const QColor text = to_qcolor(props.text_colour);
  const QColor back = to_qcolor(props.background);
  // All three groups are set, so the box keeps its described colours when it is disabled or its
  // window is inactive.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Base, back);
    p.setColor(g, QPalette::Window, back);
    p.setColor(g, QPalette::Text, text);
  }
  // The selection shows only while the box holds the focus.
  p.setColor(QPalette::Inactive, QPalette::Highlight, back);
  // Both colours are needed: with only the highlight hidden, the selected letters would still
  // stand out in the palette's own highlighted-text colour.
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
  setPalette(p);
  setAutoFillBackground(true);
}

// If the font has no glyph for the sample character, the text counts as height 0 and only the two
// edges remain. Otherwise, a font 16 pixels high gives 16 plus two edges.
int EditBox::min_line_height() const {
  // The text extent of "吴" is one cell high: ascent plus descent. Its one
  // glyph's box says whether the font draws it; shaping it as a string would
  // load the face's layout tables, which an empty box never needs.
  const QFontMetrics fm(font());
  return fm.boundingRect(QChar(u'吴')).isEmpty() ? kEdgeHeight * 2 : fm.height() + 2 * kEdgeHeight;
}

void EditBox::paintEvent(QPaintEvent* e) {
  // The selection's hiding is the inactive palette's (set above): the box
  // keeps its selection only when its window loses the activation.
  QLineEdit::paintEvent(e);
  QPainter painter(this);
  painter.setPen(frame_colour_);
  // A one-pixel pen draws one column and one row beyond the rectangle's size, hence the -1: a box
  // 100 wide gets its lines at columns 0 and 99. Drawing after the base class keeps the frame on
  // top.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ------------------------------------------------------------- picture box

PicBox::PicBox(const PicBoxProps& props, QWidget* parent)
    : QWidget(parent),
      mode(props.display_mode),
      background(props.background),
      animate(props.animate) {
  // Each frame has its own delay, so the timer fires once and next_frame rearms it with the delay
  // of the frame now showing.
  animation_.setSingleShot(true);
  connect(&animation_, &QTimer::timeout, this, &PicBox::next_frame);
  // Must follow the initialisation of animate, which set_picture reads to decide whether to start
  // the timer.
  set_picture(asset_bytes(props.picture));
}

// Drops everything derived from the old bytes before taking the new ones. The frame index must go
// back to 0: index 7 of an old animation would lie outside a new picture of two frames. Bytes that
// do not decode are still kept and returned by picture_bytes(), while the box shows only its
// background.
void PicBox::set_picture(const Bytes& bytes) {
  animation_.stop();
  picture_.reset();
  blended_.clear();
  frame_ = 0;
  bytes_ = bytes;
  if (!bytes.empty()) picture_ = decode_box_picture(bytes);
  // A still picture needs no timer. The 10 ms floor matters for frames with a delay of 0, which
  // would otherwise make the timer fire on every pass of the event loop.
  if (picture_ && animate && picture_->frames.size() > 1)
    animation_.start(std::max(picture_->delays_ms[0], 10));
  update();
}

// The index wraps round, so three frames show as 0, 1, 2, 0. delays_ms must have an entry for each
// frame, as it is read with the same index.
void PicBox::next_frame() {
  if (!picture_ || picture_->frames.size() < 2) return;
  frame_ = (frame_ + 1) % static_cast<int>(picture_->frames.size());
  animation_.start(std::max(picture_->delays_ms[static_cast<std::size_t>(frame_)], 10));
  update();
}

QRect place_box_picture(int mode, QSize box, QSize picture);
QImage blend_box_picture(const QImage& argb, QColor background);

void PicBox::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  const QColor bg = to_qcolor(background);
  const QImage* img = nullptr;
  if (picture_ && !picture_->frames.empty()) {
    // The background is a public field that can change without a call into this class, so the
    // colour of the cached blend is compared on every paint. A picture without alpha skips the
    // cache and is drawn from its own frames.
    if (picture_->has_alpha && (blended_.empty() || blended_over_ != bg)) {
      blended_.clear();
      // The whole animation is blended at once, so later ticks only draw a ready image until the
      // background or the picture changes.
      for (const QImage& f : picture_->frames) blended_.push_back(blend_box_picture(f, bg));
      blended_over_ = bg;
    }
    const std::size_t i = static_cast<std::size_t>(frame_);
    img = picture_->has_alpha ? &blended_[i] : &picture_->frames[i];
  }
  const QRect at = img ? place_box_picture(mode, size(), img->size()) : QRect();
  // Rectangle by rectangle of the exposed region: the region itself (the box
  // less its opaque children) makes Qt blend the picture span by span over a
  // thread pool, where one plain rectangle lets it copy the rows across.
  for (const QRect& r : e->region()) {
    painter.setClipRect(r);
    // The fill comes first because the picture may cover only part of the box, and there may be no
    // picture at all.
    painter.fillRect(r, bg);
    if (img) painter.drawImage(at, *img);
  }
}

// ------------------------------------------------------------- push button

PushButton::PushButton(const ButtonProps& props, QWidget* parent) : QPushButton(parent) {
  setText(gbk_to_qstring(props.caption));
  // In a dialog, Qt makes push buttons auto-default, which would let focus move the default role
  // between them. With this off, the role follows the description's flag.
  setAutoDefault(false);
  setDefault(props.default_button);
  setFont(default_gui_font());
  // Only the first frame is used, so an animated picture stays still on a button. Without a usable
  // picture face_ remains a null image, which paintEvent draws as nothing.
  if (auto pic = decode_box_picture(asset_bytes(props.picture)); pic && !pic->frames.empty()) {
    face_ =
        pic->has_alpha ? blend_box_picture(pic->frames[0], to_qcolor(kSystemFace)) : pic->frames[0];
  }
}

void PushButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The caption is drawn further down by draw_text, over the bitmap, so the style is given none to
  // draw.
  option.text.clear();
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
  // The face bitmap, centred both ways inside the bevel, moved with the press.
  const QRect inner = rect().adjusted(2, 2, -2, -2);
  painter.setClipRect(inner);
  // A face larger than the button gets a negative offset and loses the same amount on both sides:
  // 140 pixels in a width of 100 start at -20. The clip set above keeps it off the bevel.
  QPoint at((width() - face_.width()) / 2, (height() - face_.height()) / 2);
  if (isDown()) at += QPoint(1, 1);
  painter.drawImage(at, face_);
  if (!text().isEmpty())
    draw_text(painter, font(), palette().color(QPalette::ButtonText), inner,
              kDtCenter | kDtWordBreak, text());
}

// ------------------------------------------------------- transparent label

TransLabel::TransLabel(const TransLabelSettings& s, QWidget* parent) : QWidget(parent), s_(s) {
  // Values from the settings get the same limits as set() applies, so get() and paintEvent see
  // only the choices they handle.
  s_.text_effect = std::clamp(s_.text_effect, 0, 3);
  s_.h_align = std::clamp(s_.h_align, 0, 2);
  s_.v_align = std::clamp(s_.v_align, 0, 2);
  font_ = make_font(s_.font);
  setAttribute(Qt::WA_NoSystemBackground);
  // Without a cursor of its own, the label would show whichever cursor its parent has set.
  setCursor(Qt::ArrowCursor);
  setAccessibleName(caption_text());
}

QString TransLabel::caption_text() const {
  return gbk_to_qstring(s_.caption);
}

Value TransLabel::get(int n) const {
  switch (n) {
    case 0:
      return s_.caption;
    case 1:
      return s_.text_effect;
    case 2:
      return s_.font;
    case 3:
      return Colour{s_.text_colour};
    case 4:
      return s_.h_align;
    case 5:
      return s_.word_wrap != 0;
    case 6:
      return s_.v_align;
  }
  return std::int32_t{0};
}

// Every known property ends in redraw(), which also renews the accessible name after a caption
// change. An unknown number returns before it and leaves the label untouched.
void TransLabel::set(int n, const Value& v) {
  switch (n) {
    case 0:
      s_.caption = to_text(v);
      break;
    case 1:
      s_.text_effect = std::clamp(to_int(v), 0, 3);
      break;
    case 2:
      s_.font = to_font(v);
      // font_ is the Qt font built from s_.font. Both must change together, since get() and
      // settings() read the one and painting uses the other.
      font_ = make_font(s_.font);
      break;
    case 3:
      s_.text_colour = to_colour(v);
      break;
    case 4:
      s_.h_align = std::clamp(to_int(v), 0, 2);
      break;
    case 5:
      s_.word_wrap = to_bool(v) ? 1 : 0;
      break;
    case 6:
      s_.v_align = std::clamp(to_int(v), 0, 2);
      break;
    default:
      return;
  }
  redraw();
}

void TransLabel::redraw() {
  // The label has no background of its own: repainting it repaints what
  // lies beneath it first, then the text over it, at once.
  setAccessibleName(caption_text());
  repaint();
}

void TransLabel::paintEvent(QPaintEvent*) {
  if (s_.caption.empty()) return;
  unsigned flags = kDtNoClip;
  if (s_.h_align == 1) flags |= kDtCenter;
  if (s_.h_align == 2) flags |= kDtRight;
  // Word wrap takes precedence over vertical alignment: a wrapped label starts at the top even
  // when v_align is 2. Without wrap, v_align 0 is top, 1 centre and 2 bottom, each on a single
  // line.
  if (s_.word_wrap)
    flags |= kDtWordBreak | kDtVCenter;  // DT_VCENTER does nothing without DT_SINGLELINE
  else if (s_.v_align == 1)
    flags |= kDtSingleLine | kDtVCenter;
  else if (s_.v_align == 2)
    flags |= kDtSingleLine | kDtBottom;
  else
    flags |= kDtSingleLine;
  QPainter painter(this);
  const QString text = caption_text();
  const QRect r = rect();
  const QColor colour = to_qcolor(s_.text_colour);
  // Effects 1 to 3 draw the text twice, and the second call wins where the two overlap, so the
  // text colour must come last. Effect 3, for example, puts black two pixels right and down, then
  // the coloured text at its normal place, which leaves a shadow.
  switch (s_.text_effect) {
    case 1:
      draw_text(painter, font_, Qt::white, r.translated(1, 1), flags, text);
      draw_text(painter, font_, colour, r, flags, text);
      break;
    case 2:
      draw_text(painter, font_, Qt::white, r, flags, text);
      draw_text(painter, font_, colour, r.translated(1, 1), flags, text);
      break;
    case 3:
      draw_text(painter, font_, Qt::black, r.translated(2, 2), flags, text);
      draw_text(painter, font_, colour, r, flags, text);
      break;
    default:
      draw_text(painter, font_, colour, r, flags, text);
  }
}

// ------------------------------------------------------------ super button

SuperBtn::SuperBtn(const SuperBtnSettings& s, QWidget* parent) : QAbstractButton(parent), s_(s) {
  font_ = make_font(s_.font);
  setText(gbk_to_qstring(s_.caption));
  setToolTip(gbk_to_qstring(s_.tool_tip));
  // Must come before setChecked, which Qt ignores on a button that is not checkable.
  setCheckable(s_.check_box != 0);
  setChecked(s_.checked != 0);
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
}

// The order of the tests is the priority: a focused button under the mouse reports kIn, and one
// held down reports kPressed whatever else holds.
SuperBtn::State SuperBtn::state() const {
  if (isDown()) return State::kPressed;
  if (over_) return State::kIn;
  if (hasFocus()) return State::kFocus;
  return State::kOut;
}

// s_.colours holds pairs of text and background: 0 and 1 for the resting state, 2 and 3 for
// hovered or pressed, 4 and 5 for focused. This picks the even entry and background() the odd one.
QColor SuperBtn::foreground() const {
  const std::size_t i = state() == State::kFocus ? 4 : (state() == State::kOut ? 0 : 2);
  // An entry equal to kSystemFace stands for the system colour, even with default_colour off, and
  // is replaced by the palette's button text.
  if (s_.default_colour || s_.colours[i] == kSystemFace)
    return QApplication::palette().color(QPalette::ButtonText);
  return to_qcolor(s_.colours[i]);
}

QColor SuperBtn::background() const {
  const std::size_t i = state() == State::kFocus ? 5 : (state() == State::kOut ? 1 : 3);
  if (s_.default_colour || s_.colours[i] == kSystemFace) {
    const QColor face = QApplication::palette().color(QPalette::Button);
    // With system colours, the hovered and pressed states would look the same as the resting one,
    // so their face is made 10 percent brighter.
    return i == 3 ? face.lighter(110) : face;
  }
  return to_qcolor(s_.colours[i]);
}

Value SuperBtn::get(int n) const {
  switch (n) {
    case 0:
      return s_.btn_style;
    case 1:
      return s_.check_box != 0;
    case 2:
      // A click toggles Qt's own checked state, so a checkable button is asked directly. Otherwise
      // Qt holds no such state and the stored flag answers.
      return isCheckable() ? isChecked() : s_.checked != 0;
    case 3:
      return s_.align_style;
    case 4:
      return s_.press_style;
    case 5:
      return s_.draw_border != 0;
    case 6:
      return s_.draw_focus != 0;
    case 7:
      return s_.pic_out;
    case 8:
      return Colour{s_.trans_colour_out};
    case 9:
      return s_.pic_in;
    case 10:
      return Colour{s_.trans_colour_in};
    case 11:
      return s_.pic_disabled;
    case 12:
      return Colour{s_.trans_colour_disabled};
    case 13:
      return s_.font;
    case 14:
      return s_.caption;
    case 15:
      return s_.default_colour != 0;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      // Numbers 16 to 21 map onto entries 0 to 5 of the colour array, so 18 reads entry 2, the
      // hovered text colour.
      return Colour{s_.colours[static_cast<std::size_t>(n - 16)]};
    case 22:
      return s_.standard_sound != 0;
    case 23:
      return s_.over_sound;
    case 24:
      return s_.click_sound;
    case 25:
      return s_.tool_tip;
    case 26:
      return s_.default_style;
  }
  return std::int32_t{0};
}

// Each case stores the value in s_, and those with a counterpart in Qt (checkable, checked, text,
// tooltip, font) pass it on at once. An unknown number leaves without a repaint.
void SuperBtn::set(int n, const Value& v) {
  switch (n) {
    case 0:
      s_.btn_style = std::clamp(to_int(v), 0, 2);
      break;
    case 1:
      s_.check_box = to_bool(v);
      setCheckable(s_.check_box != 0);
      break;
    case 2:
      s_.checked = to_bool(v);
      // On a button that is not checkable this call has no effect, but the flag stored above is
      // still what get(2) answers.
      setChecked(s_.checked != 0);
      break;
    case 3:
      s_.align_style = std::clamp(to_int(v), 0, 3);
      break;
    case 4:
      s_.press_style = std::clamp(to_int(v), 0, 1);
      break;
    case 5:
      s_.draw_border = to_bool(v);
      break;
    case 6:
      s_.draw_focus = to_bool(v);
      break;
    case 7:
      s_.pic_out = to_bytes(v);
      break;
    case 8:
      s_.trans_colour_out = to_colour(v);
      break;
    case 9:
      s_.pic_in = to_bytes(v);
      break;
    case 10:
      s_.trans_colour_in = to_colour(v);
      break;
    case 11:
      s_.pic_disabled = to_bytes(v);
      break;
    case 12:
      s_.trans_colour_disabled = to_colour(v);
      break;
    case 13:
      s_.font = to_font(v);
      font_ = make_font(s_.font);
      break;
    case 14:
      s_.caption = to_text(v);
      // paintEvent draws text(), not s_.caption, so the widget's text has to follow the setting.
      setText(gbk_to_qstring(s_.caption));
      break;
    case 15:
      s_.default_colour = to_bool(v);
      break;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      s_.colours[static_cast<std::size_t>(n - 16)] = to_colour(v);
      break;
    case 22:
      s_.standard_sound = to_bool(v);
      break;
    case 23:
      s_.over_sound = to_bytes(v);
      break;
    case 24:
      s_.click_sound = to_bytes(v);
      break;
    case 25:
      s_.tool_tip = to_text(v);
      setToolTip(gbk_to_qstring(s_.tool_tip));
      break;
    case 26:
      s_.default_style = std::clamp(to_int(v), 0, 1);
      break;
    default:
      return;
  }
  update();
}

// over_ is what state() reads for the hovered colours. It is set here and cleared in leaveEvent,
// each time with a repaint, and the base class still gets the event.
void SuperBtn::enterEvent(QEnterEvent* e) {
  over_ = true;
  update();
  QAbstractButton::enterEvent(e);
}

void SuperBtn::leaveEvent(QEvent* e) {
  over_ = false;
  update();
  QAbstractButton::leaveEvent(e);
}

void SuperBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background());
  // A checked button is drawn as if held down, with sunken edges and shifted text. Its colours
  // come from state(), which looks at isDown() alone, so they do not change with the check.
  const bool pressed = isDown() || (isCheckable() && isChecked());
  // draw_border counts only for style 0; the other styles draw their edges regardless of it.
  if (s_.btn_style == 0) {
    if (s_.draw_border) {
      painter.setPen(pressed ? palette().color(QPalette::Shadow) : palette().color(QPalette::Mid));
      painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  } else {
    // Raised and themed styles: a two-pixel bevel, sunken while pressed.
    const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Shadow);
    // Light edges at the top and left with dark ones opposite look raised. Swapping the two
    // colours while pressed is all that makes the button look sunken.
    painter.setPen(pressed ? dark : light);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(pressed ? light : dark);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
  }
  QRect text_rect = rect();
  // Press style 0 moves the text one pixel to the right, style 1 one pixel down.
  if (pressed) text_rect.translate(s_.press_style == 0 ? QPoint(1, 0) : QPoint(0, 1));
  draw_text(painter, font_, foreground(), text_rect, kDtCenter | kDtVCenter | kDtSingleLine,
            text());
  if (s_.draw_focus && hasFocus()) {
    QPen pen(foreground(), 1, Qt::DotLine);
    painter.setPen(pen);
    // Leaves three pixels free on every side: in a button 80 wide, the dotted lines run at columns
    // 3 and 76.
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
}

// ------------------------------------------------------------ advanced tab

PageControl::PageControl(const PageControlSettings& s, QWidget* parent) : QWidget(parent), s_(s) {
  font_ = make_font(s_.caption_font);
  // Tells Qt not to clear the widget before painting, which obliges paintEvent to cover every
  // pixel. Its opening black fill does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Walks the tabs from the left, adding up caption widths plus 16 pixels of padding. Captions 40
// and 30 wide give tabs at x 2 and 58, with widths 56 and 46. Hidden tabs take no room, and a
// hidden or out-of-range tab gets an empty rectangle, which paintEvent relies on to skip it.
QRect PageControl::tab_rect(int tab) const {
  const QFontMetrics fm(font_);
  int left = 2;
  for (int i = 0; i < static_cast<int>(s_.tabs.size()); ++i) {
    const TabSettings& t = s_.tabs[static_cast<std::size_t>(i)];
    if (!t.visible) {
      if (i == tab) return {};
      continue;
    }
    const int w = fm.horizontalAdvance(gbk_to_qstring(t.caption)) + 16;
    if (i == tab) return QRect(left, 2, w, kStripHeight - 2);
    left += w;
  }
  return {};
}

// All checks come before the first change, so a refused tab leaves the current page and its
// controls as they were.
bool PageControl::select(int tab) {
  if (tab < 0 || tab >= static_cast<int>(s_.tabs.size())) return false;
  const TabSettings& t = s_.tabs[static_cast<std::size_t>(tab)];
  if (!t.visible || !t.enabled) return false;
  current_ = tab;
  setAccessibleName(gbk_to_qstring(t.caption));  // a screen reader names the tab list by its chosen tab
  // A control that was hidden on its own account stays hidden when its page comes back, because
  // wanted is tested along with the page.
  for (PageEntry& e : pages_) e.widget->setVisible(e.page == current_ && e.wanted);
  update();
  return true;
}

// The wish is recorded even while another page is showing, and select() applies it later. A widget
// that was never added to a page is simply shown or hidden.
void PageControl::set_wanted_visible(QWidget* w, bool visible) {
  for (PageEntry& e : pages_)
    if (e.widget == w) {
      e.wanted = visible;
      w->setVisible(e.page == current_ && visible);
      return;
    }
  w->setVisible(visible);
}

void PageControl::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // The hit area reaches two pixels above each tab's rectangle, so a click at the very top of the
  // strip still counts. Clicking a disabled tab ends the search, and select() refuses it.
  for (int i = 0; i < static_cast<int>(s_.tabs.size()); ++i)
    if (tab_rect(i).adjusted(0, -2, 0, 0).contains(e->position().toPoint())) {
      select(i);
      return;
    }
}

void PageControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The page is black; so is the strip beside the tabs.
  painter.fillRect(rect(), Qt::black);
  const QColor face = to_qcolor(kSystemFace);
  const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Shadow);
  const QColor mid = palette().color(QPalette::Mid);
  // The page's top edge, broken under the chosen tab.
  painter.setPen(light);
  painter.drawLine(0, kStripHeight - 1, width() - 1, kStripHeight - 1);
  // The chosen tab is drawn last, standing out over its neighbours.
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(s_.tabs.size()); ++i)
    if (i != current_) order.push_back(i);
  // current_ is added without a check and is 0 even when there are no tabs, which is why the loop
  // below tests the range again.
  order.push_back(current_);
  for (int i : order) {
    if (i < 0 || i >= static_cast<int>(s_.tabs.size())) continue;
    const TabSettings& t = s_.tabs[static_cast<std::size_t>(i)];
    QRect r = tab_rect(i);
    if (r.isEmpty()) continue;
    const bool selected = i == current_;
    if (selected)
      r.adjust(-2, -2, 2, 1);  // taller and wider, joined to the page
    else
      r.adjust(0, 1, 0, -1);
    // The chosen tab's rectangle now ends at row 23, so its fill covers the page edge drawn at row
    // 22 and opens the tab to the page. The others end at row 21 and leave that line whole.
    painter.fillRect(r.adjusted(1, 1, -1, 0), selected ? face : face.darker(112));
    painter.setPen(light);
    painter.drawLine(r.left(), r.bottom(), r.left(), r.top() + 1);
    painter.drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
    painter.setPen(dark);
    painter.drawLine(r.right(), r.top() + 1, r.right(), r.bottom());
    painter.setPen(mid);
    painter.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom());
    const QColor text =
        t.enabled ? palette().color(QPalette::ButtonText) : QColor(0x80, 0x80, 0x80);
    draw_text(painter, font_, text, r.adjusted(0, 1, 0, 0), kDtCenter | kDtVCenter | kDtSingleLine,
              gbk_to_qstring(t.caption));
  }
}

}  // namespace window
