// Renders every embedded image and every symbol into one PNG in the build folder, so that a
// person can look at the whole set at once; the test checks that every cell got drawn.
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <string>

#include "app/symbols/embedded_image.h"
#include "app/symbols/symbol_name.h"
#include "app/symbols/symbol_render.h"
#include "assets/assets.h"
#include "tests/icons/image_table.h"
#include "tests/icons/pixels.h"

namespace {

using namespace app::symbols;

const QColor DARK(30, 31, 34);
const QColor LIGHT(246, 246, 246);
const QColor LABEL(170, 170, 170);

constexpr int ICON_COLUMNS = 6;
constexpr int ICON_CELL_W = 230;
constexpr int ICON_CELL_H = 80;
constexpr int SYMBOL_COLUMNS = 2;
constexpr int SYMBOL_CELL_W = ICON_COLUMNS * ICON_CELL_W / SYMBOL_COLUMNS;
constexpr int SYMBOL_CELL_H = 70;
constexpr int LOGO_ROW_H = 150;

// Draws the pixmap at (x, y) and reports whether it held any painted pixel.
bool place(QPainter& painter, int x, int y, const QPixmap& pixmap) {
  painter.drawPixmap(x, y, pixmap);
  return icons_test::painted_pixels(icons_test::image_of(pixmap)) > 0;
}

TEST(ContactSheet, DrawsEveryImageAndSymbol) {
  const int icon_rows = (static_cast<int>(icons_test::ICON_FILES.size()) + ICON_COLUMNS - 1) / ICON_COLUMNS;
  const int symbol_rows = (static_cast<int>(SYMBOL_COUNT) + SYMBOL_COLUMNS - 1) / SYMBOL_COLUMNS;
  QImage sheet(ICON_COLUMNS * ICON_CELL_W, LOGO_ROW_H + icon_rows * ICON_CELL_H + symbol_rows * SYMBOL_CELL_H,
               QImage::Format_ARGB32);
  sheet.fill(DARK);
  QPainter painter(&sheet);
  QFont font = painter.font();
  font.setPixelSize(10);
  painter.setFont(font);
  painter.setPen(LABEL);

  // The logo, and the two context drawings large.
  EXPECT_TRUE(place(painter, 10, 10, image_icon(assets::APP_LOGO).pixmap(128, 128)));
  EXPECT_TRUE(place(painter, 160, 42, image_icon(assets::CONTEXT).pixmap(64, 64)));
  EXPECT_TRUE(place(painter, 240, 42, image_icon(assets::CONTEXT_BLUE).pixmap(64, 64)));
  EXPECT_TRUE(place(painter, 320, 57, image_icon(assets::CONTEXT).pixmap(30, 30)));

  // Every image at 15, 24 and 48 pixels, on the dark theme and on a light ground.
  for (std::size_t i = 0; i < icons_test::ICON_FILES.size(); ++i) {
    const auto& [file, bytes] = icons_test::ICON_FILES[i];
    SCOPED_TRACE(std::string(file));
    const int x = static_cast<int>(i % ICON_COLUMNS) * ICON_CELL_W;
    const int y = LOGO_ROW_H + static_cast<int>(i / ICON_COLUMNS) * ICON_CELL_H;
    painter.fillRect(x + 120, y + 4, 104, 56, LIGHT);
    const QIcon icon = image_icon(*bytes);
    for (const int base : {6, 124}) {
      EXPECT_TRUE(place(painter, x + base, y + 20, icon.pixmap(15, 15)));
      EXPECT_TRUE(place(painter, x + base + 22, y + 16, icon.pixmap(24, 24)));
      EXPECT_TRUE(place(painter, x + base + 52, y + 8, icon.pixmap(48, 48)));
    }
    painter.drawText(x + 6, y + 74, QString::fromUtf8(file.substr(6)));
  }

  // Every symbol: monochrome, hierarchical, palette [red, gray] and [white, red] at 13 and
  // 15 pixels, then the first three at 24 and 48.
  const Tint tints[] = {Monochrome{QColor(128, 128, 128)}, Hierarchical{QColor(52, 199, 89)},
                        Palette{QColor(255, 59, 48), QColor(128, 128, 128)}, Palette{Qt::white, QColor(255, 59, 48)}};
  for (std::size_t i = 0; i < SYMBOL_COUNT; ++i) {
    const SymbolName symbol = ALL_SYMBOLS[i];
    SCOPED_TRACE(std::string(system_name(symbol)));
    const int x = static_cast<int>(i % SYMBOL_COLUMNS) * SYMBOL_CELL_W;
    const int y = LOGO_ROW_H + icon_rows * ICON_CELL_H + static_cast<int>(i / SYMBOL_COLUMNS) * SYMBOL_CELL_H;
    int column = x + 6;
    for (const Tint& tint : tints) {
      EXPECT_TRUE(place(painter, column, y + 8, symbol_pixmap(symbol, tint, 13)));
      EXPECT_TRUE(place(painter, column, y + 28, symbol_pixmap(symbol, tint, 15)));
      column += 22;
    }
    for (int t = 0; t < 3; ++t) {
      EXPECT_TRUE(place(painter, column + 6, y + 8, symbol_pixmap(symbol, tints[t], 24)));
      EXPECT_TRUE(place(painter, column + 36, y + 4, symbol_pixmap(symbol, tints[t], 48)));
      column += 92;
    }
    painter.drawText(x + 6, y + 62, QString::fromUtf8(system_name(symbol).data(),
                                                      static_cast<qsizetype>(system_name(symbol).size())));
  }
  painter.end();
  EXPECT_TRUE(sheet.save(QStringLiteral(TIRZO_CONTACT_SHEET)));
}

}  // namespace
