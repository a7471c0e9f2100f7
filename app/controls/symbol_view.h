#pragma once

// The view of a symbol (Symbol::build): the image in a square of its size, with the pulse
// (opacity) or shake (sideways offset) animation painted by the view itself.

#include <QIcon>
#include <QWidget>

#include "app/controls/symbols.h"

class QAbstractAnimation;

namespace controls::symbols {

class SymbolView final : public QWidget {
 public:
  SymbolView(QIcon image, int pixels, QWidget* parent = nullptr);

  // Starts the animation; a counted one ends, when its repeats are done, with the symbol shown
  // as it was before.
  void pulse(const Symbol::Pulse& pulse);
  void shake(const Symbol::Shake& shake);

  // The running animation, if any.
  QAbstractAnimation* animation() const { return animation_; }
  qreal opacity() const { return opacity_; }
  qreal offset() const { return offset_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void run(QAbstractAnimation* animation, float repeat_count);

  QIcon image_;
  int pixels_;
  qreal opacity_ = 1.0;
  qreal offset_ = 0.0;
  QAbstractAnimation* animation_ = nullptr;
};

}  // namespace controls::symbols
