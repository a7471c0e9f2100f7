#include "app/controls/elided_label.h"

#include <algorithm>

#include <QPainter>
#include <QStringList>

#include "app/controls/plain_tooltip.h"

namespace controls::elided_label {

namespace {
// Room for a character and the ellipsis.
constexpr auto MINIMUM_TEXT = "W…";
}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void ElidedLabel::set_text(const QString& text) {
  // An empty value has nothing to select or read: it takes no focus, so that neither a click nor
  // a screen reader stops at a nameless blank.
  if (text.isEmpty() && focusPolicy() != Qt::NoFocus) {
    focus_with_text_ = focusPolicy();
    setFocusPolicy(Qt::NoFocus);
  } else if (!text.isEmpty() && focus_with_text_) {
    setFocusPolicy(*focus_with_text_);
    focus_with_text_.reset();
  }
  if (text == this->text()) return;
  setText(text);
  update_tooltip();
}

bool ElidedLabel::elided() const {
  const int width = contentsRect().width();
  const QFontMetrics metrics(font());
  const QStringList lines = text().split(QLatin1Char('\n'));
  return std::any_of(lines.begin(), lines.end(),
                     [&](const QString& line) { return metrics.horizontalAdvance(line) > width; });
}

QSize ElidedLabel::minimumSizeHint() const {
  const QMargins margins = contentsMargins();
  return {fontMetrics().horizontalAdvance(QString::fromUtf8(MINIMUM_TEXT)) + margins.left() + margins.right(),
          QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
  // Text that fits is QLabel's own, selection included.
  if (!elided()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  const QRect area = contentsRect();
  const QFontMetrics metrics(font());
  int top = area.top();
  for (const QString& line : text().split(QLatin1Char('\n'))) {
    painter.drawText(QRect(area.left(), top, area.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(line, Qt::ElideRight, area.width()));
    top += metrics.lineSpacing();
  }
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  update_tooltip();
}

void ElidedLabel::update_tooltip() { setToolTip(elided() ? plain_tooltip::plain_tooltip(text()) : QString()); }

}  // namespace controls::elided_label
