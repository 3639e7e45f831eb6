// Roles, names, states and actions for screen readers, as each kind's
// accessible rule (window/accessible.h) gives them: a transparent label reads
// as static text named by its caption, or as a link that a press follows; an
// edit box as editable text, picture boxes as graphics, the buttons with
// their press, the advanced tab as a tab list whose pages are its children.
// Labels and edit boxes report the face that they really draw (after the
// substitution), its size, weight and colours, which a screen reader
// announces on request.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPointer>

#include "accessibility.h"
#include "controls.h"
#include "embedded_faces.h"
#include "main_window.h"
#include "platform.h"
#include "window/accessible.h"

namespace window::qt {

// Labels and edit boxes both answer their attributes() through here, so the pairs read alike. The
// font passed in is the one asked for; the face it resolves to is looked up inside.
QString text_attributes(const QFont& font, const QColor& text, std::optional<QColor> background) {
  // Qt's bridge splits the pairs at every ":" and ";", unescaped, and turns
  // "rgb(r,g,b)" into the platform's "r,g,b".
  const auto rgb = [](const QColor& c) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
  };
  // QFontInfo describes the font that the system matched, while QFont holds only the request, so
  // family, size and weight below come from the match.
  const QFontInfo used(font);
  QString family = face_name(used.family());
  // A family "A:B;C" would end its pair early and garble the ones after it; it goes out as "ABC".
  family.remove(u':').remove(u';');
  // QString::number ignores the locale, so a size of 10.5 reads "10.5pt" even where the decimal
  // sign is a comma.
  QString out = QStringLiteral("font-family:%1;font-size:%2pt;font-weight:%3;color:%4;")
                    .arg(family, QString::number(used.pointSizeF()))
                    .arg(used.weight())
                    .arg(rgb(text));
  // A caller without a background, such as a label, gets no background pair at all rather than an
  // empty one.
  if (background) out += QStringLiteral("background-color:%1;").arg(rgb(*background));
  return out;
}

namespace {

// The control that widget `w` is, in its window's state; nothing for a widget
// of no loaded window's control.
struct ControlOf {
  // Borrowed from the window, not owned. Callers look it up afresh for each question and drop it
  // when they return.
  WindowState* state;
  // Not negative, since control_of turns such an index into no result.
  int index;
};
// Goes from the widget to its top-level window and asks that for the control's index. A null
// widget, a top level that is no MainWindow, or a widget without an index gives nothing, so
// callers need no checks of their own beforehand.
std::optional<ControlOf> control_of(const QWidget* w) {
  auto* top = w ? qobject_cast<MainWindow*>(w->window()) : nullptr;
  if (!top) return std::nullopt;
  const std::optional<int> index = top->index_of(w);
  if (!index || *index < 0) return std::nullopt;
  return ControlOf{&top->state(), *index};
}

// Computed anew at each call, so the answers follow the window's state. An empty result tells the
// caller to fall back to Qt's own answer.
std::optional<AccessibleFacts> facts_of(const QWidget* w) {
  const std::optional<ControlOf> c = control_of(w);
  if (!c) return std::nullopt;
  return accessible_facts(*c->state, c->index);
}

// The switch has no default, so a compiler can warn when a new AccessRole is not mapped here.
QAccessible::Role qt_role(AccessRole role) {
  switch (role) {
    case AccessRole::kEditableText:
      return QAccessible::EditableText;
    case AccessRole::kGraphic:
      return QAccessible::Graphic;
    case AccessRole::kPushButton:
      return QAccessible::Button;
    case AccessRole::kStaticText:
      return QAccessible::StaticText;
    case AccessRole::kLink:
      return QAccessible::Link;
    case AccessRole::kPageTabList:
      return QAccessible::PageTabList;
    case AccessRole::kPageTab:
      return QAccessible::PageTab;
    case AccessRole::kNone:
      break;
  }
  return QAccessible::NoRole;
}

// A control's interface with the role, name, focusable state and press of
// its kind's rule; until its window is loaded, as the base has them.
class KindAccessible : public QAccessibleWidget {
 public:
  // The role given here is the fallback that role() returns while the widget has no facts.
  KindAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

