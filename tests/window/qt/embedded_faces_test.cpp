// The embedded faces: registered at start, first in every font the window
// uses, and holding every character the window draws itself in the font it
// draws it with, so no installed face is opened for a caption, a hint or a
// typed figure.
#include <gtest/gtest.h>
#include <QByteArray>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "assets/faces.h"
#include "calc/calculators.h"
#include "platform.h"
#include "qt_text.h"
#include "test_support/qt_app.h"
#include "window/description.h"
#include "window/settings_stream.h"

namespace {

// What one control draws and the font it draws it in.
struct Drawn {
  std::string control;
  window::Font font;  // not 60 bytes: the default GUI font
  QString text;
};

// Typed figures and computed numbers (1.#INF, -1.#IND, 1.#QNAN, e+ exponents),
// ASCII or full-width.
QString figures() {
  QString s;
  for (char16_t c = 0x20; c < 0x7F; ++c) s += QChar(c);
  for (char16_t c = 0xFF01; c <= 0xFF5E; ++c) s += QChar(c);
  return s;
}

std::vector<Drawn> drawn_by_the_window() {
  std::vector<Drawn> out;
  for (const window::ControlRecord& r : window::main_window_description().controls) {
    const std::string name(r.name);
    if (const auto* e = std::get_if<window::EditBoxProps>(&r.props)) {
      // 吴: the height rule measures its cell.
      out.push_back({name, e->font, figures() + QChar(u'吴')});
      continue;
    }
    const auto* stream = std::get_if<window::SettingsStream>(&r.props);
    if (!stream) continue;
    if (r.kind == window::Kind::kTransLabel) {
      const auto s = window::decode_trans_label(stream->data);
      EXPECT_TRUE(s) << name;
      if (!s) continue;
      QString text = window::qt::gbk_to_qstring(s->caption) + figures();
      if (r.name == "透明标签31")
        for (std::string_view hint : calc::fund_flow_hints())
          text += window::qt::gbk_to_qstring(hint);
      out.push_back({name, s->font, text});
    } else if (r.kind == window::Kind::kSuperBtn) {
      const auto s = window::decode_super_btn(stream->data);
      EXPECT_TRUE(s) << name;
      if (!s) continue;
      out.push_back({name, s->font, window::qt::gbk_to_qstring(s->caption)});
    } else if (r.kind == window::Kind::kPageControl) {
      const auto s = window::decode_page_control(stream->data);
      EXPECT_TRUE(s) << name;
      if (!s) continue;
      QString captions;
      for (const window::TabSettings& tab : s->tabs)
        captions += window::qt::gbk_to_qstring(tab.caption);
      out.push_back({name, s->caption_font, captions});
    }
  }
  return out;
}

// The embedded faces by family, read from the embedded bytes themselves.
std::multimap<QString, QRawFont> embedded_faces() {
  std::multimap<QString, QRawFont> out;
  for (std::string_view name : assets::faces::names()) {
    const std::span<const std::uint8_t> bytes = assets::faces::get(name);
    QRawFont raw(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<qsizetype>(bytes.size())),
                 12);
    EXPECT_TRUE(raw.isValid()) << name;
    out.emplace(raw.familyName(), raw);
  }
  return out;
}

TEST(EmbeddedFaces, EachIsRegisteredUnderAFamilyOfItsOwn) {
  const std::multimap<QString, QRawFont> faces = embedded_faces();
  ASSERT_FALSE(faces.empty());
  const QStringList installed = QFontDatabase::families();
  for (const auto& [family, raw] : faces) {
    EXPECT_TRUE(family.startsWith(QLatin1String("XHY "))) << family.toStdString();
    EXPECT_TRUE(installed.contains(family)) << family.toStdString() << " is not registered";
  }
}

TEST(EmbeddedFaces, EveryFontOfTheWindowNamesOnlyItsFirstSubset) {
  const std::multimap<QString, QRawFont> faces = embedded_faces();
  for (const Drawn& d : drawn_by_the_window()) {
    const QStringList families = window::qt::make_font(d.font).families();
    ASSERT_EQ(families.size(), 1) << d.control << ": " << families.join(u',').toStdString();
    EXPECT_TRUE(faces.count(families.first()))
        << d.control << ": " << families.first().toStdString();
  }
}

// Laid out as the window lays it out: the characters the first face lacks
// (Droid Sans Fallback has no digits, BIZ UDGothic no 吴) come from the next
// subset that fontconfig offers, never from an installed face.
TEST(EmbeddedFaces, DrawEveryCharacterTheWindowDrawsInTheFontItDrawsItWith) {
  const std::multimap<QString, QRawFont> faces = embedded_faces();
  for (const Drawn& d : drawn_by_the_window()) {
    const QFont font = window::qt::make_font(d.font);
    QTextLayout layout(d.text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty()) << d.control;
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : runs) {
      const QString family = run.rawFont().familyName();
      EXPECT_TRUE(faces.count(family)) << d.control << " draws from " << family.toStdString();
      const QList<quint32> indexes = run.glyphIndexes();
      glyphs += indexes.size();
      for (quint32 g : indexes)
        EXPECT_NE(g, 0u) << d.control << ": a character no face of " << family.toStdString()
                         << " holds";
    }
    EXPECT_EQ(glyphs, d.text.toUcs4().size()) << d.control;
  }
}

// The edit boxes' height rule asks it for 吴 where the first face lacks it.
TEST(EmbeddedFaces, AFontsLaterSubsetsAnswerForWhatItsFirstLacks) {
  auto font = [](const char* face, std::int32_t weight) {
    return window::qt::make_font(window::logfont(face, -21, weight));
  };
  struct Case {
    const char* face;
    std::int32_t weight;
    char32_t c;
    bool held;
  } const cases[] = {
      {"黑体", 700, U'吴', true},           // BIZ UDGothic lacks it, WenQuanYi Micro Hei holds it
      {"微软雅黑", 400, U'7', true},        // Droid Sans Fallback has no digits
      {"黑体", 700, U'\U0001F600', false},  // no subset holds it
      {"幼圆", 700, U'吴', false},          // no subset after Noto Sans CJK SC
      {"Arial", 400, U'A', false},          // not in the table: nothing follows it
  };
  for (const Case& c : cases)
    EXPECT_EQ(window::qt::fallback_subsets_hold(font(c.face, c.weight), c.c), c.held)
        << c.face << " U+" << std::hex << static_cast<unsigned>(c.c);
}

}  // namespace
