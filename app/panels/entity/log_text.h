#pragma once

// The read-only text of the Logs page, which keeps its last line in view while the user is at
// the end. Whether the user is there is what the user last did (scrolled, paged or jumped to the
// end, or away from it), not where the scroll bar stands: a plain text edit lays its lines out
// only as they come into sight and counts every other line as one, so after lines arrive, the
// view is resized or a panel is split, the bar's maximum keeps moving as the lines at the end
// are laid out at their width, and "value at maximum" reads false while the user never left.

#include <QPlainTextEdit>

namespace panels::entity {

class LogText final : public QPlainTextEdit {
 public:
  explicit LogText(QWidget* parent = nullptr);

  // True from the start and after the user came to the end; false once the user went up.
  bool following() const { return following_; }
  // Whether the bottom of the last line is inside the view.
  bool end_in_view() const;
  // While following, scrolls until the last line is in view; call after text was added.
  void keep_end_in_view();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void user_moved();
  void scroll_to_end();

  bool following_ = true;
  // Set while this view moves its own bar, which is no move of the user's.
  bool scrolling_ = false;
  bool end_pending_ = false;
};

}  // namespace panels::entity
