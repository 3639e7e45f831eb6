// The platform layer under the control kinds: fonts by substitution, colours,
// and text drawing with the DrawText rules the labels rely on.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>

#include "window/kinds/look.h"
#include "window/values.h"

class QPainter;
class QWidget;

namespace window::qt {

// 0x00BBGGRR to a colour; kSystemFace is the palette's button colour now.
QColor to_qcolor(std::uint32_t bgr);
// The palette's button colours now, for the kinds' models.
SystemColours system_colours();

// Gives fontconfig, once, the families after each font's first: the rest of
// its substitutes, then the stored face. Call after the embedded faces are
// registered and before any font is used.
//
// A font names its first family only and finds the others through
// fontconfig, when a character is missing. A font that names several has Qt
// sort every installed face for it at once, for each script it draws (a
// millisecond or so each, before the first frame); the window's own text
// needs none of them at start.
void register_fallback_families();

// Whether one of the embedded subsets that fontconfig was given after the
// font's first family holds `c`: the answer of the font's fallbacks, without
// sorting every installed face for them.
bool fallback_subsets_hold(const QFont& font, char32_t c);

// The system's default GUI font: a 12 px Noto Sans CJK SC.
QFont default_gui_font();

// A stored font block to a font: the face through the substitution table,
// height -N as a pixel size of N, the weight, italic, underline and strike-out
// as stored. A block that is not 60 bytes gives the default GUI font.
QFont make_font(const Font& block);

// Text flags, as DrawText takes them.
enum TextFlags : unsigned {
  kDtLeft = dt::kLeft,
  kDtCenter = dt::kCenter,
  kDtRight = dt::kRight,
  kDtVCenter = dt::kVCenter,
  kDtBottom = dt::kBottom,
  kDtWordBreak = dt::kWordBreak,
  kDtSingleLine = dt::kSingleLine,
  kDtNoClip = dt::kNoClip,
};

// Lays out `text` in `rect` as DrawText does: DT_VCENTER and DT_BOTTOM act
// only with DT_SINGLELINE; DT_WORDBREAK breaks at the Unicode line-break
// opportunities (spaces, between CJK characters, never before closing
// punctuation; a word wider than the rectangle stays whole) and at line feeds;
// lines are one font height apart, each aligned by itself.
struct TextLine {
  QString text;
  QPoint baseline;
};
std::vector<TextLine> layout_text(const QFont& font, const QRect& rect, unsigned flags,
                                  const QString& text);

void draw_text(QPainter& painter, const QFont& font, const QColor& colour, const QRect& rect,
               unsigned flags, const QString& text);

}  // namespace window::qt
