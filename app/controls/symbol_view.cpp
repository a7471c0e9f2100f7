/*
 * Paints a symbol icon at a fixed square size and animates it through two fields that paint reads:
 * opacity for a pulse and a sideways offset for a shake. pulse and shake build Qt animations whose
 * value changes write those fields and repaint. run keeps a single current animation, replacing
 * any earlier one, sets its loop count and resets both fields when it finishes.
 */
#include "app/controls/symbol_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QPainter>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>

namespace controls::symbols {

namespace {

constexpr int CYCLE_MS = 600;
// Counts from here on never end within a session: the view pulses for as long as it exists.
constexpr float ENDLESS = 1e6f;

// Infinite, NaN, or at least ENDLESS gives -1, which Qt loops forever. Otherwise the count rounds
// up, with a minimum of one: 2.3 runs 3 times, and 0 or a negative count still runs once.
int loop_count(float repeat_count) {
  if (!std::isfinite(repeat_count) || repeat_count >= ENDLESS) return -1;
  return std::max(1, static_cast<int>(std::ceil(repeat_count)));
}

}  // namespace

SymbolView::SymbolView(QIcon image, int pixels, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), pixels_(pixels) {
  // A fixed size keeps layouts from stretching it; the translucent background lets the parent show
  // around the image.
  setFixedSize(pixels_, pixels_);
  setAttribute(Qt::WA_TranslucentBackground);
}

QSize SymbolView::sizeHint() const { return {pixels_, pixels_}; }

void SymbolView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setOpacity(opacity_);
  // The pixmap is made at the widget's current ratio on each paint, so it stays sharp on a screen
  // with another ratio.
  const qreal ratio = devicePixelRatioF();
  painter.drawPixmap(QPointF(offset_, 0), symbol_pixmap(image_, pixels_, ratio));
}

void SymbolView::pulse(const Symbol::Pulse& pulse) {
  auto* group = new QSequentialAnimationGroup(this);
  // Two legs of CYCLE_MS each, so with the defaults one repeat fades from 1 to 0 and back in 1.2
  // s.
  const std::pair<double, double> legs[] = {{pulse.from, pulse.to}, {pulse.to, pulse.from}};
  for (const auto& [from, to] : legs) {
    auto* leg = new QVariantAnimation(group);
    leg->setStartValue(from);
    leg->setEndValue(to);
    leg->setDuration(CYCLE_MS);
    connect(leg, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      opacity_ = value.toReal();
      update();
    });
    group->addAnimation(leg);
  }
  run(group, pulse.repeat_count);
}

void SymbolView::shake(const Symbol::Shake& shake) {
  auto* move = new QVariantAnimation(this);
  move->setDuration(CYCLE_MS);
  // Rest for the first sixth, then +1, −1, +1 at the next sixths, back to 0 by five sixths, and
  // rest for the last sixth.
  const std::pair<double, double> keys[] = {{0.0, 0.0},       {1.0 / 6, 0.0}, {1.0 / 3, 1.0}, {1.0 / 2, -1.0},
                                            {2.0 / 3, 1.0},   {5.0 / 6, 0.0}, {1.0, 0.0}};
  for (const auto& [at, value] : keys) move->setKeyValueAt(at, value);
  connect(move, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    offset_ = value.toReal();
    update();
  });
  run(move, shake.repeat_count);
}

void SymbolView::run(QAbstractAnimation* animation, float repeat_count) {
  // Deleting null does nothing on the first call.
  delete animation_;  // a new animation replaces the running one
  animation_ = animation;
  animation->setLoopCount(loop_count(repeat_count));
  // The symbol stays: a result mark says what happened until the next result replaces it.
  connect(animation, &QAbstractAnimation::finished, this, [this] {
    // Resetting both fields fits either kind, so one handler serves pulse and shake.
    opacity_ = 1.0;
    offset_ = 0.0;
    update();
  });
  animation->start();
}

}  // namespace controls::symbols
