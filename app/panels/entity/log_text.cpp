#include "app/panels/entity/log_text.h"

#include <algorithm>

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include "app/controls/reading_focus.h"
#include "app/controls/text_rows.h"

namespace panels::entity {

namespace {

// Setting the bar to its maximum lays out the lines that come into sight; where they wrap into
// more rows than counted, the maximum moves on and the bar is set again. Each round lays out at
// most a screenful, and a few rounds reach any end.
constexpr int MAX_SCROLL_ROUNDS = 16;

}  // namespace

LogText::LogText(QWidget* parent) : QPlainTextEdit(parent) {
  // Scroll bar drags, clicks and the wheel (which the area passes on to the bar) all come as the
  // bar's actions, and the view scrolls right after each; a slider let go where it was pressed
  // moved nothing, and the user still looked at where it stands.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { user_acted(); });
  connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { user_acted(); });
  // The caret and the selection move with the user's clicks and drags and with what assistive
  // tools set; the view scrolls to the caret after the move is told.
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!own_change_) user_acted();
  });
  connect(this, &QPlainTextEdit::selectionChanged, this, [this] {
    if (!own_change_) user_acted();
  });
  // The view lays lines out as they come into sight and after a width change: each time they
  // turn out to take more rows, the bar's range grows, also while or after this view scrolls
  // itself. Each time, the end or the reader's row is brought back where it belongs.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
    if (place_pending_) return;
    place_pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          place_pending_ = false;
          keep_place();
        },
        Qt::QueuedConnection);
  });
}

bool LogText::end_in_view() const {
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  const QRect caret = cursorRect(end);
  return caret.isValid() && caret.top() >= 0 && caret.bottom() <= viewport()->height();
}

void LogText::change(const std::function<void()>& edit) {
  settle();
  {
    const QScopedValueRollback<bool> own(own_change_, true);
    edit();
  }
  keep_place();
}

void LogText::user_acted() {
  if (user_pending_) return;
  user_pending_ = true;
  // Measured once the action is done and the view has scrolled: a bar's action is told before
  // the bar moves, a caret's move before the view follows it.
  QMetaObject::invokeMethod(this, [this] { settle(); }, Qt::QueuedConnection);
}

void LogText::settle() {
  if (!user_pending_) return;
  user_pending_ = false;
  following_ = end_in_view();
  if (!following_) {
    top_ = QTextCursor(document());
    top_.setPosition(top_position());
    // A batch that drops every line leaves it at 0, where the new lines go in: it stays before
    // them, at the first kept line.
    top_.setKeepPositionOnInsert(true);
  }
}

void LogText::keep_place() {
  settle();
  if (following_) {
    scroll_to_end();
  } else if (!top_.isNull()) {
    show_at_top(top_.position());
  }
}

void LogText::scroll_to_end() {
  const QScopedValueRollback<bool> own(own_change_, true);
  QScrollBar* bar = verticalScrollBar();
  for (int round = 0; round < MAX_SCROLL_ROUNDS && !end_in_view(); ++round) {
    const int before = bar->value();
    bar->setValue(bar->maximum());
    if (bar->value() == before) {
      // After a width change the bar can stand at its maximum with the last lines below the
      // view, and nothing else comes to count it again on a quiet log.
      controls::text_rows::recount(*this);
      bar->setValue(std::max(bar->maximum(), before + 1));
    }
    if (bar->value() == before) break;
  }
}

// The bar counts rows: those of the lines laid out, one for each other line; the view puts
// the row the bar stands at on top, as counted when the bar moved. The row of `position` is
// counted once its line is laid out, and each round moves the bar by as many rows as the top is
// away from it, counted now.
void LogText::show_at_top(int position) {
  QScrollBar* bar = verticalScrollBar();
  const QScopedValueRollback<bool> own(own_change_, true);
  for (int round = 0; round < MAX_SCROLL_ROUNDS; ++round) {
    const int wanted = controls::text_rows::row_number(*this, position);
    const int now = controls::text_rows::row_number(*this, top_position());
    if (wanted == now) break;
    const int before = bar->value();
    if (before + wanted - now > bar->maximum()) controls::text_rows::recount(*this);
    bar->setValue(before + wanted - now);
    if (bar->value() == before) break;
  }
}

int LogText::top_position() const { return controls::text_rows::at_top(firstVisibleBlock(), contentOffset()).start(); }

void LogText::keyPressEvent(QKeyEvent* event) {
  // A layout still pending moves the view first, so the key acts on what the user sees.
  keep_place();
  user_pending_ = true;
  QPlainTextEdit::keyPressEvent(event);
  settle();
}

void LogText::focusInEvent(QFocusEvent* event) {
  // The caret follows the lines to the end; a reader who scrolled up and comes back by the
  // keyboard or a screen reader starts from the row at the top, not from a line out of sight.
  // A click places the caret itself.
  const QRect caret = cursorRect();
  if (controls::reading_focus::taken_to_read(event->reason()) &&
      !textCursor().hasSelection() && (caret.bottom() < 0 || caret.top() > viewport()->height())) {
    const QScopedValueRollback<bool> own(own_change_, true);
    QTextCursor at_top = textCursor();
    at_top.setPosition(top_position());
    setTextCursor(at_top);
  }
  QPlainTextEdit::focusInEvent(event);
}

void LogText::resizeEvent(QResizeEvent* event) {
  settle();
  QPlainTextEdit::resizeEvent(event);
  keep_place();
}

}  // namespace panels::entity
