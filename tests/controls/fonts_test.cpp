#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "app/controls/fonts.h"

namespace {

using controls::fonts::mono_font;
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
  struct Face {
    QFont::Weight weight;
    const char* style;
  };
  for (const Face face : {Face{QFont::Light, "Light"}, Face{QFont::Normal, "Regular"},
                          Face{QFont::DemiBold, "Semi Bold"}, Face{QFont::Bold, "Bold"}}) {
    const QFont font = ui_font(13, face.weight);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_EQ(raw.familyName(), QStringLiteral("Tirzo Inter"));
    EXPECT_EQ(raw.styleName(), QString::fromLatin1(face.style));
    for (const QString& text : texts) {
      SCOPED_TRACE(text.toStdString() + " in " + face.style);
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

// Every font the interface draws with shows the characters of other scripts with their own
// glyphs, taken from an installed font that has them where Inter or DejaVu Sans Mono has none:
// never the empty box of a missing glyph (glyph 0 of a font), at any of the weights used.
TEST(Fonts, EveryFontDrawsHebrewArabicAndCjk) {
  struct Role {
    const char* name;
    QFont font;
  };
  const Role roles[] = {
      {"annotation key", ui_font(11, QFont::Light)},
      {"annotation value", ui_font(13, QFont::Light)},
      {"counter", ui_font(15, QFont::Light)},
      {"text", ui_font(13)},
      {"emphasis", ui_font(14, QFont::DemiBold)},
      {"title", ui_font(15, QFont::Bold)},
      {"code", mono_font(13)},
  };
  const QString texts[] = {
      QStringLiteral("שלום עולם"), QStringLiteral("مرحبا بالعالم"), QStringLiteral("你好世界"),
      QStringLiteral("こんにちは カタカナ"), QStringLiteral("안녕하세요"),
  };
  for (const Role& role : roles) {
    for (const QString& text : texts) {
      SCOPED_TRACE(std::string(role.name) + ": " + text.toStdString());
      QTextLayout layout(text, role.font);
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      qsizetype drawn = 0;
      for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
          EXPECT_NE(glyph, 0u) << "a box in " << run.rawFont().familyName().toStdString() << " "
                               << run.rawFont().styleName().toStdString();
        }
        drawn += run.glyphIndexes().size();
      }
      EXPECT_GT(drawn, 0);
    }
  }
}

}  // namespace
