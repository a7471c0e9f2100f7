#include "app/elements/metrics/progress.h"

#include <algorithm>
#include <utility>

#include <QPainter>

namespace elements::metrics {

namespace {
constexpr int WIDTH = 300;
constexpr int HEIGHT = 12;
constexpr qreal BAR = 6.0;
}  // namespace

Progress::Progress(controls::style::Style style, QWidget* parent) : QWidget(parent), style_(std::move(style)) {
  setFixedSize(WIDTH, HEIGHT);
}

void Progress::set_range_and_value(double maximum, double value) {
  if (maximum == maximum_ && value == value_) return;
  maximum_ = maximum;
  value_ = value;
  update();
}

const QColor& Progress::fill_color() const {
  return value_ > maximum_ ? style_.detail.progress_colors[1] : style_.detail.progress_colors[0];
}

QSize Progress::sizeHint() const { return {WIDTH, HEIGHT}; }

void Progress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QRectF track(0.0, (height() - BAR) / 2.0, width(), BAR);
  painter.setBrush(QColor(255, 255, 255, 28));
  painter.drawRoundedRect(track, BAR / 2.0, BAR / 2.0);
  if (maximum_ <= 0.0 || value_ <= 0.0) return;
  const double share = std::clamp(value_ / maximum_, 0.0, 1.0);
  QRectF fill = track;
  fill.setWidth(std::max(BAR, track.width() * share));
  // The theme's colours are pure; the fill takes them softened, as the rest of the page is.
  QColor fill_colour = fill_color();
  fill_colour.setAlphaF(0.7);
  painter.setBrush(fill_colour);
  painter.drawRoundedRect(fill, BAR / 2.0, BAR / 2.0);
}

}  // namespace elements::metrics
