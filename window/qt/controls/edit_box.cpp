#include "edit_box.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRawFont>

#include "control.h"
#include "platform.h"
#include "qt_text.h"
#include "window/property_table.h"

namespace window::qt {

EditBox::EditBox(const EditBoxProps& props, QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  setFont(make_font(props.font));
  // A plain 1-pixel line frame inside the box, in the grey of a themed edit
  // border: a black frame would leave the empty boxes unseen on the black
  // panels, and the user must see where to type.
  frame_colour_ = QColor(0x7A, 0x7A, 0x7A);
  setContentsMargins(1, 1, 1, 1);
  setTextMargins(1, 0, 1, 0);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette p = palette();
  const QColor text = to_qcolor(props.text_colour);
  const QColor back = to_qcolor(props.background);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Base, back);
    p.setColor(g, QPalette::Window, back);
    p.setColor(g, QPalette::Text, text);
  }
  // The selection shows only while the box holds the focus.
  p.setColor(QPalette::Inactive, QPalette::Highlight, back);
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
  setPalette(p);
  setAutoFillBackground(true);
}

std::string EditBox::text_now() const {
  return qstring_to_gbk(QLineEdit::text());
}

void EditBox::put_text(const std::string& gbk) {
  setText(gbk_to_qstring(gbk));
}

int EditBox::line_height() const {
  // The text extent of "吴" is one cell high: ascent plus descent. Its one
  // glyph's box says whether the font draws it; shaping it as a string would
  // load the face's layout tables, which an empty box never needs.
  // A face that holds it answers from its own character map, through the
  // face already open for the box's text: asking by the character's script
  // opens the font once more for that script, with its own fallback list.
  // Where the first face lacks it (BIZ UDGothic), the subset that follows it
  // answers from its map as well, before any fallback face is opened.
  const QFontMetrics fm(font());
  if (QRawFont::fromFont(font()).supportsCharacter(U'吴') || fallback_subsets_hold(font(), U'吴'))
    return fm.height();
  return fm.boundingRect(QChar(u'吴')).isEmpty() ? 0 : fm.height();
}

QRect EditBox::character_rect(int offset) const {
  const QString t = text();
  if (offset < 0 || offset >= t.size()) return {};
  // The cursor's box is centred on its position; the others lie at their
  // advances from it, which the line's scrolling moves alike.
  const QFontMetrics fm(font());
  const QRect cursor = cursorRect();
  const int at = cursorPosition();
  const int x =
      cursor.center().x() + fm.horizontalAdvance(t.left(offset)) - fm.horizontalAdvance(t.left(at));
  return QRect(x, cursor.top(), fm.horizontalAdvance(t.mid(offset, 1)), cursor.height());
}

void EditBox::paintEvent(QPaintEvent* e) {
  // The selection's hiding is the inactive palette's (set above): the box
  // keeps its selection only when its window loses the activation.
  QLineEdit::paintEvent(e);
  QPainter painter(this);
  painter.setPen(frame_colour_);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

std::unique_ptr<QtControl> make_edit_box(const ControlRecord& r, QWidget* parent) {
  return from_props<EditBox, EditBoxProps>(r, parent, Focus::kTakes);
}

}  // namespace window::qt
