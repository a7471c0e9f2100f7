#include "app/controls/accessible/line_edit.h"

#include <QAccessibleWidget>
#include <QLineEdit>
#include <QRectF>
#include <QValidator>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "app/controls/accessible/caret_places.h"
#include "app/controls/accessible/owned_menu.h"
#include "app/controls/accessible/text_items.h"

namespace controls::accessible::line_edit {

namespace {

namespace items = text_items;

using caret_places::CaretPlaces;

// Counts the events a field receives. Where the field draws its line moves only with an event
// (it sets its scroll as it paints; a resize or a change of style, font or icons comes as an
// event and is followed by a paint) or with its text.
class EventCount final : public QObject {
 public:
  explicit EventCount(QObject& watched) { watched.installEventFilter(this); }

  unsigned long long count() const { return count_; }

 protected:
  bool eventFilter(QObject*, QEvent*) override {
    ++count_;
    return false;
  }

 private:
  unsigned long long count_ = 0;
};

// Qt's line-edit interface is private to Qt, so this one repeats it; it differs where Qt's
// generic text items would hang, in where it places characters, and in that it checks every
// offset a client gives before any arithmetic on it.
// Its own menu is listed after its children (owned_menu.h).
class LineEditAccessible final : public owned_menu::WidgetWithMenu,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
 public:
  explicit LineEditAccessible(QLineEdit* edit) : WidgetWithMenu(edit, QAccessible::EditableText), events_(*edit) {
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
    if (selectionIndex != 0 || !in_text(startOffset) || !in_text(endOffset)) return;
    edit()->setSelection(startOffset, endOffset - startOffset);
  }

  int cursorPosition() const override { return edit()->cursorPosition(); }

  void setCursorPosition(int position) override {
    if (in_text(position)) edit()->setCursorPosition(position);
  }

  QString text(int startOffset, int endOffset) const override {
    const int start = into_text(startOffset);
    const int end = into_text(endOffset);
    if (start > end || edit()->echoMode() != QLineEdit::Normal) return {};
    return edit()->text().mid(start, end - start);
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

  // Where the field draws the character: across its glyphs, on the field's line; an offset
  // within a letter and its marks or a surrogate pair has the place of the whole. A password's
  // characters have no place, as in Qt.
  QRect characterRect(int offset) const override {
    if (edit()->echoMode() != QLineEdit::Normal || offset < 0 || offset >= characterCount()) return {};
    const CaretPlaces& places = shown_places();
    if (offset >= places.size()) return {};
    const Line line = shown_line(places);
    const auto drawn = places.drawn(places.character_at(offset));
    const QRectF place(line.left + drawn.left, line.top, drawn.right - drawn.left, line.height);
    return place.toAlignedRect().translated(edit()->mapToGlobal(QPoint(0, 0)));
  }

  // The character drawn under the point's pixel, where the field's own answer is the nearest
  // caret place (the next character right of a character's middle); beside the line, the offset
  // at that end of it. A character scrolled out of the field is found at its place, as in Qt.
  int offsetAtPoint(const QPoint& point) const override {
    // Arithmetic on a point far outside any screen would overflow.
    const QPoint origin = edit()->mapToGlobal(QPoint(0, 0));
    if (std::llabs(static_cast<long long>(point.x()) - origin.x()) > QWIDGETSIZE_MAX ||
        std::llabs(static_cast<long long>(point.y()) - origin.y()) > QWIDGETSIZE_MAX) {
      return -1;
    }
    const QPoint inside = edit()->mapFromGlobal(point);
    const CaretPlaces& places = shown_places();
    // The point stands for its pixel's left edge, as in Qt, taken a hair inside the pixel: where
    // two characters meet at the edge, it is the right one's, whatever the rounding of their places.
    constexpr qreal inside_the_pixel = 1.0 / 128;
    return places.character_under(inside.x() + inside_the_pixel - shown_line(places).left);
  }

  void scrollToSubstring(int startIndex, int endIndex) override {
    if (!in_text(startIndex) || !in_text(endIndex)) return;
    edit()->setCursorPosition(endIndex);
    edit()->setCursorPosition(startIndex);
  }

  // A line edit has no text attributes; an offset outside the text has no run.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = in_text(offset) ? offset : -1;
    return {};
  }

  // QAccessibleEditableTextInterface: an edit at an offset outside the text is refused, as a
  // selection there is.

  void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }

  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

  void replaceText(int startOffset, int endOffset, const QString& text) override {
    if (!in_text(startOffset) || !in_text(endOffset) || startOffset > endOffset) return;
    edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

  // An offset a client gives, brought into the text, so that nothing computed from it overflows.
  int into_text(int offset) const { return std::clamp(offset, 0, characterCount()); }
  bool in_text(int offset) const { return offset >= 0 && offset <= characterCount(); }

  // The caret places of the text as the field shows it, laid out again only when the shown text
  // or the font changed. The field's own layout is private to Qt; its direction stays automatic
  // unless the field's direction changes after it is built, which the program never does.
  const CaretPlaces& shown_places() const {
    const QString shown = edit()->displayText();
    const QFont font = edit()->font();
    if (!places_ || !places_->of(shown, font)) {
      places_.emplace(shown, font);
      line_.reset();
    }
    return *places_;
  }

  // Where the field draws its line, in its own coordinates.
  struct Line {
    int left;
    int top;
    int height;
  };

  // The field's caret rectangle is its line's caret rectangle (x: the caret's place rounded, less
  // 5; y: the line's top; one pixel higher than the line) moved to where the field draws its line:
  // past its frame, margins and icons, aligned, centred and scrolled. The field finds its caret's
  // place anew each time, as long as the text before the caret, so the line is kept until the
  // field's next event.
  Line shown_line(const CaretPlaces& places) const {
    if (!line_ || line_events_ != events_.count()) {
      const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
      const int caret_offset = std::clamp(edit()->cursorPosition(), 0, places.size());
      line_ = Line{caret.x() + 5 - qRound(places.x(caret_offset)), caret.y(), caret.height() - 1};
      line_events_ = events_.count();
    }
    return *line_;
  }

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

  EventCount events_;
  mutable std::optional<CaretPlaces> places_;
  mutable std::optional<Line> line_;
  mutable unsigned long long line_events_ = 0;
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
