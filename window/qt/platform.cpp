#include "platform.h"

#include <fontconfig/fontconfig.h>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <array>
#include <string_view>
#include <vector>

#include "embedded_faces.h"
#include "qt_text.h"
#include "window/settings_stream.h"

namespace window::qt {
namespace {

constexpr const char* kSans = "Noto Sans CJK SC";
constexpr const char* kBrush = "AR PL UKai CN";

struct Substitution {
  std::string_view face;                // as stored (UTF-8 here)
  std::array<const char*, 2> families;  // in order of preference; the first gives the line
};

// Windows faces that Linux lacks, to installed faces; fontconfig decides
// for everything else. An edit box grows to one line (ascent plus descent)
// of its font, and the layout was drawn for the Windows faces' lines, so a
// substitute is chosen by its line as well as its look:
// - 微软雅黑 (about 1.32 em): Droid Sans Fallback, 1.31-1.33 em; it has no
//   Latin letters or digits, which WenQuanYi Micro Hei draws in the same design.
// - 黑体 (1.0 em, fixed-pitch half-width Latin): BIZ UDGothic, 1.0 em with a
//   real bold; the Chinese forms it lacks come from WenQuanYi Micro Hei.
// - 新宋体, 宋体 (1.0 em): AR PL SungtiL GB, 1.0 em over GB 2312; AR PL UMing
//   CN, the same design, draws the rest.
// 幼圆 keeps Noto Sans CJK: it captions a label, whose line moves no box.
constexpr std::array kSubstitutions = {
    Substitution{"微软雅黑", {"Droid Sans Fallback", "WenQuanYi Micro Hei"}},
    Substitution{"黑体", {"BIZ UDGothic", "WenQuanYi Micro Hei"}},
    Substitution{"幼圆", {kSans, nullptr}},
    Substitution{"新宋体", {"AR PL SungtiL GB", "AR PL UMing CN"}},
    Substitution{"宋体", {"AR PL SungtiL GB", "AR PL UMing CN"}},
    Substitution{"方正喵呜体", {kBrush, nullptr}},
    Substitution{"方正字迹-童体毛笔字体", {kBrush, nullptr}},
    Substitution{"行楷书法体", {kBrush, nullptr}},
};

// A stored face's families, in order of preference: the embedded subsets,
// the installed faces, the stored face itself.
QStringList families_for(const QString& face) {
  const QByteArray utf8 = face.toUtf8();
  for (const Substitution& s : kSubstitutions) {
    if (std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())) != s.face)
      continue;
    QStringList out;
    for (const char* family : s.families)
      if (family) out.push_back(QString::fromLatin1(family));
    out = with_embedded_faces(out);
    out.push_back(face);
    return out;
  }
  return {face};
}

QStringList default_families() {
  return with_embedded_faces({QString::fromLatin1(kSans)});
}

// Every font's families, first to last: the default one's, then the table's.
std::vector<QStringList> substitution_chains() {
  std::vector<QStringList> chains = {default_families()};
  for (const Substitution& s : kSubstitutions)
    chains.push_back(
        families_for(QString::fromUtf8(s.face.data(), static_cast<qsizetype>(s.face.size()))));
  return chains;
}

QString without_trailing_blanks(QString s) {
  while (s.endsWith(u' ')) s.chop(1);
  return s;
}

}  // namespace

QColor to_qcolor(std::uint32_t bgr) {
  if (bgr == kSystemFace) return QApplication::palette().color(QPalette::Button);
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

SystemColours system_colours() {
  const QPalette p = QApplication::palette();
  auto bgr = [&p](QPalette::ColorRole role) {
    const QColor c = p.color(role);
    return static_cast<std::uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
  };
  return {.button_text = bgr(QPalette::ButtonText),
          .button_face = bgr(QPalette::Button),
          .light = bgr(QPalette::Light),
          .mid = bgr(QPalette::Mid),
          .shadow = bgr(QPalette::Shadow)};
}

void register_fallback_families() {
  static bool done = false;
  if (done) return;
  done = true;
  // Every family here is the table's own or an embedded face's: nothing to
  // escape.
  QByteArray xml = "<?xml version=\"1.0\"?><fontconfig>";
  for (const QStringList& chain : substitution_chains()) {
    if (chain.size() < 2) continue;
    xml += "<alias binding=\"strong\"><family>" + chain.first().toUtf8() + "</family><accept>";
    for (qsizetype i = 1; i < chain.size(); ++i)
      xml += "<family>" + chain[i].toUtf8() + "</family>";
    xml += "</accept></alias>";
  }
  xml += "</fontconfig>";
  FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                 reinterpret_cast<const FcChar8*>(xml.constData()), FcFalse);
}

