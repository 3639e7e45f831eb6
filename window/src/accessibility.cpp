// Roles and names for screen readers: a transparent label reads as static
// text named by its caption, picture boxes as graphics, the advanced tab as a
// tab list. Edit boxes and buttons use Qt's own interfaces (text, press).
#include <QAccessible>
#include <QAccessibleWidget>

#include "controls.h"

namespace window {
namespace {

QAccessibleInterface* factory(const QString& class_name, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  if (class_name == QLatin1String("window::TransLabel"))
    return new QAccessibleWidget(w, QAccessible::StaticText);
  if (class_name == QLatin1String("window::PicBox"))
    return new QAccessibleWidget(w, QAccessible::Graphic);
  if (class_name == QLatin1String("window::PageControl"))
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

}  // namespace window
