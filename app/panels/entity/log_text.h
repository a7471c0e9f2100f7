#pragma once

// The read-only text of the Logs page, which keeps its last line in view while the user is at
// the end, and the reader's line at the top of the view while they are not.
//
// The user is at the end exactly when the last line shows once the view has scrolled after what
// they last did: a key, the wheel, the scroll bar, a caret or selection moved by the mouse or an
// assistive tool. Nothing else changes it: a plain text edit lays its lines out only as they
// come into sight and counts every other line as one, so after lines arrive or the width
// changes, the bar's range keeps moving as the lines are laid out at their width, and where the
// bar stands says nothing of where the user is.

#include <functional>

#include <QPlainTextEdit>
#include <QTextCursor>

namespace panels::entity {

class LogText final : public QPlainTextEdit {
 public:
  explicit LogText(QWidget* parent = nullptr);

  // True from the start and after the user came to the end; false once they went up.
  bool following() const { return following_; }
  // Makes the program's own change to the text (lines added at the end, the oldest removed):
  // the caret moves it causes are no user's. Afterwards the view shows the end while following,
  // else the row that was at the top (the first kept line when the reader's line went).
  void change(const std::function<void()>& edit);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // Whether the last line shows whole inside the view: where the caret at the end is drawn.
  bool end_in_view() const;
  void user_acted();
  void settle();
  void keep_place();
  void scroll_to_end();
  void show_at_top(int position);
  // Where the row drawn at the top starts.
  int top_position() const;

  bool following_ = true;
  // Set between a user's action and the moment it is measured, once the view has scrolled.
  bool user_pending_ = false;
  // Set while the text or the view is changed by this program, which is no move of the user's.
  bool own_change_ = false;
  bool place_pending_ = false;
  // The first character of the row at the top of the view while not following. A cursor of the
  // document, it moves with the text when older lines go (to the first kept line if it went).
  QTextCursor top_;
};

}  // namespace panels::entity
