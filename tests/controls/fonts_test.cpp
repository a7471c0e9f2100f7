#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "app/controls/fonts.h"

namespace {

using controls::fonts::ui_font;

// The glyphs shaping draws for the text, in order.
QList<quint32> shaped_glyphs(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QList<quint32> glyphs;
  for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes();
  return glyphs;
}

// Names, YAML and log lines are drawn with their own characters: Inter's contextual alternates
// would draw the x between digits as a multiplication sign, or raise a hyphen between capitals.
TEST(Fonts, TextIsDrawnWithTheGlyphsOfItsOwnCharacters) {
  const QString texts[] = {
      QStringLiteral("import-catalog-9x6kf"), QStringLiteral("1920x1080"), QStringLiteral("A-B"),
      QStringLiteral("-> =>"),
  };
  for (const QFont::Weight weight : {QFont::Light, QFont::Normal, QFont::DemiBold, QFont::Bold}) {
    const QFont font = ui_font(13, weight);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_EQ(raw.familyName(), QStringLiteral("Tirzo Inter"));
    EXPECT_EQ(raw.weight(), weight);
    for (const QString& text : texts) {
      SCOPED_TRACE(text.toStdString() + " at weight " + std::to_string(weight));
      EXPECT_EQ(shaped_glyphs(text, font), raw.glyphIndexesForString(text));
    }
  }
}

// The copy keeps the rest of Inter: pairs stay kerned.
TEST(Fonts, KerningStays) {
  const QFontMetricsF metrics(ui_font(13));
  EXPECT_LT(metrics.horizontalAdvance(QStringLiteral("AV")),
            metrics.horizontalAdvance(QLatin1Char('A')) + metrics.horizontalAdvance(QLatin1Char('V')) - 0.5);
}

}  // namespace
