// The built-in pictures at the screen's pixel ratio (QT_SCALE_FACTOR; the
// suite runs once at 1 and once at 2): every device pixel of a picture box,
// of the 计算 face and of the window icon is the render for that ratio, the
// 1x render's own pixels at 1 and the 2x render's at 2. The expected pixels
// come from Qt's own image readers, not from the window's decoders.
#include <QIcon>
#include <QPixmap>

#include <optional>
#include <ostream>

#include "assets/assets.h"
#include "window_fixture.h"

namespace prop = window::prop;

namespace {

// The ratio the run was started for.
int wanted_ratio() {
  bool ok = false;
  const int r = qEnvironmentVariableIntValue("QT_SCALE_FACTOR", &ok);
  return ok ? r : 1;
}

QImage read_asset(const std::string& name) {
  const std::span<const std::uint8_t> b = assets::get(name);
  return QImage::fromData(b.data(), static_cast<int>(b.size()));
}

// NAME.EXT at ratio 1, NAME@2x.EXT at 2.
std::string asset_at(const std::string& name, int ratio) {
  if (ratio == 1) return name;
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + "@" + std::to_string(ratio) + "x" + name.substr(dot);
}

// Each channel (a * p + (255 - a) * b + 127) / 255: alpha over an opaque
// background, rounded to the nearest value.
QImage over_background(const QImage& picture, QColor bg) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  QImage out(argb.size(), QImage::Format_RGB32);
  const auto mix = [](int a, int p, int b) { return (a * p + (255 - a) * b + 127) / 255; };
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb p = argb.pixel(x, y);
      const int a = qAlpha(p);
      out.setPixel(x, y,
                   qRgb(mix(a, qRed(p), bg.red()), mix(a, qGreen(p), bg.green()),
                        mix(a, qBlue(p), bg.blue())));
    }
  return out;
}

// The widget alone, its children left out, at its own pixel ratio.
QImage render_alone(QWidget* w) {
  const qreal ratio = w->devicePixelRatioF();
  QPixmap pm(w->size() * ratio);
  pm.setDevicePixelRatio(ratio);
  pm.fill(Qt::magenta);
  w->render(&pm, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return pm.toImage().convertToFormat(QImage::Format_RGB32);
}

// The first pixel of `area` (device pixels) where the two differ, if any.
std::optional<QPoint> first_difference(const QImage& got, const QImage& want, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (got.pixel(x, y) != want.pixel(x, y)) return QPoint(x, y);
  return std::nullopt;
}

std::string describe(const QImage& got, const QImage& want, QPoint p) {
  return "first difference at device pixel (" + std::to_string(p.x()) + ", " +
         std::to_string(p.y()) + "): got " + QColor(got.pixel(p)).name().toStdString() +
         ", wanted " + QColor(want.pixel(p)).name().toStdString();
}

class PixelRatio : public MainWindowTest {};

TEST_F(PixelRatio, TheWindowIsAtTheRatioOfTheRun) {
  ASSERT_EQ(top_->devicePixelRatioF(), wanted_ratio())
      << "QT_SCALE_FACTOR did not reach the window: every other case would test the wrong ratio";
}

// ------------------------------------------------------------ picture boxes

// Every built-in picture is larger than or as large as its box (display mode
// 0), so the box shows its top left part and nothing of the background but
// through the hand's alpha.
struct BoxCase {
  const char* rule;
  const char* box;
  const char* picture;
  QColor blended_over;  // invalid: an opaque picture
};

void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << c.box;
}

const BoxCase kBoxes[] = {
    {"TipStrip", "图片框7", "tip_strip.png", {}},
    {"RiskStrip", "图片框6", "risk_strip.png", {}},
    {"LeftHandOverBlack", "图片框4", "hand.png", Qt::black},
    {"RightHandOverBlack", "图片框5", "hand.png", Qt::black},
    {"FundFlowPanel", "图片框3", "fund_flow_panel.jpg", {}},
    {"SupportPage", "图片框2", "support_page.jpg", {}},
};

QImage box_picture_at(const BoxCase& c, int ratio) {
  const QImage picture = read_asset(asset_at(c.picture, ratio));
  return c.blended_over.isValid() ? over_background(picture, c.blended_over)
                                  : picture.convertToFormat(QImage::Format_RGB32);
}

