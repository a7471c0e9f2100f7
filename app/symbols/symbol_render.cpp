/*
 * Turns a symbol's embedded drawing into a tinted SVG document and renders it. tinted_svg copies
 * the drawing's bytes. layers_of then picks a paint for each of the two layers from the tint, and
 * paint_layers rewrites each fill and stroke attribute that carries a layer's marking colour into
 * that paint. engine_for wraps the result in an SvgIconEngine and stops the program when it is
 * invalid. symbol_icon hands that engine to a QIcon, while symbol_pixmap draws it once and
 * discards it.
 */
#include "app/symbols/symbol_render.h"

#include <QPixmap>
#include <QSize>

#include <memory>
#include <string>

#include "app/symbols/svg_icon_engine.h"
#include "log/fatal.h"

namespace app::symbols {
namespace {

// The colours that mark the two layers in every drawing of assets/symbols/.
constexpr const char* PRIMARY = "#000000";
constexpr const char* SECONDARY = "#808080";

// Only the Hierarchical tint uses this: its secondary layer is drawn at half the opacity of its
// colour.
constexpr qreal HIERARCHICAL_SECONDARY_OPACITY = 0.5;

// The colour, extra opacity and cut flag that replace one layer's marking colour.
struct LayerPaint {
  QColor color;
  qreal opacity = 1.0;
  bool cut = false;  // drawn as a hole in what lies beneath
};

// The colour is written as "#rrggbb", which drops its alpha. So alpha and the extra opacity are
// combined into a "-opacity" attribute that is written only when the product is below 1. For
// example, an opaque colour with opacity 0.5 gives fill="#rrggbb" fill-opacity="0.5".
QByteArray paint_attributes(const char* property, const LayerPaint& paint) {
  QByteArray out = QByteArray(property) + "=\"" + paint.color.name(QColor::HexRgb).toLatin1() + '"';
  const qreal opacity = paint.color.alphaF() * paint.opacity;
  if (opacity < 1.0) out += ' ' + QByteArray(property) + "-opacity=\"" + QByteArray::number(opacity, 'g', 3) + '"';
  if (paint.cut) out += " comp-op=\"dst-out\"";
  return out;
}

// Both layers are first renamed to marks that no colour text contains, so that a layer
// painted in the other layer's marking colour (grey #808080) is not painted again.
void paint_layers(QByteArray& svg, const LayerPaint& primary, const LayerPaint& secondary) {
  // First pass: only exact, quoted attribute values are matched, so a colour written any other way
  // is left untouched.
  for (const char* property : {"fill", "stroke"}) {
    const QByteArray prefix = QByteArray(property) + "=\"";
    svg.replace(prefix + PRIMARY + '"', prefix + "@primary\"");
    svg.replace(prefix + SECONDARY + '"', prefix + "@secondary\"");
  }
  // Second pass: each placeholder becomes the full attribute text, including any opacity and
  // comp-op attributes.
  for (const char* property : {"fill", "stroke"}) {
    const QByteArray prefix = QByteArray(property) + "=\"";
    svg.replace(prefix + "@primary\"", paint_attributes(property, primary));
    svg.replace(prefix + "@secondary\"", paint_attributes(property, secondary));
  }
}

struct Layers {
  LayerPaint primary;
  LayerPaint secondary;
};

// Monochrome may cut the primary layer, depending on the symbol. A Palette without a secondary
// colour paints both layers with its primary colour. Any tint that is neither Monochrome nor
// Hierarchical must be a Palette.
Layers layers_of(SymbolName symbol, const Tint& tint) {
  if (const auto* mono = std::get_if<Monochrome>(&tint)) {
    return {{mono->color, 1.0, cuts_primary_in_monochrome(symbol)}, {mono->color}};
  }
  if (const auto* hierarchical = std::get_if<Hierarchical>(&tint)) {
    return {{hierarchical->color}, {hierarchical->color, HIERARCHICAL_SECONDARY_OPACITY}};
  }
  const auto& palette = std::get<Palette>(tint);
  return {{palette.primary}, {palette.secondary.value_or(palette.primary)}};
}

// Validity is checked after tinting, so a drawing that the rewrite made unreadable also ends the
// program.
std::unique_ptr<SvgIconEngine> engine_for(SymbolName symbol, const Tint& tint) {
  auto engine = std::make_unique<SvgIconEngine>(tinted_svg(symbol, tint));
  if (!engine->is_valid()) fatal("cannot render the symbol " + std::string(system_name(symbol)));
  return engine;
}

}  // namespace

QByteArray tinted_svg(SymbolName symbol, const Tint& tint) {
  const auto bytes = drawing(symbol);
  // The asset bytes are constant, so they are copied into a QByteArray that paint_layers can
  // rewrite in place.
  QByteArray svg(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  const Layers layers = layers_of(symbol, tint);
  paint_layers(svg, layers.primary, layers.secondary);
  return svg;
}

// release hands ownership of the engine to the QIcon, which renders it anew at each size it is
// asked for.
QIcon symbol_icon(SymbolName symbol, const Tint& tint) { return QIcon(engine_for(symbol, tint).release()); }

QPixmap symbol_pixmap(SymbolName symbol, const Tint& tint, int size, qreal device_pixel_ratio) {
  // The engine is destroyed as soon as the pixmap is made.
  return engine_for(symbol, tint)->pixmap_at(QSizeF(size, size), device_pixel_ratio);
}

}  // namespace app::symbols
