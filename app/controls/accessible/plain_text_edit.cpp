#include "app/controls/accessible/plain_text_edit.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "app/controls/accessible/character_under.h"
#include "app/controls/accessible/drawn_characters.h"
#include "app/controls/accessible/held_text.h"
#include "app/controls/accessible/held_text_items.h"
#include "app/controls/accessible/owned_menu.h"
#include "app/controls/accessible/removed_text.h"
#include "app/controls/accessible/text_attributes.h"
#include "app/controls/accessible/text_document_items.h"

namespace controls::accessible::plain_text_edit {

namespace {

namespace items = text_document_items;

// Its own menu is listed after its children (owned_menu.h).
class PlainTextEditAccessible final : public owned_menu::WidgetWithMenu,
                                      public QAccessibleTextInterface,
                                      public QAccessibleEditableTextInterface {
 public:
  explicit PlainTextEditAccessible(QPlainTextEdit* edit)
      : WidgetWithMenu(edit, QAccessible::EditableText), held_(held_text::of(edit)) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return held_ != nullptr ? held_->held_text() : edit()->toPlainText();
    return QAccessibleWidget::text(t);
  }

  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
      return;
    }
    if (takes_edits()) edit()->setPlainText(text);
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
    *startOffset = offset_of(cursor.selectionStart());
    *endOffset = offset_of(cursor.selectionEnd());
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
    cursor.setPosition(position_of(startOffset));
    cursor.setPosition(position_of(endOffset), QTextCursor::KeepAnchor);
    edit()->setTextCursor(cursor);
  }

  int cursorPosition() const override { return offset_of(edit()->textCursor().position()); }

  void setCursorPosition(int position) override {
    if (!in_text(position)) return;
    QTextCursor cursor = edit()->textCursor();
    cursor.setPosition(position_of(position));
    edit()->setTextCursor(cursor);
  }

  QString text(int startOffset, int endOffset) const override {
    if (held_ == nullptr) return items::text(document(), startOffset, endOffset);
    const QString text = held_->held_text();
    const auto size = static_cast<int>(text.size());
    startOffset = std::clamp(startOffset, 0, size);
    endOffset = std::clamp(endOffset, 0, size);
    return startOffset < endOffset ? text.mid(startOffset, endOffset - startOffset) : QString();
  }

  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override {
    return answer(Side::Before, offset, boundaryType, startOffset, endOffset);
  }

  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override {
    return answer(Side::After, offset, boundaryType, startOffset, endOffset);
  }

  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override {
    return answer(Side::At, offset, boundaryType, startOffset, endOffset);
  }

  int characterCount() const override {
    return held_ != nullptr ? static_cast<int>(held_->held_text().size()) : items::length(document());
  }

  // Where the view draws the character: across its glyphs (a letter with its marks, a surrogate
  // pair, is one character), as high as its line. A character that draws no glyph spans its caret
  // places on its line; a line feed, or a space a line wraps after, is as wide as a space.
  QRect characterRect(int offset) const override {
    if (offset < 0 || offset >= characterCount()) return {};
    QTextCursor cursor(document().firstBlock());
    const int position = position_of(offset);
    cursor.setPosition(position);
    const QRect caret = edit()->cursorRect(cursor);
    const QTextBlock block = cursor.block();
    const int in_block = position - block.position();
    const QTextLayout* layout = block.layout();
    const QTextLine line =
        layout != nullptr && in_block < block.length() - 1 ? layout->lineForTextPosition(in_block) : QTextLine();
    int left = caret.x();
    int width = QFontMetrics(edit()->font()).horizontalAdvance(QLatin1Char(' '));
    if (line.isValid()) {
      const int start = layout->isValidCursorPosition(in_block)
                            ? in_block
                            : layout->previousCursorPosition(in_block, QTextLayout::SkipCharacters);
      const int end = layout->nextCursorPosition(start, QTextLayout::SkipCharacters);
      if (const auto drawn = drawn_characters::drawn(line, start, end)) {
        const QRectF place(drawn->left - horizontal_scroll(), caret.y(), drawn->right - drawn->left, caret.height());
        const QRect aligned = place.toAlignedRect();
        return {edit()->viewport()->mapToGlobal(aligned.topLeft()), aligned.size()};
      }
      const int next = layout->nextCursorPosition(in_block);
      if (next <= line.textStart() + line.textLength()) {
        const qreal from = line.cursorToX(in_block);
        const qreal to = line.cursorToX(next);
        width = static_cast<int>(std::abs(to - from) + 0.5);
        // Right to left, the character lies left of its caret place.
        if (to < from) left -= width;
      }
    }
    return {edit()->viewport()->mapToGlobal(QPoint(left, caret.y())), QSize(width, caret.height())};
  }

  // The character drawn under the point's pixel, where the view answers the caret place nearest
  // to the point (the next character right of a character's middle); beside a row, the offset at
  // that end of it; above or below the text, its start or end.
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint inside = edit()->viewport()->mapFromGlobal(point);
    if (!edit()->viewport()->rect().contains(inside)) return -1;
    const QPlainTextEdit& view = *edit();
    // The block under the point, as the view finds it, and the row of it that the point's pixel
    // row is in. The view's caret place nearest to the point may be on another row: at the end of
    // a row that wraps it is the next row's start, and right of a right-to-left row that follows a
    // wrapped one (over its first glyphs, where a tab shortens Qt's width of the row) the row
    // before's last character.
    const QTextCursor nearest = view.cursorForPosition(inside);
    const QTextBlock block = nearest.block();
    const QTextLayout* rows = block.layout();
    if (rows == nullptr || rows->lineCount() == 0) return offset_of(nearest.position());
    QTextLine row = rows->lineForTextPosition(nearest.positionInBlock());
    if (!row.isValid()) return offset_of(nearest.position());
    const qreal block_top = view.cursorRect(nearest).top() - row.y();
    const qreal y = inside.y() + 0.5;
    const auto above = [&](const QTextLine& r) { return y < block_top + r.y(); };
    const auto below = [&](const QTextLine& r) { return y >= block_top + r.y() + r.height(); };
    while (above(row) && row.lineNumber() > 0) row = rows->lineAt(row.lineNumber() - 1);
    while (below(row) && row.lineNumber() + 1 < rows->lineCount()) row = rows->lineAt(row.lineNumber() + 1);
    if (above(row) || below(row)) return offset_of(nearest.position());
    // The point stands for its pixel's middle.
    const int found = character_under::in_row(*rows, block.text(), row, inside.x() + 0.5 + horizontal_scroll());
    return offset_of(block.position() + found);
  }

  // Qt's interface of a plain text edit does not scroll to a substring either.
  void scrollToSubstring(int, int) override {}

  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    if (offset == -2) offset = cursorPosition();
    // A held text's document may be longer than the text.
    if (held_ != nullptr && !in_text(offset)) {
      *startOffset = *endOffset = -1;
      return {};
    }
    const auto attributes = text_attributes::at(document(), position_of(offset));
    *startOffset = attributes.start >= 0 ? offset_of(attributes.start) : attributes.start;
    *endOffset = attributes.end >= 0 ? offset_of(attributes.end) : attributes.end;
    return attributes.text;
  }

  // QAccessibleEditableTextInterface: a read-only text takes no edit from a client either.

  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }

  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

  void replaceText(int startOffset, int endOffset, const QString& text) override {
    if (!takes_edits() || !in_text(startOffset) || !in_text(endOffset) || startOffset > endOffset) return;
    QTextCursor cursor = edit()->textCursor();
    cursor.setPosition(startOffset);
    cursor.setPosition(endOffset, QTextCursor::KeepAnchor);
    cursor.insertText(text);
  }

 private:
  QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(widget()); }
  const QTextDocument& document() const { return *edit()->document(); }

  bool in_text(int offset) const { return offset >= 0 && offset <= characterCount(); }

  // The view's rows are laid out in its contents, scrolled as the view scrolls them: a row's x
  // less this is where the viewport draws it.
  int horizontal_scroll() const {
    const QScrollBar& bar = *edit()->horizontalScrollBar();
    return edit()->isRightToLeft() ? bar.maximum() - bar.value() : bar.value();
  }

  // A held text's document is not its text: it takes no edit.
  bool takes_edits() const { return held_ == nullptr && !edit()->isReadOnly(); }

  int offset_of(int position) const { return held_ != nullptr ? held_->held_offset(position) : position; }
  int position_of(int offset) const { return held_ != nullptr ? held_->document_position(offset) : offset; }

  enum class Side { Before, At, After };

  // -2 stands for the caret.
  QString answer(Side side, int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                 int* endOffset) const {
    if (offset == -2) offset = cursorPosition();
    const items::Item item = find(side, offset, boundary);
    *startOffset = item.start;
    *endOffset = item.end;
    return item.text;
  }

  items::Item find(Side side, int offset, QAccessible::TextBoundaryType boundary) const {
    if (held_ != nullptr) {
      switch (side) {
        case Side::Before:
          return held_text_items::before(document(), *held_, offset, boundary);
        case Side::At:
          return held_text_items::at(document(), *held_, offset, boundary);
        case Side::After:
          return held_text_items::after(document(), *held_, offset, boundary);
      }
    }
    switch (side) {
      case Side::Before:
        return items::before(document(), offset, boundary);
      case Side::At:
        return items::at(document(), offset, boundary);
      case Side::After:
        break;
    }
    return items::after(document(), offset, boundary);
  }

  // The edit's held text when it has one (the interface lives no longer than its widget).
  const held_text::HeldText* held_;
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
