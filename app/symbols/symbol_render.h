#pragma once

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <optional>
#include <variant>

#include "app/symbols/symbol_name.h"

namespace app::symbols {

// How a symbol's two layers are coloured.

// Both layers in one colour. The filled shapes whose mark is cut out
// (cuts_primary_in_monochrome) show the mark as a hole.
struct Monochrome {
  QColor color;
};

// The primary layer in the colour, the secondary layer in the same colour half transparent.
struct Hierarchical {
  QColor color;
};

// The primary layer in the first colour, the secondary layer in the second; a palette of
// one colour paints both layers with it.
struct Palette {
  QColor primary;
  std::optional<QColor> secondary = std::nullopt;
};

using Tint = std::variant<Monochrome, Hierarchical, Palette>;

// The symbol's drawing with the tint applied: an SVG document.
QByteArray tinted_svg(SymbolName symbol, const Tint& tint);

// The symbol as an icon that draws itself sharply at any size and device pixel ratio. Stops
// the program if the drawing cannot be rendered (our own drawings always can).
QIcon symbol_icon(SymbolName symbol, const Tint& tint);

// The symbol drawn into a square of `size` device-independent pixels.
QPixmap symbol_pixmap(SymbolName symbol, const Tint& tint, int size, qreal device_pixel_ratio = 1.0);

}  // namespace app::symbols
