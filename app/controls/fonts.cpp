#include "app/controls/fonts.h"

#include <array>
#include <span>

#include <QByteArray>
#include <QFontDatabase>
#include <QStringList>

#include "assets/assets.h"

namespace controls::fonts {

namespace {

QFont with_pixel_size(QFont font, double pixel_size) {
  font.setPixelSize(static_cast<int>(pixel_size + 0.5));
  return font;
}

// Adds the program's copy of Inter to the application's fonts; its family, or an empty text when
// the font database refused it.
QString load_inter() {
  const std::array files{assets::fonts::INTER_LIGHT, assets::fonts::INTER_REGULAR, assets::fonts::INTER_SEMIBOLD,
                         assets::fonts::INTER_BOLD};
  QString family;
  for (const std::span<const std::uint8_t> file : files) {
    // The data is constant for the program's life, so Qt may keep pointing into it.
    const auto data = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    const QStringList families = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFontFromData(data));
    if (!families.isEmpty()) family = families.front();
  }
  return family;
}

}  // namespace

QString ui_family() {
  static const QString family = [] {
    if (QString loaded = load_inter(); !loaded.isEmpty()) return loaded;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  }();
  return family;
}

QFont ui_font(double pixel_size, QFont::Weight weight) {
  QFont font(ui_family());
  // Characters that Inter lacks (Hebrew, CJK) are drawn by a fallback font of the weight asked
  // for, and a font's light face often leaves whole scripts out (DejaVu Sans ExtraLight has no
  // Hebrew) where its regular face holds them: light text names Inter's light face by its style
  // and asks its fallbacks for the regular weight.
  if (weight < QFont::Normal) {
    font.setStyleName(QStringLiteral("Light"));
    font.setWeight(QFont::Normal);
  } else {
    font.setWeight(weight);
  }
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
