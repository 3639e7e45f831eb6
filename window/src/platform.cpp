/*
 * Turns stored colours, font blocks and text flags into their Qt counterparts. make_font resolves
 * a face and a height to a QFont, falling back to the default GUI font when the block does not
 * decode. layout_text breaks text into lines and places each baseline, and draw_text paints what
 * it returns.
 */
#include "platform.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStringList>

#include <array>
#include <string_view>

#include "qt_text.h"
#include "window/settings_stream.h"

namespace window {
namespace {

constexpr const char* kSans = "Noto Sans CJK SC";
constexpr const char* kSerif = "Noto Serif CJK SC";
constexpr const char* kBrush = "AR PL UKai CN";

struct Substitution {
  std::string_view face;  // as stored (UTF-8 here)
  const char* family;
};

// Windows faces that Linux lacks, to installed faces; fontconfig decides
// for everything else.
constexpr std::array kSubstitutions = {
    Substitution{"微软雅黑", kSans},
    Substitution{"黑体", kSans},
    Substitution{"幼圆", kSans},
    Substitution{"新宋体", kSerif},
    Substitution{"宋体", kSerif},
    Substitution{"方正喵呜体", kBrush},
    Substitution{"方正字迹-童体毛笔字体", kBrush},
    Substitution{"行楷书法体", kBrush},
};

// The substitute goes first and the stored face second, since Qt tries families in order. Names
// must match the table exactly, byte for byte in UTF-8.
QStringList families_for(const QString& face) {
  const QByteArray utf8 = face.toUtf8();
  for (const Substitution& s : kSubstitutions)
    if (std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())) == s.face)
      return {QString::fromLatin1(s.family), face};
  return {face};
}

// Surrogates count as CJK, so that layout_text makes one token of a pair instead of running it
// into neighbouring letters.
bool is_cjk(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
         (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0xAC00 && u <= 0xD7AF) || c.isSurrogate();
}

}  // namespace

// Red is in the low byte: 0xFF8040 gives red 0x40, green 0x80, blue 0xFF. kSystemFace is a marker
// and must be tested before the bytes are split.
QColor to_qcolor(std::uint32_t bgr) {
  if (bgr == kSystemFace) return QApplication::palette().color(QPalette::Button);
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

QFont default_gui_font() {
  QFont f;
  f.setFamilies({QString::fromLatin1(kSans)});
  f.setPixelSize(12);
  f.setWeight(QFont::Normal);
  return f;
}

QFont make_font(const Font& block) {
  const std::optional<LogFont> lf = decode_logfont(block);
  if (!lf) return default_gui_font();
  QFont f;
  QString face = gbk_to_qstring(lf->face);
  f.setFamilies(face.isEmpty() ? QStringList{QString::fromLatin1(kSans)} : families_for(face));
  // Weight 0 means none was chosen and becomes 400; the clamp keeps the rest in the 1 to 1000 that
  // Qt accepts.
  f.setWeight(static_cast<QFont::Weight>(std::clamp(lf->weight == 0 ? 400 : lf->weight, 1, 1000)));
  f.setItalic(lf->italic != 0);
  f.setUnderline(lf->underline != 0);
  f.setStrikeOut(lf->strike_out != 0);
  // A negative height is the character size itself, so -16 gives 16 pixels. Widening to 64 bits
  // first keeps the negation of the lowest 32-bit value from overflowing.
  if (lf->height < 0) {
    f.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(-std::int64_t{lf->height}, 1, 4096)));
  } else if (lf->height > 0) {
    // A positive height is the cell height (ascent plus descent).
    f.setPixelSize(100);
    // The font is measured at a trial size of 100 and scaled: if the cell there is 145, a height
    // of 29 gives 29 * 100 / 145 = 20 pixels.
    const int cell = QFontMetrics(f).height();
    const int h = std::min(lf->height, 4096);
    f.setPixelSize(std::max(1, cell > 0 ? h * 100 / cell : h));
  } else {
    f.setPixelSize(default_gui_font().pixelSize());
  }
  return f;
}

// Works in two passes: first the text is split into lines, then each line gets a position. Lines
// are not cut to the rectangle's height, so the last ones may lie below it.
std::vector<TextLine> layout_text(const QFont& font, const QRect& rect, unsigned flags,
                                  const QString& text) {
  const QFontMetrics fm(font);
  const int line_height = fm.height();
  std::vector<QString> lines;
  if (flags & kDtSingleLine) {
    lines.push_back(text);
  } else {
    // Paragraphs at line feeds (a CR before one goes with it).
    const QStringList paragraphs =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    for (const QString& para : paragraphs) {
      if (!(flags & kDtWordBreak)) {
        lines.push_back(para);
        continue;
      }
      // Tokens: a run of spaces, a run of other non-CJK characters, or one
      // CJK character; a line may break before any token.
      std::vector<QString> tokens;
      // Each pass takes one token from i up to j, so "ab  cd" gives "ab", two blanks, and "cd". j
      // starts past i, which guarantees progress.
      for (qsizetype i = 0; i < para.size();) {
        qsizetype j = i + 1;
        if (para[i] == u' ') {
          while (j < para.size() && para[j] == u' ') ++j;
        } else if (is_cjk(para[i])) {
          if (para[i].isHighSurrogate() && j < para.size()) ++j;
        } else {
          while (j < para.size() && para[j] != u' ' && !is_cjk(para[j])) ++j;
        }
        tokens.push_back(para.mid(i, j - i));
        i = j;
      }
      QString line;
      for (const QString& t : tokens) {
        const bool space = t.startsWith(u' ');
        if (line.isEmpty() && space && !lines.empty())
          continue;  // no blanks at the start of a wrapped line
        // With a width of 50, a line of 30 and a token that brings it to 55, the token starts a
        // new line. Blanks never cause a break, and a token wider than the rectangle stays whole
        // on its own line.
        if (!line.isEmpty() && !space && fm.horizontalAdvance(line + t) > rect.width()) {
          lines.push_back(line);
          line.clear();
        }
        line += t;
      }
      // Pushed even when empty, so a blank paragraph keeps its line height.
      lines.push_back(line);
    }
  }

  std::vector<TextLine> out;
  int top = rect.top();
  if (flags & kDtSingleLine) {
    if (flags & kDtVCenter)
      top = rect.top() + (rect.height() - line_height) / 2;
    else if (flags & kDtBottom)
      top = rect.bottom() + 1 - line_height;
  }
  for (const QString& raw : lines) {
    QString line = raw;
    if (flags & kDtWordBreak) {
      while (line.endsWith(u' ')) line.chop(1);  // trailing blanks take no room
    }
    // Measured after the trailing blanks are gone, so they do not shift centred or right-aligned
    // text.
    const int w = fm.horizontalAdvance(line);
    int left = rect.left();
    if (flags & kDtCenter)
      left = rect.left() + (rect.width() - w) / 2;
    else if (flags & kDtRight)
      left = rect.right() + 1 - w;
    // drawText takes the baseline, hence the ascent added to the line's top.
    out.push_back({line, QPoint(left, top + fm.ascent())});
    top += line_height;
  }
  return out;
}

// Sets no clip, so text larger than `rect` runs past it unless the caller has clipped the painter,
// as PushButton::paintEvent does. The caller's font and pen are restored.
void draw_text(QPainter& painter, const QFont& font, const QColor& colour, const QRect& rect,
               unsigned flags, const QString& text) {
  painter.save();
  painter.setFont(font);
  painter.setPen(colour);
  for (const TextLine& line : layout_text(font, rect, flags, text))
    painter.drawText(line.baseline, line.text);
  painter.restore();
}

}  // namespace window
