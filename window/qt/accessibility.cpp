// Roles, names, texts and text attributes for screen readers: a transparent
// label reads as static text named by its caption, an edit box as editable
// text, picture boxes as graphics, the advanced tab as a tab list, buttons
// through Qt's own interfaces (press). Labels and edit boxes report the face
// that they really draw (after the substitution), its size, weight and
// colours, which a screen reader announces on request.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontInfo>
#include <QFontMetrics>

#include "accessibility.h"
#include "controls.h"
#include "embedded_faces.h"
#include "platform.h"

namespace window::qt {

QString text_attributes(const QFont& font, const QColor& text, std::optional<QColor> background) {
  // Qt's bridge splits the pairs at every ":" and ";", unescaped, and turns
  // "rgb(r,g,b)" into the platform's "r,g,b".
  const auto rgb = [](const QColor& c) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
  };
  const QFontInfo used(font);
  QString family = face_name(used.family());
  family.remove(u':').remove(u';');
  QString out = QStringLiteral("font-family:%1;font-size:%2pt;font-weight:%3;color:%4;")
                    .arg(family, QString::number(used.pointSizeF()))
                    .arg(used.weight())
                    .arg(rgb(text));
  if (background) out += QStringLiteral("background-color:%1;").arg(rgb(*background));
  return out;
}

namespace {

// The read-only text of a label: its caption, laid out as it is drawn.
class AccessibleLabel final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit AccessibleLabel(TransLabel* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // A label shows no selection and no cursor, and never scrolls.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  void scrollToSubstring(int, int) override {}

  QString text(int start, int end) const override { return caption().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(caption().size()); }

  QRect characterRect(int offset) const override {
    const QRect r = local_rect(offset);
    return r.isNull() ? r : QRect(label()->mapToGlobal(r.topLeft()), r.size());
  }

  int offsetAtPoint(const QPoint& point) const override {
    const QPoint p = label()->mapFromGlobal(point);
    for (int k = 0; k < characterCount(); ++k)
      if (local_rect(k).contains(p)) return k;
    return -1;
  }

  QString attributes(int, int* start, int* end) const override {
    // One run: the label draws its whole caption in one font and colour.
    *start = 0;
    *end = characterCount();
    return text_attributes(label()->font_used(), to_qcolor(label()->settings().text_colour), {});
  }

 private:
  TransLabel* label() const { return static_cast<TransLabel*>(widget()); }
  QString caption() const { return label()->caption_text(); }

  // The character's box in the label, on the line that the layout put it.
  QRect local_rect(int offset) const {
    const QString all = caption();
    if (offset < 0 || offset >= all.size()) return {};
    const QFont& font = label()->font_used();
    const QFontMetrics fm(font);
    qsizetype from = 0;
    for (const TextLine& line : layout_text(font, label()->rect(), label()->text_flags(), all)) {
      const qsizetype at = all.indexOf(line.text, from);
      if (at < 0) break;
      if (offset < at + line.text.size() && offset >= at) {
        const int x = line.baseline.x() + fm.horizontalAdvance(line.text.left(offset - at));
        return QRect(x, line.baseline.y() - fm.ascent(), fm.horizontalAdvance(all.mid(offset, 1)),
                     fm.height());
      }
      from = at + line.text.size();
    }
    return {};
  }
};

// An edit box's text, through the line edit's public interface.
class AccessibleEditBox final : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
 public:
  explicit AccessibleEditBox(EditBox* w) : QAccessibleWidget(w, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !box()->isReadOnly();
    s.readOnly = box()->isReadOnly();
    s.selectableText = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? box()->text() : QAccessibleWidget::text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t == QAccessible::Value)
      box()->setText(text);
    else
      QAccessibleWidget::setText(t, text);
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !box()->hasSelectedText()) return;
    *start = box()->selectionStart();
    *end = *start + box()->selectionLength();
  }
  int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) box()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) box()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return box()->cursorPosition(); }
  void setCursorPosition(int position) override { box()->setCursorPosition(position); }
  void scrollToSubstring(int start, int end) override {
    box()->setCursorPosition(end);
    box()->setCursorPosition(start);
  }

  QString text(int start, int end) const override { return box()->text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(box()->text().size()); }
  QRect characterRect(int offset) const override {
    const QRect r = box()->character_rect(offset);
    return r.isNull() ? r : QRect(box()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return box()->cursorPositionAt(box()->mapFromGlobal(point));
  }

  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    const QPalette& p = box()->palette();
    return text_attributes(box()->font(), p.color(QPalette::Text), p.color(QPalette::Base));
  }

  void deleteText(int start, int end) override {
    box()->setSelection(start, end - start);
    box()->del();
  }
  void insertText(int offset, const QString& text) override {
    box()->setCursorPosition(offset);
    box()->insert(text);
  }
  void replaceText(int start, int end, const QString& text) override {
    box()->setSelection(start, end - start);
    box()->insert(text);
  }

 private:
  EditBox* box() const { return static_cast<EditBox*>(widget()); }
};

QAccessibleInterface* factory(const QString& class_name, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  if (auto* label = qobject_cast<TransLabel*>(w);
      label && class_name == QLatin1String("window::qt::TransLabel"))
    return new AccessibleLabel(label);
  if (auto* box = qobject_cast<EditBox*>(w);
      box && class_name == QLatin1String("window::qt::EditBox"))
    return new AccessibleEditBox(box);
  if (class_name == QLatin1String("window::qt::PicBox"))
    return new QAccessibleWidget(w, QAccessible::Graphic);
  if (class_name == QLatin1String("window::qt::PageControl"))
    return new QAccessibleWidget(w, QAccessible::PageTabList);
  return nullptr;
}

}  // namespace

void install_accessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

}  // namespace window::qt