  QAccessible::Role role() const override {
    const std::optional<AccessibleFacts> f = facts_of(widget());
    // Once there are facts their role holds, even kNone, which becomes NoRole and not the
    // fallback.
    return f ? qt_role(f->kind.role) : QAccessibleWidget::role();
  }
  QString text(QAccessible::Text t) const override {
    // Only the name comes from the rule; descriptions, help and the like stay with the base. A
    // name that the rule leaves empty is returned empty, not replaced by the base's.
    if (t == QAccessible::Name)
      if (const std::optional<AccessibleFacts> f = facts_of(widget()))
        return QString::fromStdString(f->name);
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Overwrites the base's flag in both directions; the other flags, such as disabled or focused,
    // stay as Qt reports them.
    if (const std::optional<AccessibleFacts> f = facts_of(widget())) s.focusable = f->focusable;
    return s;
  }
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    const std::optional<AccessibleFacts> f = facts_of(widget());
    // The press goes ahead of the base's actions, such as setting the focus, so it is the first
    // one offered.
    if (f && f->kind.press) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& name) override {
    // Actions other than the press, for instance setting the focus, are still the base's to carry
    // out.
    if (name != pressAction()) return QAccessibleWidget::doAction(name);
    if (const std::optional<ControlOf> c = control_of(widget()))
      accessible_press(*c->state, c->index);
  }
};

// One page of the advanced tab, a child of its tab list: named by its tab's
// caption, selected while current, chosen by its press.
class AccessiblePageTab final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  AccessiblePageTab(PageControl* list, int tab) : list_(list), tab_(tab) {}

  // Turns false when the tab leaves the accessible pages, and true again if it comes back, because
  // the interface stays registered in between.
  bool isValid() const override { return !list_.isNull() && page().has_value(); }
  // A page has no QObject of its own. Qt therefore cannot find its interface through an object;
  // AccessiblePageList registers it and hands it out by id.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(list_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  // The controls lying in the tab are children of the list, after its pages, not of a page.
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    const std::optional<AccessiblePage> p = page();
    return t == QAccessible::Name && p ? QString::fromStdString(p->name) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!list_) return {};
    // tab_rect is in the list's coordinates, while accessibility clients expect screen
    // coordinates, so the corner is mapped and the size kept.
    const QRect r = list_->tab_rect(tab_);
    return QRect(list_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    const std::optional<AccessiblePage> p = page();
    // A page that is no longer found is neither selectable nor selected, and so counts as
    // disabled.
    s.selectable = p && p->selectable;
    s.disabled = !s.selectable;
    s.selected = p && p->current;
    s.invisible = !list_ || !list_->isVisible();
    return s;
  }
  // Qt reaches the press through this cast; without it actionNames and doAction below would not be
  // asked.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                             : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name != pressAction()) return;
    // A destroyed list gives a null pointer here, for which control_of finds nothing, so a late
    // press has no effect.
    if (const std::optional<ControlOf> c = control_of(list_.data()))
      accessible_choose_page(*c->state, c->index, tab_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Finds the page by its tab number on each call instead of keeping a copy, so name, selection
  // and availability are current.
  std::optional<AccessiblePage> page() const {
    const std::optional<ControlOf> c = control_of(list_.data());
    if (!c) return std::nullopt;
    for (const AccessiblePage& p : accessible_pages(*c->state, c->index))
      if (p.tab == tab_) return p;
    return std::nullopt;
  }

  // Becomes null when the widget is destroyed, which the methods above check or pass on to
  // functions that take null.
  QPointer<PageControl> list_;
  // The tab's own number, which can differ from its place among the shown pages.
  int tab_;
};

