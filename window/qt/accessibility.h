// What screen readers see of the window's controls (accessibility.cpp).
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace window::qt {

// Enters the accessible interfaces of the control kinds; once, at the first load.
void install_accessibility();

// The text attributes of a run of text, as QAccessibleTextInterface gives
// them: the face that `font` really resolves to, its size in points, its
// weight and the colours, each "name:value;".
//   -> "font-family:Droid Sans Fallback;font-size:15pt;font-weight:400;"
//      "color:rgb(255,255,0);background-color:rgb(0,0,0);"
QString text_attributes(const QFont& font, const QColor& text, std::optional<QColor> background);

}  // namespace window::qt
