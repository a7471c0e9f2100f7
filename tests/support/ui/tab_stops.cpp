/*
 * Finds Tab stops by walking the focus chain with takes_tab as the filter, and sends keys to
 * QApplication's focus widget, so a test must give something the focus before press_tab or
 * press_on_focus can return true.
 */
#include "ui/tab_stops.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace ui_test {

namespace {

bool takes_tab(const QWidget& widget, const QWidget& from) {
  return &widget != &from && (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isEnabled() &&
         widget.isVisibleTo(from.window());
}

}  // namespace

QWidget* tab_stop(const QWidget& from, bool forward) {
  // The chain wraps around, so arriving back at `from` means no other widget qualifies.
  for (QWidget* widget = forward ? from.nextInFocusChain() : from.previousInFocusChain();
       widget != nullptr && widget != &from;
       widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain()) {
    if (takes_tab(*widget, from)) return widget;
  }
  return nullptr;
}

bool press_tab(bool forward) {
  return forward ? press_on_focus(Qt::Key_Tab) : press_on_focus(Qt::Key_Backtab, Qt::ShiftModifier);
}

bool press_on_focus(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) return false;
  QTest::keyClick(focus, key, modifiers);
  return true;
}

bool focus_in(const QWidget& widget) {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == &widget || widget.isAncestorOf(focus));
}

bool in_sight(const QWidget& widget) {
  if (!widget.isVisible()) return false;
  QRect shown = widget.rect();
  // Each step moves the shown rect into the parent's coordinates and clips it there: a child 50
  // high at y=-40 keeps 10 rows.
  for (const QWidget* inner = &widget; !inner->isWindow() && !shown.isEmpty(); inner = inner->parentWidget())
    shown = shown.translated(inner->pos()) & inner->parentWidget()->rect();
  return !shown.isEmpty();
}

}  // namespace ui_test
