#include "app/controls/accessible/line_edit.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTextLayout>
#include <QTextOption>
#include <QValidator>

#include <mutex>

#include "app/controls/accessible/text_items.h"

namespace controls::accessible::line_edit {

namespace {

namespace items = text_items;

// Qt's line-edit interface is private to Qt, so this one repeats it; it differs only in where
// Qt's generic text items would hang.
class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
 public:
  explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  QString text(QAccessible::Text t) const override {
    QString str;
    if (t == QAccessible::Value) {
      // A password's characters are never told: only how many there are, where they show.
      if (edit()->echoMode() == QLineEdit::Normal) {
        str = edit()->text();
      } else if (edit()->echoMode() != QLineEdit::NoEcho) {
        str = QString(edit()->text().size(), QLatin1Char('*'));
      }
    }
    if (str.isEmpty()) str = QAccessibleWidget::text(t);
    if (str.isEmpty() && t == QAccessible::Description) str = edit()->placeholderText();
    return str;
  }

  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
      return;
    }
    QString value = text;
    if (const QValidator* validator = edit()->validator(); validator != nullptr) {
      int position = 0;
      if (validator->validate(value, position) != QValidator::Acceptable) return;
    }
    edit()->setText(value);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    if (edit()->isReadOnly()) state.readOnly = true;
    if (edit()->echoMode() != QLineEdit::Normal) state.passwordEdit = true;
    state.selectableText = true;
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
    if (selectionIndex != 0) return;
    *startOffset = edit()->selectionStart();
    *endOffset = *startOffset + static_cast<int>(edit()->selectedText().size());
  }

  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }

  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) edit()->deselect();
  }

  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) edit()->setSelection(startOffset, endOffset - startOffset);
  }

  int cursorPosition() const override { return edit()->cursorPosition(); }

  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset || edit()->echoMode() != QLineEdit::Normal) return {};
    return edit()->text().mid(startOffset, endOffset - startOffset);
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

  int characterCount() const override { return static_cast<int>(edit()->text().size()); }

  // Where Qt puts a character: at its caret place in the field's one laid-out line, at the top
  // text margin, as wide as the character and as high as the font.
  QRect characterRect(int offset) const override {
    const QString character = text(offset, offset + 1);
    if (character.isEmpty()) return {};
    const QFontMetrics metrics(edit()->font());
    const QPoint corner(static_cast<int>(caret_x(offset)), edit()->textMargins().top());
    return {edit()->mapToGlobal(corner), QSize(metrics.horizontalAdvance(character), metrics.height())};
  }

  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }

  void scrollToSubstring(int startIndex, int endIndex) override {
    edit()->setCursorPosition(endIndex);
    edit()->setCursorPosition(startIndex);
  }

  // A line edit has no text attributes.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

  // QAccessibleEditableTextInterface

  void deleteText(int startOffset, int endOffset) override {
    edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
  }

  void insertText(int offset, const QString& text) override { edit()->setText(edit()->text().insert(offset, text)); }

  void replaceText(int startOffset, int endOffset, const QString& text) override {
    edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

  // -2 stands for the caret; a password field tells no item at all.
  QString answer(items::Item (*find)(const QString&, int, QAccessible::TextBoundaryType), int offset,
                 QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const {
    if (edit()->echoMode() != QLineEdit::Normal) {
      *startOffset = *endOffset = -1;
      return {};
    }
    if (offset == -2) offset = cursorPosition();
    const items::Item item = find(text(0, characterCount()), offset, boundary);
    *startOffset = item.start;
    *endOffset = item.end;
    return item.text;
  }

  // The field lays its text out as one line, with control characters shown as spaces.
  qreal caret_x(int offset) const {
    QString shown = edit()->text();
    for (QChar& c : shown) {
      if ((c.unicode() < 0x20 && c.unicode() != 0x09) || c == QChar::LineSeparator ||
          c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter) {
        c = QLatin1Char(' ');
      }
    }
    QTextLayout layout(shown, edit()->font());
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.cursorToX(offset) : 0.0;
  }
};

QAccessibleInterface* line_edit_factory(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("QLineEdit")) return nullptr;
  auto* edit = qobject_cast<QLineEdit*>(object);
  // A spin box describes its inner field itself.
  if (edit == nullptr || edit->objectName() == QLatin1String("qt_spinbox_lineedit")) return nullptr;
  return new LineEditAccessible(edit);
}

}  // namespace

void install() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(line_edit_factory); });
}

}  // namespace controls::accessible::line_edit