// The advanced tab: its shown pages first among its children, then the
// controls lying in it.
class AccessiblePageList final : public KindAccessible {
 public:
  explicit AccessiblePageList(PageControl* w) : KindAccessible(w, QAccessible::PageTabList) {}
  ~AccessiblePageList() override {
    // The pages have no QObject whose end would remove them, so their registrations, and the
    // interfaces with them, are deleted here.
    for (const auto& [tab, id] : ids_) QAccessible::deleteAccessibleInterface(id);
  }

  // With 3 shown pages and 5 controls this is 8: children 0 to 2 are pages, 3 to 7 controls.
  // child() and indexOfChild() must keep the same order.
  int childCount() const override {
    return static_cast<int>(tabs().size()) + KindAccessible::childCount();
  }
  QAccessibleInterface* child(int i) const override {
    const std::vector<int> t = tabs();
    const int n = static_cast<int>(t.size());
    if (i < 0) return nullptr;
    // With 3 pages, child 4 is the base's child 1.
    if (i >= n) return KindAccessible::child(i - n);
    return page_tab(t[static_cast<std::size_t>(i)]);
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    const std::vector<int> t = tabs();
    // Looks only among pages already made, since one that was never handed out cannot be the one
    // asked about. The count test keeps at() from throwing for the others.
    for (std::size_t k = 0; k < t.size(); ++k)
      if (ids_.count(t[k]) && QAccessible::accessibleInterface(ids_.at(t[k])) == c)
        return static_cast<int>(k);
    const int own = KindAccessible::indexOfChild(c);
    // The base's -1 for "not a child" must stay as it is; a real index moves up by the number of
    // pages, so 1 becomes 4 after 3 pages.
    return own < 0 ? own : own + static_cast<int>(t.size());
  }

 private:
  // The position in this list is the child index, the value the tab number. If tabs 0 and 2 are
  // shown, child 1 is tab 2.
  std::vector<int> tabs() const {
    std::vector<int> out;
    if (const std::optional<ControlOf> c = control_of(widget()))
      for (const AccessiblePage& p : accessible_pages(*c->state, c->index)) out.push_back(p.tab);
    return out;
  }
  // Made at the first question and kept, with the id the bridge knows it by.
  QAccessibleInterface* page_tab(int tab) const {
    // Keyed by tab number and not by child index, so a page keeps its interface and id when others
    // are shown or hidden.
    auto it = ids_.find(tab);
    if (it == ids_.end())
      it = ids_.emplace(tab, QAccessible::registerAccessibleInterface(
                                 new AccessiblePageTab(static_cast<PageControl*>(widget()), tab)))
               .first;
    return QAccessible::accessibleInterface(it->second);
  }

  // Mutable because child() is const in Qt's interface yet creates pages on demand. Entries stay
  // until the destructor.
  mutable std::map<int, QAccessible::Id> ids_;
};

// The read-only text of a label: its caption, laid out as it is drawn.
class AccessibleLabel final : public KindAccessible, public QAccessibleTextInterface {
 public:
  explicit AccessibleLabel(TransLabel* w) : KindAccessible(w, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The static_cast matters: with several base classes the text interface lies at another
    // address than the object's first base, and a void pointer cannot adjust for that later.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return KindAccessible::interface_cast(t);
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

  // `end` is exclusive, so 2 to 5 gives three characters.
  QString text(int start, int end) const override { return caption().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(caption().size()); }

  QRect characterRect(int offset) const override {
    const QRect r = local_rect(offset);
    // A null rectangle means that the character has no box; mapping its corner would give it a
    // place on the screen.
    return r.isNull() ? r : QRect(label()->mapToGlobal(r.topLeft()), r.size());
  }

  int offsetAtPoint(const QPoint& point) const override {
    const QPoint p = label()->mapFromGlobal(point);
    for (int k = 0; k < characterCount(); ++k)
      if (local_rect(k).contains(p)) return k;
    // Reached for a point in the label that lies on no drawn character, such as the margin beside
    // a short line.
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
      // The layout gives each line's text but not its place in the caption, so it is searched for
      // from the end of the line before. "ab ab" broken into "ab" and "ab" finds the first at 0
      // and, from 2, the second at 3; searching from 0 again would find the first twice.
      const qsizetype at = all.indexOf(line.text, from);
      if (at < 0) break;
      if (offset < at + line.text.size() && offset >= at) {
        // The width of the text before the character on its line, added to the line's start. The
        // box then reaches from the ascent above the baseline over the font's full height.
        const int x = line.baseline.x() + fm.horizontalAdvance(line.text.left(offset - at));
        return QRect(x, line.baseline.y() - fm.ascent(), fm.horizontalAdvance(all.mid(offset, 1)),
                     fm.height());
      }
      from = at + line.text.size();
    }
    // Also reached for a character that is on no line, such as the space at a line break.
    return {};
  }
};

