#pragma once

// Symbol images and the symbol view. An image is an icon that draws itself sharply at any
// size and device pixel ratio; the sizes below are the ones the interface shows them at.

#include <optional>
#include <variant>
#include <vector>

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include "app/symbols/symbol_name.h"

class QWidget;

namespace controls::symbols {

using app::symbols::SymbolName;
class SymbolView;

// The point size of a symbol drawn without a size of its own (the size of body text).
inline constexpr double DEFAULT_POINT_SIZE = 13.0;
// Menu images are 15 by 15; toolbar symbols are drawn at 13 points.
inline constexpr int MENU_IMAGE_SIZE = 15;
inline constexpr double TOOLBAR_POINT_SIZE = 13.0;

// The side of the square a symbol of `point_size` is drawn in. Our drawings leave a margin of
// a twelfth on each side, so the mark itself is as tall as text of that size.
int symbol_pixels(double point_size);

// The symbol in one colour (white, the text colour, when none is given), or its hierarchical
// rendering in `color`: the main shape in the colour, the secondary parts in it half
// transparent.
QIcon symbol_image(SymbolName name, std::optional<QColor> color = std::nullopt);

// The symbol with its layers in the palette's colours, in order; one colour paints both.
QIcon symbol_image_with_palette(SymbolName name, const std::vector<QColor>& colors);

// The symbol in one colour, its filled marks cut out of their shapes; `tint` is the colour it
// is drawn in (the view's tint).
QIcon symbol_image_with_monochrome(SymbolName name, QColor tint = QColor(255, 255, 255));

// The icon drawn into a square of `pixels` device-independent pixels.
QPixmap symbol_pixmap(const QIcon& image, int pixels, qreal device_pixel_ratio);

// The description of a symbol view: what it shows, at which size, its tooltip and whether it
// pulses or shakes. A counted animation ends with the symbol shown as it was.
struct Symbol {
  struct PointSize {
    double size = DEFAULT_POINT_SIZE;
    double weight = 0.0;
  };
  // Opacity from `from` to `to` and back, 0.6 s each way, `repeat_count` times; an infinite
  // or huge count pulses for as long as the view exists.
  struct Pulse {
    float repeat_count = 1.0f;
    double from = 1.0;
    double to = 0.0;
  };
  // One point right, left, right and back within 0.6 s, `repeat_count` times.
  struct Shake {
    float repeat_count = 1.0f;
  };
  using Config = std::variant<std::monostate, PointSize>;
  using Animation = std::variant<std::monostate, Pulse, Shake>;

  Config config;
  SymbolName name = SymbolName::CircleFill;
  QString tooltip;
  Animation animation;
  QColor color = QColor(255, 255, 255);

  // A new view showing the symbol (hierarchical rendering in `color`), its animation running.
  SymbolView* build(QWidget* parent = nullptr) const;
};

}  // namespace controls::symbols
