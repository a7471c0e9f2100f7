/*
 * Tells assistive tools the caret, the selection and the changes of a held text at the text's own
 * offsets, not the document's. install puts handle in front of the update handler that was there
 * before. handle rewrites caret and selection events for any object that `of` finds a held text
 * in, then passes every event on through platform_bridge. tell_own_changes stops Qt's text control
 * from telling the document's changes, so tell_change can tell the text's instead, each time as
 * one event at offset 0.
 */
#include "app/controls/accessible/held_text.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <mutex>

#include "app/controls/accessible/platform_bridge.h"

namespace controls::accessible::held_text {

namespace {

// Rewrites the event in place. Other event types, and objects that hold no held text, are left as
// they are.
void to_text_offsets(QAccessibleEvent& event) {
  const QAccessible::Event type = event.type();
  if (type != QAccessible::TextCaretMoved && type != QAccessible::TextSelectionChanged) return;
  const HeldText* held = of(event.object());
  if (held == nullptr) return;
  // A selection event is also a cursor event, so both types carry a caret position to map.
  auto& caret = static_cast<QAccessibleTextCursorEvent&>(event);
  caret.setCursorPosition(held->held_offset(caret.cursorPosition()));
  if (type == QAccessible::TextSelectionChanged) {
    auto& selection = static_cast<QAccessibleTextSelectionEvent&>(event);
    selection.setSelection(held->held_offset(selection.selectionStart()), held->held_offset(selection.selectionEnd()));
  }
}

// The handler in place before install ran, kept so that every event still reaches it.
QAccessible::UpdateHandler previous_handler = nullptr;

void handle(QAccessibleEvent* event) {
  to_text_offsets(*event);
  platform_bridge::pass_on(*event, previous_handler);
}

}  // namespace

const HeldText* of(const QObject* object) {
  // The object must be a QPlainTextEdit first; otherwise, or where the edit does not implement
  // HeldText, the answer is null.
  return dynamic_cast<const HeldText*>(qobject_cast<const QPlainTextEdit*>(object));
}

void tell_own_changes(QPlainTextEdit& edit) {
  // Qt's text control, a child of the edit, tells them as it hears of them.
  for (QObject* child : edit.children()) {
    if (child->inherits("QWidgetTextControl")) {
      // Only the control's own connections to the document go; the edit's other connections stay.
      QObject::disconnect(edit.document(), &QTextDocument::contentsChange, child, nullptr);
    }
  }
}

void tell_change(QPlainTextEdit& edit, const QString& before, const QString& after) {
  if (before == after || !QAccessible::isActive()) return;
  // The whole text goes as one insert, remove or update from offset 0, so a tool reads it again in
  // full.
  if (before.isEmpty()) {
    QAccessibleTextInsertEvent event(&edit, 0, after);
    QAccessible::updateAccessibility(&event);
  } else if (after.isEmpty()) {
    QAccessibleTextRemoveEvent event(&edit, 0, before);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(&edit, 0, before, after);
    QAccessible::updateAccessibility(&event);
  }
}

void install() {
  static std::once_flag installed;
  // call_once keeps a second install from putting handle in front of itself.
  std::call_once(installed, [] { previous_handler = QAccessible::installUpdateHandler(handle); });
}

}  // namespace controls::accessible::held_text