// An edit box's text, through the line edit's public interface.
class AccessibleEditBox final : public KindAccessible,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
 public:
  explicit AccessibleEditBox(EditBox* w) : KindAccessible(w, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return KindAccessible::interface_cast(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = KindAccessible::state();
    // Read from the box at each question, so a change of its read-only setting shows at once; the
    // two flags are opposites.
    s.editable = !box()->isReadOnly();
    s.readOnly = box()->isReadOnly();
    s.selectableText = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    // The content is the value; the name still comes from the kind's rule.
    return t == QAccessible::Value ? box()->text() : KindAccessible::text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t == QAccessible::Value)
      box()->setText(text);
    else
      KindAccessible::setText(t, text);
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // The box has at most one selection, number 0; another number, or no selection, leaves both
    // ends at 0.
    if (index != 0 || !box()->hasSelectedText()) return;
    *start = box()->selectionStart();
    *end = *start + box()->selectionLength();
  }
  int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
  // With room for one selection only, adding one replaces the one there was.
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) box()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    // Turns an exclusive end into a length: 2 to 5 selects 3 characters from 2.
    if (index == 0) box()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return box()->cursorPosition(); }
  void setCursorPosition(int position) override { box()->setCursorPosition(position); }
  void scrollToSubstring(int start, int end) override {
    // Moving the cursor makes the box scroll to it. The end goes first and the start last, so the
    // start stays in view when the range is wider than the box. The cursor is left at the start.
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
    // Gives the cursor position for the point, where a label gives the character under it or -1.
    return box()->cursorPositionAt(box()->mapFromGlobal(point));
  }

  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    const QPalette& p = box()->palette();
    // The box's font is the requested one, which text_attributes resolves. The palette's Base is
    // the background, which a label does not report.
    return text_attributes(box()->font(), p.color(QPalette::Text), p.color(QPalette::Base));
  }

  void deleteText(int start, int end) override {
    box()->setSelection(start, end - start);
    box()->del();
  }
  void insertText(int offset, const QString& text) override {
    // Placing the cursor also drops any selection, which insert() would otherwise overwrite.
    box()->setCursorPosition(offset);
    box()->insert(text);
  }
  void replaceText(int start, int end, const QString& text) override {
    box()->setSelection(start, end - start);
    // insert() replaces what is selected, so removing the old text and putting in the new is one
    // call.
    box()->insert(text);
  }

 private:
  EditBox* box() const { return static_cast<EditBox*>(widget()); }
};

// Qt calls this with the object's class name and then, while it gets null, with the names of its
// base classes. The names compared are the qualified ones of the meta-objects, so renaming a class
// or its namespace means changing them here, or its widgets fall back to Qt's default interface.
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
    return new KindAccessible(w, QAccessible::Graphic);
  if (auto* tabs = qobject_cast<PageControl*>(w);
      tabs && class_name == QLatin1String("window::qt::PageControl"))
    return new AccessiblePageList(tabs);
  if (class_name == QLatin1String("window::qt::PushButton") ||
      class_name == QLatin1String("window::qt::SuperBtn"))
    return new KindAccessible(w, QAccessible::Button);
  // Null is no failure: Qt goes on to its other factories and the base classes.
  return nullptr;
}

}  // namespace

// The static makes repeated calls harmless. Qt keeps an object's interface once made, so this must
// run before a control is first asked for its own.
void install_accessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

}  // namespace window::qt
