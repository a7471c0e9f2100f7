#include "app/controls/accessible/plain_text_edit.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cstdlib>
#include <mutex>

#include "app/controls/accessible/removed_text.h"
#include "app/controls/accessible/text_attributes.h"
#include "app/controls/accessible/text_document_items.h"

namespace controls::accessible::plain_text_edit {

namespace {

namespace items = text_document_items;

class PlainTextEditAccessible final : public QAccessibleWidget,
                                      public QAccessibleTextInterface,
                                      public QAccessibleEditableTextInterface {
 public:
  explicit PlainTextEditAccessible(QPlainTextEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return edit()->toPlainText();
    return QAccessibleWidget::text(t);
  }

  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
      return;
    }
    if (!edit()->isReadOnly()) edit()->setPlainText(text);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    if (edit()->isReadOnly()) {
      state.readOnly = true;
    } else {
      state.editable = true;
    }
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // QAccessibleTextInterface

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = edit()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection()) return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
  }

  int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }

  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

  void removeSelection(int selectionIndex) override {
    if (selectionIndex != 0) return;
    QTextCursor cursor = edit()->textCursor();
    cursor.clearSelection();
    edit()->setTextCursor(cursor);
  }

  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0 || !in_text(startOffset) || !in_text(endOffset)) return;
    QTextCursor cursor = edit()->textCursor();
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    edit()->setTextCursor(cursor);
  }

  int cursorPosition() const override { return edit()->textCursor().position(); }

  void setCursorPosition(int position) override {
    if (!in_text(position)) return;
    QTextCursor cursor = edit()->textCursor();
    cursor.setPosition(position);
    edit()->setTextCursor(cursor);
  }

  QString text(int startOffset, int endOffset) const override {
    return items::text(document(), startOffset, endOffset);
  }

  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override {
    return answer(items::before, offset, boundaryType, startOffset, endOffset);
  }

  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override {
    return answer(items::after, offset, boundaryType, startOffset, endOffset);
  }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override {
    return answer(items::at, offset, boundaryType, startOffset, endOffset);
  }

  int characterCount() const override { return items::length(document()); }

  // Where the view draws the character, as Qt tells it: from its caret place to the next one on
  // its line, as high as the line; a line feed, or a character a line wraps after, as wide as a
  // space.
  QRect characterRect(int offset) const override {
    if (offset < 0 || offset >= characterCount()) return {};
    QTextCursor cursor(document().firstBlock());
    cursor.setPosition(offset);
    const QRect caret = edit()->cursorRect(cursor);
    const QTextBlock block = cursor.block();
    const int in_block = offset - block.position();
    int left = caret.x();
    int width = QFontMetrics(edit()->font()).horizontalAdvance(QLatin1Char(' '));
    if (const QTextLayout* layout = block.layout(); layout != nullptr && in_block < block.length() - 1) {
      const QTextLine line = layout->lineForTextPosition(in_block);
      const int next = layout->nextCursorPosition(in_block);
      if (line.isValid() && next <= line.textStart() + line.textLength()) {
        const qreal from = line.cursorToX(in_block);
        const qreal to = line.cursorToX(next);
        width = static_cast<int>(std::abs(to - from) + 0.5);
        // Right to left, the character lies left of its caret place.
        if (to < from) left -= width;
      }
    }
    return {edit()->viewport()->mapToGlobal(QPoint(left, caret.y())), QSize(width, caret.height())};
  }

  int offsetAtPoint(const QPoint& point) const override {
    const QPoint inside = edit()->viewport()->mapFromGlobal(point);
    if (!edit()->viewport()->rect().contains(inside)) return -1;
    return edit()->cursorForPosition(inside).position();
  }

  // Qt's interface of a plain text edit does not scroll to a substring either.
  void scrollToSubstring(int, int) override {}

  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    if (offset == -2) offset = cursorPosition();
    const auto attributes = text_attributes::at(document(), offset);
    *startOffset = attributes.start;
    *endOffset = attributes.end;
    return attributes.text;
  }

  // QAccessibleEditableTextInterface: a read-only text takes no edit from a client either.

  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }

  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

  void replaceText(int startOffset, int endOffset, const QString& text) override {
    if (edit()->isReadOnly() || !in_text(startOffset) || !in_text(endOffset) || startOffset > endOffset) return;
    QTextCursor cursor = edit()->textCursor();
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    cursor.insertText(text);
  }

 private:
  QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(widget()); }
  const QTextDocument& document() const { return *edit()->document(); }

  bool in_text(int offset) const { return offset >= 0 && offset <= characterCount(); }

  // -2 stands for the caret.
  QString answer(items::Item (*find)(const QTextDocument&, int, QAccessible::TextBoundaryType), int offset,
                 QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const {
    if (offset == -2) offset = cursorPosition();
    const items::Item item = find(document(), offset, boundary);
    *startOffset = item.start;
    *endOffset = item.end;
    return item.text;
  }
};

}  // namespace

QAccessibleInterface* factory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("QPlainTextEdit")) return nullptr;
  auto* edit = qobject_cast<QPlainTextEdit*>(object);
  if (edit == nullptr) return nullptr;
  removed_text::record(*edit);
  return new PlainTextEditAccessible(edit);
}

void install() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(factory); });
}

}  // namespace controls::accessible::plain_text_edit
