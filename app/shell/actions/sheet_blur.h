#pragma once

// What a window shows behind an open sheet: a blurred still of its content, taken when the sheet
// opens and laid over the window until the sheet ends. A still, not a live effect on the window's
// widgets, so tables that keep changing underneath cost no blur per repaint.

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace elements::modal_window {

class SheetBlur final : public QWidget {
  Q_OBJECT

 public:
  // The blur radius of sheets.
  static constexpr double RADIUS = 10.0;

  // Takes the still of `window` now and covers it; `fill` shows where the blur thins at the edges.
  SheetBlur(QWidget* window, const QColor& fill);

  const QImage& still() const { return blurred_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QImage blurred_;
  QColor fill_;
};

// The image blurred with a Gaussian of `radius` device-independent pixels.
QImage blurred(const QImage& image, double radius);

}  // namespace elements::modal_window