class BoxAtRatio : public MainWindowTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxAtRatio, EveryDevicePixelIsTheRenderForTheRatio) {
  const BoxCase& c = GetParam();
  const int ratio = wanted_ratio();
  const QImage want = box_picture_at(c, ratio);
  ASSERT_FALSE(want.isNull()) << asset_at(c.picture, ratio) << " is not embedded";
  const QImage got = render_alone(widget(c.box));
  ASSERT_TRUE(got.size() == widget(c.box)->size() * ratio);
  ASSERT_TRUE(QRect(QPoint(), want.size()).contains(got.rect()));
  if (auto p = first_difference(got, want, got.rect())) FAIL() << describe(got, want, *p);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, BoxAtRatio, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<BoxCase>& i) {
                           return std::string(i.param.rule);
                         });

// What becomes of the 2x render of 图片框4 after a change: turning the
// animation off and on keeps it; a picture set at run time, even the same
// picture, is drawn as it came, each of its pixels a ratio x ratio block.
struct ChangeCase {
  const char* rule;
  bool set_picture;  // else the animation is turned off and on again
  bool keeps_the_2x;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.rule;
}

class AfterAChange : public MainWindowTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(AfterAChange, TheBoxDrawsTheRightRender) {
  const ChangeCase& c = GetParam();
  const BoxCase hand = kBoxes[2];
  if (c.set_picture) {
    const std::span<const std::uint8_t> b = assets::get(hand.picture);
    window::set_property(w_, hand.box, prop::kPicture, window::Bytes(b.begin(), b.end()));
  } else {
    window::set_property(w_, hand.box, prop::kAnimate, false);
    window::set_property(w_, hand.box, prop::kAnimate, true);
  }
  const int ratio = wanted_ratio();
  QImage want = box_picture_at(hand, c.keeps_the_2x ? ratio : 1);
  if (!c.keeps_the_2x) want = want.scaled(want.size() * ratio);  // nearest: blocks
  const QImage got = render_alone(widget(hand.box));
  if (auto p = first_difference(got, want, got.rect())) FAIL() << describe(got, want, *p);
}

INSTANTIATE_TEST_SUITE_P(HandBox, AfterAChange,
                         ::testing::Values(ChangeCase{"AnimationToggled", false, true},
                                           ChangeCase{"PictureSetAtRunTime", true, false}),
                         [](const ::testing::TestParamInfo<ChangeCase>& i) {
                           return std::string(i.param.rule);
                         });

// ------------------------------------------------------------ the 计算 face

TEST_F(PixelRatio, ButtonFaceInsideTheBevelIsTheLogoForTheRatio) {
  const int ratio = wanted_ratio();
  QWidget* button = widget("按钮1");
  const QImage want = read_asset(asset_at("logo.jpg", ratio)).convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(want.size() == button->size() * ratio) << "the face fills the 80 x 80 button";
  const QImage got = render_alone(button);
  // The bevel keeps the outer 2 logical pixels; the face, centred, shows inside.
  const QRect inside(2 * ratio, 2 * ratio, (80 - 4) * ratio, (80 - 4) * ratio);
  if (auto p = first_difference(got, want, inside)) FAIL() << describe(got, want, *p);
}

// ------------------------------------------------------------ the window icon

TEST_F(PixelRatio, WindowIconHoldsTheIconAtBothSizes) {
  const QIcon icon = top_->windowIcon();
  const QList<QSize> sizes = icon.availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  EXPECT_TRUE(sizes.contains(QSize(64, 64)));
  for (int ratio : {1, 2}) {
    const QImage want =
        read_asset(asset_at("window_icon.ico", ratio)).convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(want.size() == QSize(32, 32) * ratio);
    const QImage got =
        icon.pixmap(QSize(32, 32), ratio).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(got.size() == want.size())
        << "at ratio " << ratio << " the icon gives " << got.width() << "x" << got.height();
    if (auto p = first_difference(got, want, got.rect()))
      ADD_FAILURE() << "at ratio " << ratio << ": " << describe(got, want, *p);
  }
}

}  // namespace
