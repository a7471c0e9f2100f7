/*
 * Turns symbol names and colours into icons through the symbol renderer, sizes them, and builds a
 * SymbolView from a Symbol description. build picks the point size and converts it to a pixel
 * square. It then renders the hierarchical image and starts whichever animation the description
 * holds.
 */
#include "app/controls/symbols.h"

#include <cmath>

#include "app/controls/symbol_view.h"
#include "app/symbols/symbol_render.h"

namespace controls::symbols {

namespace render = app::symbols;

namespace {

const QColor WHITE(255, 255, 255);

}  // namespace

// Rounded to the nearest pixel: 13 points give 15.6, so 16 pixels, and 20 points give 24.
int symbol_pixels(double point_size) { return static_cast<int>(std::lround(point_size * 24.0 / 20.0)); }

QIcon symbol_image(SymbolName name, std::optional<QColor> color) {
  if (!color) return render::symbol_icon(name, render::Monochrome{WHITE});
  return render::symbol_icon(name, render::Hierarchical{*color});
}

QIcon symbol_image_with_palette(SymbolName name, const std::vector<QColor>& colors) {
  // No colours falls back to the white one-colour image. One colour sets only the primary layer,
  // and colours past the second are ignored.
  if (colors.empty()) return symbol_image(name);
  render::Palette palette{colors.front()};
  if (colors.size() > 1) palette.secondary = colors[1];
  return render::symbol_icon(name, palette);
}

QIcon symbol_image_with_monochrome(SymbolName name, QColor tint) {
  return render::symbol_icon(name, render::Monochrome{tint});
}

QPixmap symbol_pixmap(const QIcon& image, int pixels, qreal device_pixel_ratio) {
  QPixmap pixmap = image.pixmap(QSize(pixels, pixels), device_pixel_ratio);
  // The ratio tag makes painting draw it at `pixels` logical pixels rather than pixels × ratio.
  pixmap.setDevicePixelRatio(device_pixel_ratio);
  return pixmap;
}

SymbolView* Symbol::build(QWidget* parent) const {
  // Without PointSize the symbol is drawn at DEFAULT_POINT_SIZE, a 16-pixel square.
  const double point_size = std::holds_alternative<PointSize>(config) ? std::get<PointSize>(config).size
                                                                       : DEFAULT_POINT_SIZE;
  auto* view = new SymbolView(symbol_image(name, color), symbol_pixels(point_size), parent);
  if (!tooltip.isEmpty()) view->setToolTip(tooltip);
  // At most one of these matches, since the variant holds one alternative.
  if (const auto* pulse = std::get_if<Pulse>(&animation)) view->pulse(*pulse);
  if (const auto* shake = std::get_if<Shake>(&animation)) view->shake(*shake);
  return view;
}

}  // namespace controls::symbols