bool fallback_subsets_hold(const QFont& font, char32_t c) {
  const QString first = font.families().value(0);
  for (const QStringList& chain : substitution_chains()) {
    if (chain.first() != first) continue;
    for (qsizetype i = 1; i < chain.size(); ++i)
      if (embedded_faces_hold(chain[i], c)) return true;
  }
  return false;
}

QFont default_gui_font() {
  QFont f;
  f.setFamily(default_families().first());
  f.setPixelSize(12);
  f.setWeight(QFont::Normal);
  return f;
}

QFont make_font(const Font& block) {
  const std::optional<LogFont> lf = decode_logfont(block);
  if (!lf) return default_gui_font();
  QFont f;
  QString face = gbk_to_qstring(lf->face);
  f.setFamily((face.isEmpty() ? default_families() : families_for(face)).first());
  f.setWeight(static_cast<QFont::Weight>(std::clamp(lf->weight == 0 ? 400 : lf->weight, 1, 1000)));
  f.setItalic(lf->italic != 0);
  f.setUnderline(lf->underline != 0);
  f.setStrikeOut(lf->strike_out != 0);
  if (lf->height < 0) {
    f.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(-std::int64_t{lf->height}, 1, 4096)));
  } else if (lf->height > 0) {
    // A positive height is the cell height (ascent plus descent).
    f.setPixelSize(100);
    const int cell = QFontMetrics(f).height();
    const int h = std::min(lf->height, 4096);
    f.setPixelSize(std::max(1, cell > 0 ? h * 100 / cell : h));
  } else {
    f.setPixelSize(default_gui_font().pixelSize());
  }
  return f;
}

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
      // Words end at the line-break opportunities of the Unicode rules, so
      // closing punctuation stays with the character before it and an
      // opening bracket with the one after it; a word keeps the blanks that
      // follow it.
      std::vector<QString> words;
      QTextBoundaryFinder finder(QTextBoundaryFinder::Line, para);
      for (qsizetype from = 0, to = finder.toNextBoundary(); to > from;
           from = to, to = finder.toNextBoundary())
        words.push_back(para.mid(from, to - from));
      QString line;
      for (QString word : words) {
        if (line.isEmpty() && !lines.empty()) {
          // No blanks at the start of a wrapped line.
          qsizetype blanks = 0;
          while (blanks < word.size() && word[blanks] == u' ') ++blanks;
          word.remove(0, blanks);
          if (word.isEmpty()) continue;
        }
        if (!line.isEmpty() &&
            fm.horizontalAdvance(without_trailing_blanks(line + word)) > rect.width()) {
          lines.push_back(line);
          line.clear();
        }
        line += word;
      }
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
    // Trailing blanks take no room.
    const QString line = (flags & kDtWordBreak) ? without_trailing_blanks(raw) : raw;
    const int w = fm.horizontalAdvance(line);
    int left = rect.left();
    if (flags & kDtCenter)
      left = rect.left() + (rect.width() - w) / 2;
    else if (flags & kDtRight)
      left = rect.right() + 1 - w;
    out.push_back({line, QPoint(left, top + fm.ascent())});
    top += line_height;
  }
  return out;
}

void draw_text(QPainter& painter, const QFont& font, const QColor& colour, const QRect& rect,
               unsigned flags, const QString& text) {
  if (text.isEmpty()) return;
  painter.save();
  painter.setFont(font);
  painter.setPen(colour);
  for (const TextLine& line : layout_text(font, rect, flags, text))
    painter.drawText(line.baseline, line.text);
  painter.restore();
}

}  // namespace window::qt
