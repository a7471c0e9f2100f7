#pragma once

// A checkbox with the theme's title colour and its own drawing of the box: a dark rounded
// square with a grey border when unchecked, filled with the theme's tint (red) and a white
// check mark when checked. Created unchecked.

#include <QAbstractButton>

#include "app/controls/style.h"

namespace elements::common::checkbox {

class Checkbox final : public QAbstractButton {
 public:
  Checkbox(controls::style::Style style, QString title, QWidget* parent = nullptr);

  // The title exactly as given (the button's text() has its '&' doubled).
  const QString& title() const { return title_; }
  // Where the box is drawn.
  QRectF box_rect() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  controls::style::Style style_;
  QString title_;
};

}  // namespace elements::common::checkbox
