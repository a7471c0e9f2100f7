#include "app/panels/entity/log_text.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace panels::entity {

namespace {

// Setting the bar to its maximum lays out the lines that come into sight; where they wrap into
// more rows than counted, the maximum moves on and the bar is set again. Each round lays out at
// most a screenful, and a few rounds reach any end.
constexpr int MAX_SCROLL_ROUNDS = 16;

}  // namespace

LogText::LogText(QWidget* parent) : QPlainTextEdit(parent) {
  // Scroll bar drags, clicks and the wheel (which the area passes on to the bar) all come as the
  // bar's actions; its position is the one the action leads to.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
    if (scrolling_) return;
    QScrollBar* bar = verticalScrollBar();
    following_ = bar->sliderPosition() >= bar->maximum();
  });
  // The view lays lines out as they come into sight and after a width change: each time the
  // lines at the end turn out to take more rows, the bar's range grows under it. The bar is set
  // within that layout, right after the range, so the end is reached once the layout is done.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
    if (!following_ || scrolling_ || end_pending_) return;
    end_pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          end_pending_ = false;
          keep_end_in_view();
        },
        Qt::QueuedConnection);
  });
}

bool LogText::end_in_view() const {
  const int bottom = viewport()->height();
  QTextBlock block = firstVisibleBlock();
  qreal top = contentOffset().y();
  for (; block.isValid(); block = block.next()) {
    if (!block.isVisible()) continue;
    const qreal height = blockBoundingRect(block).height();
    if (!block.next().isValid()) return top + height <= bottom + 0.5;
    top += height;
    if (top > bottom) return false;
  }
  return true;
}

void LogText::keep_end_in_view() {
  if (following_) scroll_to_end();
}

void LogText::scroll_to_end() {
  scrolling_ = true;
  QScrollBar* bar = verticalScrollBar();
  for (int round = 0; round < MAX_SCROLL_ROUNDS && !end_in_view(); ++round) {
    const int before = bar->value();
    bar->setValue(bar->maximum());
    if (bar->value() == before) bar->setValue(before + 1);
    if (bar->value() == before) break;
  }
  scrolling_ = false;
}

void LogText::keyPressEvent(QKeyEvent* event) {
  QPlainTextEdit::keyPressEvent(event);
  // Keys move the caret, page or jump; whatever they did, the user is at the end exactly when it
  // shows.
  following_ = end_in_view();
}

void LogText::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  keep_end_in_view();
}

}  // namespace panels::entity
