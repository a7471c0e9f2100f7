#pragma once

// The read-only text view that holds the values of detail elements: selectable, plain text
// only (nothing it shows is ever read as markup), and as tall as its text at the width the
// page gives it, up to MAX_LINES lines, with room around the text for the focus ring. A taller text (a ConfigMap's dashboard of 15,000 lines,
// a CRD's schema) keeps that height and scrolls inside the view: only the lines in sight are
// laid out, so a value of megabytes opens, resizes and scrolls at the cost of one screenful. A
// line too long to lay out at once is held in pieces (pieced_text.h), which end where its
// rows do; assistive tools read the text as it is, not its pieces (held_text.h).
// A view can hide its text behind a mask until the user clicks it: while hidden, the text is
// kept apart from the widget, so it is neither drawn, selectable, copyable nor exposed to
// accessibility clients.

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QString>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QTimer>

#include "app/controls/accessible/held_text.h"
#include "app/controls/text_rows.h"
#include "app/elements/common/kept_in_sight.h"
#include "app/elements/common/pieced_text.h"

namespace elements::common::text_field {

// One stretch of text with its own colour and font; absent ones take the view's.
struct TextRun {
  QString text;
  std::optional<QColor> color;
  std::optional<QFont> font;

  bool operator==(const TextRun&) const = default;
};

class ResizeTextView final : public QPlainTextEdit, public controls::accessible::held_text::HeldText {
 public:
  static constexpr int MAX_LINES = 25;

  ResizeTextView(QColor color, double font_size, QWidget* parent = nullptr);

  // Replaces the text. Setting what the view already holds changes nothing (no relayout).
  void set_text(const QString& text);
  void set_runs(std::vector<TextRun> runs);

  // What the view shows: empty while the text is hidden. Here, when copied and for assistive
  // tools it is the text as set, pieces of a long line (blocks of their own in the document)
  // joined again and each line break the one the text has ("\r", "\r\n", U+2029 alike).
  QString shown_text() const;

  QString held_text() const override { return shown_text(); }
  int held_offset(int position) const override;
  int document_position(int offset) const override;
  const QColor& color() const { return color_; }
  const QFont& base_font() const { return font_; }

  // Hides the text (now and after every later change) until the first click into the view;
  // meanwhile the view's accessible description says so. Does nothing once the view was
  // clicked: a revealed value stays readable.
  void blur();
  bool hidden() const { return hidden_; }
  bool deblurred() const { return deblurred_; }

  // A view that shows only its top (a collapsed block) does not scroll: no scroll bar, and the
  // wheel scrolls the page.
  void set_scrollable(bool scrollable);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The height and the widest of the lines that fill the view from its top at `text_width`
  // (all of them when the text is not taller than the view may be). Measured apart from the
  // document's own layout, which lays out only what is in sight, at the viewport's width.
  struct TopLines {
    qreal height = 0;
    qreal widest = 0;
  };
  TopLines lay_out_top(qreal text_width) const;
  // The formats of the runs over the text from `from` to `to`, counted from `from`.
  QList<QTextLayout::FormatRange> formats_between(qsizetype from, qsizetype to) const;
  // The height of MAX_LINES lines of the view's font.
  int max_height() const;
  void show_runs();
  // The text between two positions of the document as the runs hold it: pieces of long lines
  // joined, each line break the one the text has.
  QString text_between(int from, int to) const;
  // Places the pieces of long lines above and in sight, for a while; the rest on the event loop.
  // Keeps the caret in sight after a key took the view to it, else the text at the top.
  void place_in_sight();
  void scrolled();
  void user_scrolled();
  void place_while(const std::function<bool()>& more);
  // The row drawn at the top of the view.
  controls::text_rows::Row top_row() const;
  // Where the text at the top of the view is, and a scroll that puts the row holding `offset` there.
  qsizetype top_offset() const;
  // Whether the row at the top is one of the whole line's: its block is placed.
  bool top_placed() const;
  // The text at the top, the reader's where its row is placed.
  KeptInSight seen_at_top() const;
  bool top_row_holds(qsizetype offset) const;
  // Whether the text kept at the top is in the row drawn there.
  bool shows_kept_top() const;
  bool caret_in_sight() const;
  // Whether the text's last row is laid out and drawn whole in the view. Not read off the bar:
  // its maximum may have been counted before the rows below the view were laid out.
  bool end_in_sight() const;
  // Whether what is kept in sight (the caret, or the text at the top where the view can take it)
  // is not there.
  bool kept_moved() const;
  // Puts it back, after Qt counted rows anew or drew the view.
  void put_back_kept();
  void show_from(qsizetype offset);
  void show_kept();
  void set_top_line(int line);
  // Whether Qt draws the document from line `line`, the top block it keeps holding it.
  bool draws_from(int line) const;
  void show_caret_on_page();
  static qsizetype kept_offset(const QString& before, const QString& after, qsizetype offset);
  void content_changed();
  // The scroll bar shows exactly when the text is taller than the view may be.
  void choose_scroll_bar();
  void paint_mask();

  QColor color_;
  QFont font_;
  std::vector<TextRun> runs_;
  // Where each run starts in the text, and its format.
  std::vector<qsizetype> run_starts_;
  std::vector<QTextCharFormat> run_formats_;
  bool hidden_ = false;
  bool deblurred_ = false;
  bool scrollable_ = true;
  // The text the document holds, with its pieces: the document keeps no trace of the pieces it
  // holds a long line in, nor of which line break ended a block.
  long_lines::PiecedText pieces_;
  // The width the pieces are placed for: the document's, once the view has had one.
  int placing_width_ = 0;
  // The text kept at the top while pieces are placed, through scrolls that are not the user's; or
  // the caret.
  KeptInSight kept_;
  bool own_scroll_ = false;
  bool placing_now_ = false;
  bool repairing_top_ = false;
  // Runs the placing left for later.
  QTimer placing_;
  // The heights measured since the text last changed, by width (a page asks about a few widths).
  mutable std::vector<std::pair<int, int>> measured_;
  // The size hint since the text last changed.
  mutable std::optional<QSize> size_hint_;
};

// A new view in `color` at `font_size` pixels.
ResizeTextView* title_text_view_resizable(const QColor& color, double font_size, QWidget* parent = nullptr);

// Writes the map as one line per entry in byte order of the keys, "key: value" (control
// characters in either as their escapes, so that no value shows a line of its own), the key and
// its colon in `key_color` at `size` - 2, the rest in `value_color` at `size`, both light;
// no newline after the last line. An empty map shows "—".
void label_text_storage(ResizeTextView& view, const QColor& value_color, const QColor& key_color,
                        const std::map<std::string, std::string>& entries, double size);

}  // namespace elements::common::text_field
