#pragma once

// Stack utilities of the detail page: a stack that paints a rounded, filled panel behind its
// views, and the pinning of every view of a stack to the stack's edges.

#include <optional>

#include <QBoxLayout>
#include <QColor>
#include <QMargins>
#include <QWidget>

namespace elements::common::stack_color {

class StackColor final : public QWidget {
 public:
  // Direction, spacing and margins of the stack are the caller's.
  explicit StackColor(QColor color, QBoxLayout::Direction direction = QBoxLayout::TopToBottom,
                      QWidget* parent = nullptr);

  QBoxLayout& stack() { return *layout_; }
  const QColor& color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
  QBoxLayout* layout_;
};

// Fills and strokes the widget's whole rectangle, rounded, in `color`; for paint events.
void paint_panel(QWidget& widget, const QColor& color);

// Every view of the stack spans its full width, inset by `insets.left()` and `insets.right()`;
// a top (bottom) inset above 0 keeps the first (last) view that far from the stack's top
// (bottom). No insets act as four zeros. Calling it again sets the same state again.
void align_all(QBoxLayout& stack, std::optional<QMargins> insets = std::nullopt);

}  // namespace elements::common::stack_color
