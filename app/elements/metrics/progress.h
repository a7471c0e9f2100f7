#pragma once

// A thin horizontal bar of a usage against its bound, in the theme's two progress colours:
// the first while the usage is within the bound, the second once it goes past.

#include <QWidget>

#include "app/controls/style.h"

namespace elements::metrics {

class Progress final : public QWidget {
 public:
  explicit Progress(controls::style::Style style, QWidget* parent = nullptr);

  // A maximum of 0 or less draws an empty track.
  void set_range_and_value(double maximum, double value);
  double maximum() const { return maximum_; }
  double value() const { return value_; }
  // The colour the bar is filled with now.
  const QColor& fill_color() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  controls::style::Style style_;
  double maximum_ = 0.0;
  double value_ = 0.0;
};

}  // namespace elements::metrics
