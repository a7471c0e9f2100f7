#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSvgRenderer>

#include <set>
#include <string>

#include "app/symbols/embedded_image.h"
#include "app/symbols/symbol_name.h"
#include "app/symbols/symbol_render.h"
#include "assets/assets.h"
#include "tests/icons/pixels.h"

namespace {

using namespace app::symbols;
using icons_test::image_of;
using icons_test::painted_pixels;
using icons_test::pixels_of;

const QColor RED(255, 59, 48);
const QColor GRAY(128, 128, 128);
const QColor WHITE(255, 255, 255);
const QColor BLUE(10, 132, 255);

QImage render(SymbolName symbol, const Tint& tint, int size = 48) {
  return image_of(symbol_pixmap(symbol, tint, size));
}

TEST(SymbolName, SystemNamesAreDistinct) {
  std::set<std::string_view> names;
  for (const auto symbol : ALL_SYMBOLS) names.insert(system_name(symbol));
  EXPECT_EQ(names.size(), SYMBOL_COUNT);
  EXPECT_EQ(system_name(SymbolName::ArrowTriangleheadTwoClockwise), "arrow.trianglehead.2.clockwise");
  EXPECT_EQ(system_name(SymbolName::XmarkCircleFill), "xmark.circle.fill");
}

// Every symbol in every kind of tint: the document stays valid (the tint rewrites it) and
// the drawing shows in the tint's colour.
TEST(SymbolRender, EverySymbolShowsInEveryTint) {
  struct Case {
    const char* label;
    Tint tint;
    QColor expected;
  };
  const Case cases[] = {
      {"monochrome", Monochrome{RED}, RED},
      {"hierarchical", Hierarchical{RED}, RED},
      {"palette of one", Palette{GRAY}, GRAY},
      {"palette of two", Palette{RED, GRAY}, RED},
  };
  for (const auto symbol : ALL_SYMBOLS) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(system_name(symbol)) + ", " + c.label);
      ASSERT_TRUE(QSvgRenderer(tinted_svg(symbol, c.tint)).isValid());
      for (const int size : {13, 15, 24}) {
        const QImage image = render(symbol, c.tint, size);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_GT(painted_pixels(image), size);
      }
      EXPECT_GT(pixels_of(render(symbol, c.tint), c.expected), 0);
    }
  }
}

// The centre of the filled circle lies on its mark.
TEST(SymbolRender, FilledMarkIsCutInMonochromeAndPaintedOtherwise) {
  const QImage mono = render(SymbolName::XmarkCircleFill, Monochrome{RED});
  EXPECT_EQ(qAlpha(mono.pixel(24, 24)), 0);
  EXPECT_EQ(QColor::fromRgba(mono.pixel(24, 8)), RED);

  const QImage hierarchical = render(SymbolName::XmarkCircleFill, Hierarchical{RED});
  EXPECT_EQ(QColor::fromRgba(hierarchical.pixel(24, 24)), RED);
  const int secondary_alpha = qAlpha(hierarchical.pixel(24, 8));
  EXPECT_GT(secondary_alpha, 100);
  EXPECT_LT(secondary_alpha, 160);

  const QImage palette = render(SymbolName::ExclamationmarkCircleFill, Palette{WHITE, RED});
  EXPECT_EQ(QColor::fromRgba(palette.pixel(24, 20)), WHITE);
  EXPECT_EQ(QColor::fromRgba(palette.pixel(10, 24)), RED);
}

TEST(SymbolRender, PaletteColoursTheLayersInOrder) {
  // The badge is the primary layer, the bell the secondary one.
  const QImage badge = render(SymbolName::BellBadge, Palette{RED, GRAY});
  EXPECT_EQ(QColor::fromRgba(badge.pixel(37, 11)), RED);
  EXPECT_GT(pixels_of(badge, GRAY), 20);

  // Grey is also the colour that marks the secondary layer in the drawings.
  const QImage grey_first = render(SymbolName::BellBadge, Palette{GRAY, RED});
  EXPECT_EQ(QColor::fromRgba(grey_first.pixel(37, 11)), GRAY);
  EXPECT_GT(pixels_of(grey_first, RED), 20);
  const QImage grey_hierarchical = render(SymbolName::XmarkCircleFill, Hierarchical{GRAY});
  EXPECT_EQ(QColor::fromRgba(grey_hierarchical.pixel(24, 24)), GRAY);
  EXPECT_LT(qAlpha(grey_hierarchical.pixel(24, 8)), 160);

  const QImage info = render(SymbolName::InfoCircleFill, Palette{WHITE, BLUE});
  EXPECT_GT(pixels_of(info, WHITE), 20);
  EXPECT_GT(pixels_of(info, BLUE), 200);
  EXPECT_EQ(pixels_of(info, RED), 0);
}

TEST(SymbolRender, IconDrawsAtTheRequestedSizeAndRatio) {
  const QIcon icon = symbol_icon(SymbolName::Trash, Monochrome{GRAY});
  // Menus and buttons leave out icons that call themselves null.
  EXPECT_FALSE(icon.isNull());
  const QPixmap pixmap = icon.pixmap(QSize(15, 15), 2.0);
  EXPECT_EQ(pixmap.size(), QSize(30, 30));
  EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
  EXPECT_GT(pixels_of(image_of(pixmap), GRAY), 0);

  const QImage disabled = image_of(icon.pixmap(QSize(24, 24), QIcon::Disabled));
  EXPECT_GT(painted_pixels(disabled), 0);
  EXPECT_EQ(pixels_of(disabled, GRAY), 0);
}

TEST(EmbeddedImage, SvgAndPngBecomeIcons) {
  EXPECT_FALSE(image_icon(assets::POD).isNull());
  const QImage pod = image_of(image_icon(assets::POD).pixmap(QSize(15, 15)));
  EXPECT_EQ(pod.size(), QSize(15, 15));
  EXPECT_GT(painted_pixels(pod), 15);

  const QImage logo = image_of(image_icon(assets::APP_LOGO).pixmap(QSize(64, 64)));
  EXPECT_EQ(logo.size(), QSize(64, 64));
  EXPECT_GT(painted_pixels(logo), 64 * 32);
}

// The windows' icon keeps the logo only at the sizes a window manager shows, not at its full size.
TEST(EmbeddedImage, WindowIconIsTheLogoAtWindowSizes) {
  const QIcon icon = window_icon(assets::APP_LOGO);
  ASSERT_FALSE(icon.availableSizes().isEmpty());
  for (const QSize size : icon.availableSizes()) {
    SCOPED_TRACE(size.width());
    EXPECT_LE(size.width(), 256);
    EXPECT_EQ(size.width(), size.height());
  }
  const QImage logo = image_of(icon.pixmap(QSize(64, 64)));
  EXPECT_EQ(logo.size(), QSize(64, 64));
  EXPECT_GT(painted_pixels(logo), 64 * 32);
}

}  // namespace
