#include "app/controls/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace controls::fonts {

namespace {

QFont with_pixel_size(QFont font, double pixel_size) {
  font.setPixelSize(static_cast<int>(pixel_size + 0.5));
  return font;
}

}  // namespace

QString ui_family() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    if (families.contains(QStringLiteral("Inter"))) return QStringLiteral("Inter");
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  }();
  return family;
}

QFont ui_font(double pixel_size, QFont::Weight weight) {
  QFont font(ui_family());
  font.setWeight(weight);
  font.setStyleHint(QFont::SansSerif);
  return with_pixel_size(font, pixel_size);
}

QFont mono_font(double pixel_size) {
  static const QString family = [] {
    if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono"))) return QStringLiteral("DejaVu Sans Mono");
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }();
  QFont font(family);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return with_pixel_size(font, pixel_size);
}

}  // namespace controls::fonts
