#include "app/elements/common/resize_text_view.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include <QDeadlineTimer>
#include <QFocusEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include "app/controls/focus_ring.h"
#include "app/controls/fonts.h"
#include "app/controls/outside_text.h"
#include "app/controls/reading_focus.h"
#include "app/controls/scroll_view.h"
#include "app/controls/text_rows.h"
#include "app/elements/common/line_stretch.h"
#include "app/elements/common/long_lines.h"

namespace elements::common::text_field {

namespace {

// Whether the key moves the caret (or the selection's end), and Qt scrolls the view to it.
bool moves_caret(const QKeyEvent& event) {
  static constexpr QKeySequence::StandardKey MOVES[] = {
      QKeySequence::MoveToNextChar,          QKeySequence::MoveToPreviousChar,
      QKeySequence::MoveToNextWord,          QKeySequence::MoveToPreviousWord,
      QKeySequence::MoveToNextLine,          QKeySequence::MoveToPreviousLine,
      QKeySequence::MoveToNextPage,          QKeySequence::MoveToPreviousPage,
      QKeySequence::MoveToStartOfLine,       QKeySequence::MoveToEndOfLine,
      QKeySequence::MoveToStartOfBlock,      QKeySequence::MoveToEndOfBlock,
      QKeySequence::MoveToStartOfDocument,   QKeySequence::MoveToEndOfDocument,
      QKeySequence::SelectNextChar,          QKeySequence::SelectPreviousChar,
      QKeySequence::SelectNextWord,          QKeySequence::SelectPreviousWord,
      QKeySequence::SelectNextLine,          QKeySequence::SelectPreviousLine,
      QKeySequence::SelectNextPage,          QKeySequence::SelectPreviousPage,
      QKeySequence::SelectStartOfLine,       QKeySequence::SelectEndOfLine,
      QKeySequence::SelectStartOfBlock,      QKeySequence::SelectEndOfBlock,
      QKeySequence::SelectStartOfDocument,   QKeySequence::SelectEndOfDocument,
  };
  return std::any_of(std::begin(MOVES), std::end(MOVES), [&](QKeySequence::StandardKey key) { return event.matches(key); });
}

// The inset of the text from the view's left and right edges.
constexpr int PADDING = 5;
static_assert(PADDING >= controls::focus_ring::ROOM);
// Above and below the text, room for the focus ring.
constexpr int ROOM = controls::focus_ring::ROOM;
// The mask is as wide whatever it hides, so that it does not give the value's length away.
constexpr int MASK_WIDTH = 104;
constexpr int MASK_DOTS = 8;
constexpr int MINIMUM_WIDTH = 40;
// Widths whose heights are kept: a scroll area asks with and without its scroll bar, at the
// window's last few widths.
constexpr std::size_t MEASURED_WIDTHS = 8;

// A line width that wraps nothing.
constexpr qreal UNWRAPPED = 1e9;

// How long placing pieces may keep the event loop waiting at a time.
constexpr int PLACING_SLICE_MS = 8;

}  // namespace

ResizeTextView::ResizeTextView(QColor color, double font_size, QWidget* parent)
    : QPlainTextEdit(parent),
      color_(std::move(color)),
      font_(controls::fonts::ui_font(font_size)),
      pieces_(*document(), [this](qsizetype from, qsizetype to) { return formats_between(from, to); }) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  // A value is read and selected, never typed into: no blinking caret.
  setCursorWidth(0);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  controls::scroll_view::set_scroller_alpha(*verticalScrollBar(), 1.0);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setViewportMargins(PADDING, ROOM, PADDING, ROOM);
  document()->setDocumentMargin(0);
  setFont(font_);
  QPalette colours = palette();
  colours.setColor(QPalette::Text, color_);
  colours.setColor(QPalette::Base, Qt::transparent);
  setPalette(colours);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  viewport()->setCursor(Qt::IBeamCursor);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  controls::accessible::held_text::tell_own_changes(*this);
  placing_.setSingleShot(true);
  placing_.setInterval(0);
  connect(&placing_, &QTimer::timeout, this, [this] { place_in_sight(); });
  // Every scroll of a shown view ends with this request, the plain text edit's own (to the caret,
  // a page down) too: its scroll bar tells nothing of those.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
    if (dy != 0) scrolled();
  });
  // Qt moves its bar without a word when it scrolls itself (to the caret, as it lays out): what
  // the bar tells is the user's scroll (a drag, the wheel), or the program's.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (!own_scroll_ && !shows_kept_top()) user_scrolled();
  });
  // Qt counts the rows of blocks it had not laid out as it draws them, after the placing: the
  // text kept at the top (or the caret kept in sight) is put back where the new count moved it.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { put_back_kept(); });
  // A caret moved by the mouse, the program or an assistive tool: Qt scrolls to it, though not
  // always to one set from outside (seen on a long value just placed at another width, the view
  // left at the value's end): the view makes sure it does.
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (own_scroll_ || placing_now_) return;
    kept_ = KeptInSight::keep_caret(false);
    const QScopedValueRollback<bool> own(own_scroll_, true);
    ensureCursorVisible();
  });
}

void ResizeTextView::set_text(const QString& text) { set_runs({TextRun{text, std::nullopt, std::nullopt}}); }

void ResizeTextView::set_runs(std::vector<TextRun> runs) {
  if (runs == runs_) return;
  const QString before = shown_text();
  // A new copy of a value keeps the text the user reads at the top, where the new one still has it
  // (its start too: the caret kept below must not take the view there).
  const QScrollBar& bar = *verticalScrollBar();
  const bool keep_top = !before.isEmpty() && bar.maximum() > 0;
  // The character the reader had there, kept through width changes, or the one they see there
  // now; while pieces are placed, the text kept to be shown there.
  const KeptInSight top = kept_.top_text() ? kept_ : bar.value() == 0 ? KeptInSight::keep_top_text(0, true) : seen_at_top();
  // And the caret a screen reader reads from (a selection is of the text before).
  const qsizetype caret = pieces_.offset_of(textCursor().position());
  runs_ = std::move(runs);
  if (!hidden_) show_runs();
  content_changed();
  const QString& after = pieces_.text();
  kept_ = {};
  if (!hidden_) {
    const QScopedValueRollback<bool> own(own_scroll_, true);
    QTextCursor kept(document());
    kept.setPosition(pieces_.position_of(kept_offset(before, after, caret)));
    setTextCursor(kept);
    if (keep_top) kept_ = top.moved_to(kept_offset(before, after, *top.top_text()));
  }
  controls::accessible::held_text::tell_change(*this, before, shown_text());
  place_in_sight();
}

void ResizeTextView::show_runs() {
  // The caret moves with the text replaced: not a caret the user moved, nor one to scroll to.
  const QScopedValueRollback<bool> own(own_scroll_, true);
  QTextDocument& doc = *document();
  doc.clear();
  QString text;
  std::vector<qsizetype> block_starts{0};
  run_starts_.clear();
  run_formats_.clear();
  QTextCursor cursor(&doc);
  // One change of the document for all the runs.
  cursor.beginEditBlock();
  qsizetype line_length = 0;
  for (const auto& run : runs_) {
    QTextCharFormat format;
    format.setFont(run.font.value_or(font_), QTextCharFormat::FontPropertiesAll);
    format.setForeground(run.color.value_or(color_));
    auto pieces = long_lines::break_long_lines(run.text, line_length);
    for (const qsizetype line : pieces.line_starts) block_starts.push_back(text.size() + line);
    // insertText takes the text as characters: nothing in it is read as markup.
    cursor.insertText(pieces.text, format);
    run_starts_.push_back(text.size());
    run_formats_.push_back(std::move(format));
    text += run.text;
  }
  cursor.endEditBlock();
  pieces_.hold(std::move(text), std::move(block_starts));
}

int ResizeTextView::held_offset(int position) const { return static_cast<int>(pieces_.offset_of(position)); }

int ResizeTextView::document_position(int offset) const { return pieces_.position_of(offset); }

QString ResizeTextView::text_between(int from, int to) const {
  if (hidden_) return {};
  const qsizetype start = pieces_.offset_of(from);
  return pieces_.text().mid(start, pieces_.offset_of(to) - start);
}

QString ResizeTextView::shown_text() const { return hidden_ ? QString() : pieces_.text(); }

// Places the pieces above what is kept in sight (the caret after a key took the view to it, else the text at the
// top), then those in sight, and puts that back in sight: the rows above it and in the view change, and Qt
// keeps its top block by number. What a slice leaves goes on from the event loop.
void ResizeTextView::place_in_sight() {
  // Only once the document is laid out at the view's width (not yet while the plain text edit
  // scrolls as it takes a new one; at no width, a line would be one row).
  if (hidden_ || placing_now_ || placing_width_ <= 0 || placing_width_ != viewport()->width()) return;
  if (pieces_.all_placed() && kept_.nothing()) return;
  const QScopedValueRollback<bool> placing(placing_now_, true);
  // What Qt scrolls meanwhile, as it hears of the blocks placed, is not the user's.
  const QScopedValueRollback<bool> own(own_scroll_, true);
  const QDeadlineTimer deadline(PLACING_SLICE_MS);
  if (kept_.nothing()) kept_ = seen_at_top();
  while (!pieces_.all_placed() && !deadline.hasExpired()) {
    const int kept = kept_.caret() ? textCursor().blockNumber()
                                   : document()->findBlock(pieces_.position_of(*kept_.top_text())).blockNumber();
    if (pieces_.placed() <= kept) {
      place_while([&] { return pieces_.placed() <= kept && !deadline.hasExpired(); });
      continue;
    }
    show_kept();
    const int bottom = cursorForPosition(QPoint(0, viewport()->height() - 1)).blockNumber();
    if (pieces_.placed() > bottom) break;
    place_while([&] { return pieces_.placed() <= bottom && !deadline.hasExpired(); });
    // Only its rows and those after it change.
    viewport()->update();
  }
  show_kept();
  // The row the kept text came to is placed: where it starts is what the reader sees at the top
  // (at the value's end, where the kept text could not come to the top, the row there).
  if (kept_.top_text() && !kept_.read() && top_placed() && (shows_kept_top() || end_in_sight())) {
    kept_ = KeptInSight::keep_top_text(top_offset(), true);
  }
  if (deadline.hasExpired() && !pieces_.all_placed()) placing_.start();
}

void ResizeTextView::place_while(const std::function<bool()>& more) {
  const int blocks = document()->blockCount();
  const int lines = document()->lineCount();
  while (!pieces_.all_placed() && more()) pieces_.place_next();
  // Placing tells no one (pieced_text.h): the scroll bar hears of a new number of blocks or rows
  // here. Pieces joined and split again may leave as many blocks in fewer rows: a range kept from
  // before would let the bar (held at its end) set Qt's top past the last row, where no block is.
  if (document()->blockCount() != blocks || document()->lineCount() != lines) controls::text_rows::recount(*this);
  // Blocks joined may leave Qt's top block past the document's end: it would draw nothing.
  if (!firstVisibleBlock().isValid()) set_top_line(verticalScrollBar()->value());
}

controls::text_rows::Row ResizeTextView::top_row() const {
  return controls::text_rows::at_top(firstVisibleBlock(), contentOffset());
}

bool ResizeTextView::top_row_holds(qsizetype offset) const {
  const controls::text_rows::Row top = top_row();
  return top.valid() && top.start() < top.end() && pieces_.offset_of(top.start()) <= offset &&
         offset < pieces_.offset_of(top.end());
}

bool ResizeTextView::shows_kept_top() const { return kept_.top_text() && top_row_holds(*kept_.top_text()); }

bool ResizeTextView::caret_in_sight() const {
  const QRect caret = cursorRect();
  return caret.top() >= 0 && caret.bottom() < viewport()->height();
}

bool ResizeTextView::end_in_sight() const {
  const QTextBlock last = document()->lastBlock();
  qreal top = contentOffset().y();
  for (QTextBlock block = firstVisibleBlock(); block.isValid() && top < viewport()->height(); block = block.next()) {
    // A block not laid out is not drawn yet.
    if (block.layout()->lineCount() == 0) return false;
    const qreal height = blockBoundingRect(block).height();
    if (block == last) {
      const QTextLine row = block.layout()->lineAt(block.layout()->lineCount() - 1);
      return top + block.layout()->position().y() + row.y() + row.height() <= viewport()->height();
    }
    top += height;
  }
  return false;
}

bool ResizeTextView::kept_moved() const {
  if (kept_.caret()) return !caret_in_sight();
  return kept_.top_text() && !top_row_holds(*kept_.top_text()) && !end_in_sight();
}

void ResizeTextView::put_back_kept() {
  if (placing_now_ || !kept_moved()) {
    kept_.in_place();
    return;
  }
  const QScrollBar& bar = *verticalScrollBar();
  const int at = kept_.caret() ? textCursor().position() : pieces_.position_of(*kept_.top_text());
  if (kept_.put_back_from({at, bar.value(), bar.maximum()})) placing_.start();
}

bool ResizeTextView::top_placed() const {
  return firstVisibleBlock().isValid() && firstVisibleBlock().blockNumber() < pieces_.placed();
}

KeptInSight ResizeTextView::seen_at_top() const { return KeptInSight::keep_top_text(top_offset(), top_placed()); }

qsizetype ResizeTextView::top_offset() const {
  if (firstVisibleBlock().isValid()) return pieces_.offset_of(top_row().start());
  // A top left past the document's end (blocks joined since): the line the bar stands at.
  QTextBlock block = document()->findBlockByLineNumber(verticalScrollBar()->value());
  if (!block.isValid()) block = document()->lastBlock();
  return pieces_.offset_of(block.position());
}

void ResizeTextView::show_kept() {
  if (kept_.caret()) {
    const QScopedValueRollback<bool> own(own_scroll_, true);
    // Qt scrolls from its top block, which must be one of the document's.
    if (!firstVisibleBlock().isValid()) set_top_line(0);
    // The bar's range counts the rows of the blocks laid out since it was last set: those from
    // the caret up a view's height are laid out, for it to reach them.
    qreal above = 0;
    for (QTextBlock block = textCursor().block(); block.isValid() && above < 2 * viewport()->height();
         block = block.previous()) {
      above += blockBoundingRect(block).height();
    }
    controls::text_rows::recount(*this);
    ensureCursorVisible();
    // Qt stops where any of the caret's row shows; the row is to show whole.
    QScrollBar& bar = *verticalScrollBar();
    while (cursorRect().bottom() >= viewport()->height() && cursorRect().top() > 0 && bar.value() < bar.maximum()) {
      set_top_line(bar.value() + 1);
    }
    show_caret_on_page();
  } else if (kept_.top_text()) {
    show_from(*kept_.top_text());
  }
}

void ResizeTextView::show_from(qsizetype offset) {
  set_top_line(controls::text_rows::row_number(*this, pieces_.position_of(offset)));
}

// Qt takes its top block anew only when the bar's value changes; blocks placed since (joined and
// split where no one hears of it) may have moved the text of the block it keeps, or left it past
// the document's end, where nothing is painted.
void ResizeTextView::set_top_line(int line) {
  QScrollBar& bar = *verticalScrollBar();
  const QScopedValueRollback<bool> own(own_scroll_, true);
  // The bar's range counts the rows of the blocks laid out when it was last told: a line past it
  // may be one of rows laid out since.
  if (line > bar.maximum()) controls::text_rows::recount(*this);
  line = std::clamp(line, bar.minimum(), bar.maximum());
  // A move there and back repaints the view: only when Qt's top is not that line.
  if (bar.value() == line && bar.maximum() > bar.minimum() && !draws_from(line)) {
    bar.setValue(line < bar.maximum() ? line + 1 : line - 1);
  }
  bar.setValue(line);
}

bool ResizeTextView::draws_from(int line) const {
  const QTextBlock block = document()->findBlockByLineNumber(line);
  if (!block.isValid() || firstVisibleBlock() != block) return false;
  const controls::text_rows::Row top = top_row();
  return top.valid() && top.block == block && block.firstLineNumber() + top.line.lineNumber() == line;
}

// The page the view is on (a detail page scrolls, and parts of it may) shows the caret's row.
void ResizeTextView::show_caret_on_page() {
  const QRect caret = cursorRect();
  for (QWidget* parent = parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
    auto* page = qobject_cast<QScrollArea*>(parent);
    if (page == nullptr || page->widget() == nullptr || !page->widget()->isAncestorOf(this)) continue;
    const QPoint middle = viewport()->mapTo(page->widget(), caret.center());
    page->ensureVisible(middle.x(), middle.y(), 0, caret.height() / 2 + 1);
  }
}

void ResizeTextView::user_scrolled() {
  // The text now at the top is the one to keep there.
  kept_ = {};
}

void ResizeTextView::scrolled() {
  // Qt tells of a scroll here before its bar does: the text kept at the top moved by a scroll not
  // the view's own is the user's choice (a drag, the wheel, an assistive tool setting the bar),
  // to be kept from here on. A move that leaves it there is Qt renumbering its top row once it has
  // counted the rows above. The mouse selecting past the view's edge scrolls it too.
  if (!own_scroll_ && (QGuiApplication::mouseButtons() != Qt::NoButton || !shows_kept_top())) {
    user_scrolled();
  }
  // Once: the repair's own scroll comes back here, for as long as the top stays invalid.
  if (!placing_now_ && !repairing_top_ && !firstVisibleBlock().isValid()) {
    const QScopedValueRollback<bool> repairing(repairing_top_, true);
    set_top_line(verticalScrollBar()->value());
  }
  // Not while Qt scrolls when pieces above the top are to be placed: it goes on from its top
  // block's number.
  if (placing_now_ || pieces_.all_placed()) return;
  if (pieces_.placed() < firstVisibleBlock().blockNumber() || !firstVisibleBlock().isValid()) {
    placing_.start();
  } else {
    place_in_sight();
  }
}

void ResizeTextView::keyPressEvent(QKeyEvent* event) {
  QPlainTextEdit::keyPressEvent(event);
  if (!moves_caret(*event)) return;
  // The key took the view to the caret: it stays in sight while the pieces around it are placed.
  kept_ = KeptInSight::keep_caret(true);
  place_in_sight();
}

void ResizeTextView::showEvent(QShowEvent* event) {
  QPlainTextEdit::showEvent(event);
  // Scrolled while hidden, the plain text edit told no one.
  place_in_sight();
}

// The caret stays where the text was last set, its end, out of sight in a long value, and a
// screen reader reads from the caret: given the focus by the keyboard or an assistive tool, the
// view puts it at the start of the first row in sight (no scroll), unless the user selected
// something. A click places the caret itself; a window or a menu giving the focus back leaves
// it where the user left it.
void ResizeTextView::focusInEvent(QFocusEvent* event) {
  if (controls::reading_focus::taken_to_read(event->reason()) && !textCursor().hasSelection()) {
    // Put where the reader reads, not moved by them: the text kept at the top stays kept.
    const QScopedValueRollback<bool> own(own_scroll_, true);
    QTextCursor caret = textCursor();
    caret.setPosition(top_row().start());
    setTextCursor(caret);
  }
  QPlainTextEdit::focusInEvent(event);
}

QMimeData* ResizeTextView::createMimeDataFromSelection() const {
  const QTextCursor selection = textCursor();
  // Owned by the caller, as Qt asks.
  auto* data = new QMimeData;
  data->setText(text_between(selection.selectionStart(), selection.selectionEnd()));
  return data;
}

void ResizeTextView::content_changed() {
  measured_.clear();
  size_hint_.reset();
  choose_scroll_bar();
  updateGeometry();
  viewport()->update();
}

// Decided by the measure, not left to the plain text edit: it would take the bar for a text
// that fits, while the view waits for its new height, and keep it, since the bar narrows the
// text and makes it taller.
void ResizeTextView::choose_scroll_bar() {
  const bool scrolls = scrollable_ && heightForWidth(width()) - 2 * ROOM >= max_height();
  const auto policy = scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
}

void ResizeTextView::set_scrollable(bool scrollable) {
  scrollable_ = scrollable;
  if (!scrollable_) verticalScrollBar()->setValue(0);
  choose_scroll_bar();
}

void ResizeTextView::resizeEvent(QResizeEvent* event) {
  // The text kept at the top stays kept through a series of width changes, until the user
  // scrolls: the row holding it at another width may start a row earlier, and that start, kept
  // instead, would be in the row before it at the width after. With none kept, the row seen at the
  // top from its start, taken before the scroll bar is chosen: its range changing may scroll.
  const KeptInSight seen = seen_at_top();
  choose_scroll_bar();
  // At another width the plain text edit keeps its top block and row, which then hold other
  // text; and the pieces above the top are placed anew: the text now at the top stays there.
  const bool other_width = viewport()->width() != placing_width_;
  // The caret a key took the view to stays in sight if it is (a page that comes to scroll
  // narrows its views). One moved otherwise (the mouse, the program, an assistive tool) lets the
  // text at the top stay there, as after a scroll.
  if (other_width && placing_width_ > 0 && !(kept_.caret_by_key() && caret_in_sight())) {
    if (!kept_.top_text()) kept_ = seen;
  }
  {
    // Not the user's scroll.
    const QScopedValueRollback<bool> own(own_scroll_, true);
    QPlainTextEdit::resizeEvent(event);
  }
  // The document is laid out at the viewport's width from here on.
  if (other_width) {
    placing_width_ = viewport()->width();
    pieces_.unplace(placing_width_);
  }
  place_in_sight();
}

void ResizeTextView::blur() {
  if (deblurred_ || hidden_) return;
  const QString before = shown_text();
  hidden_ = true;
  document()->clear();
  pieces_.hold({}, {0});
  setTextInteractionFlags(Qt::NoTextInteraction);
  viewport()->setCursor(Qt::PointingHandCursor);
  // The mask says to the eye that a value is there; a screen reader hears it here.
  setAccessibleDescription(QStringLiteral("Hidden. Click to show the value."));
  content_changed();
  controls::accessible::held_text::tell_change(*this, before, {});
}

void ResizeTextView::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  deblurred_ = true;
  if (!hidden_) return;
  hidden_ = false;
  show_runs();
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  viewport()->setCursor(Qt::IBeamCursor);
  setAccessibleDescription(QString());
  content_changed();
  controls::accessible::held_text::tell_change(*this, {}, shown_text());
  place_in_sight();
}

// The page scrolls, unless the value is taller than the view and the wheel scrolls it; it
// gives the wheel back to the page at either end. No zoom with Ctrl.
void ResizeTextView::wheelEvent(QWheelEvent* event) {
  if (!scrollable_ || verticalScrollBar()->maximum() == 0 || event->modifiers().testFlag(Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

int ResizeTextView::max_height() const { return QFontMetrics(font_).lineSpacing() * MAX_LINES; }

// The text's lines laid out as the document lays out its blocks, a long line by the rule its
// pieces are placed by.
ResizeTextView::TopLines ResizeTextView::lay_out_top(qreal text_width) const {
  const qreal limit = max_height();
  const QString& text = pieces_.text();
  const long_lines::TextStyle style = pieces_.style();
  // Unwrapped, only the widest row counts, and one of a piece's length is wider than any screen.
  const qsizetype longest_row = text_width >= UNWRAPPED ? long_lines::MAX_PIECE : std::numeric_limits<qsizetype>::max();
  TopLines top;
  Qt::LayoutDirection direction = long_lines::line_direction(text, 0);
  // Where one row holds a whole stretch (a width as wide as the widest of the top rows), the next
  // starts as long as that one had to be, and no stretch is laid out twice for nothing.
  qsizetype length = long_lines::MAX_PIECE;
  for (qsizetype start = 0; top.height <= limit;) {
    const auto stretch = long_lines::lay_out_stretch(text, start, text_width, style, direction, longest_row, length);
    length = std::clamp(stretch.layout->text().size(), long_lines::MAX_PIECE, 2 * long_lines::MAX_PIECE);
    for (int i = 0; i < stretch.rows && top.height <= limit; ++i) {
      const QTextLine row = stretch.layout->lineAt(i);
      top.height += row.height();
      if (row.leading() < 0) top.height += std::ceil(row.leading());
      top.widest = std::max(top.widest, row.naturalTextWidth());
    }
    if (stretch.end == text.size()) break;
    start = stretch.line_ends ? stretch.end + long_lines::line_break_length(text, stretch.end) : stretch.end;
    // Taken once a line: a line with no strong character is read to its end.
    if (stretch.line_ends) direction = long_lines::line_direction(text, start);
  }
  return top;
}

// The text a copy kept at `offset` of `before` is at in `after`: the same where the text before it is
// the same, moved with the text after it where only that is, else as far into the changed text.
qsizetype ResizeTextView::kept_offset(const QString& before, const QString& after, qsizetype offset) {
  const qsizetype shorter = std::min(before.size(), after.size());
  const qsizetype same_start = std::mismatch(before.begin(), before.begin() + shorter, after.begin()).first - before.begin();
  if (offset <= same_start) return std::min(offset, after.size());
  const qsizetype same_end =
      std::mismatch(before.rbegin(), before.rbegin() + (shorter - same_start), after.rbegin()).first - before.rbegin();
  if (offset >= before.size() - same_end) return offset + after.size() - before.size();
  const qsizetype changed_before = before.size() - same_end - same_start;
  const qsizetype changed_after = after.size() - same_end - same_start;
  return same_start + static_cast<qsizetype>(static_cast<double>(offset - same_start) * changed_after / changed_before);
}

QList<QTextLayout::FormatRange> ResizeTextView::formats_between(qsizetype from, qsizetype to) const {
  QList<QTextLayout::FormatRange> formats;
  const auto first = std::upper_bound(run_starts_.begin(), run_starts_.end(), from);
  if (first == run_starts_.begin()) return formats;
  for (auto run = static_cast<std::size_t>(first - run_starts_.begin() - 1);
       run < run_starts_.size() && run_starts_[run] < to; ++run) {
    const qsizetype run_end = run + 1 < run_starts_.size() ? run_starts_[run + 1] : pieces_.text().size();
    const qsizetype start = std::max(run_starts_[run], from);
    const qsizetype end = std::min(run_end, to);
    if (end > start) {
      formats.append({static_cast<int>(start - from), static_cast<int>(end - start), run_formats_[run]});
    }
  }
  return formats;
}

int ResizeTextView::heightForWidth(int width) const {
  if (hidden_) return QFontMetrics(font_).height() + 2 * ROOM;
  // The page's layout asks at the size hint's width too, the dearest to measure (a long line's
  // rows as wide as the widest of its top): kept apart from the widths the window goes through.
  if (size_hint_ && size_hint_->width() == width) return size_hint_->height();
  for (const auto& [measured_width, height] : measured_) {
    if (measured_width == width) return height;
  }
  const qreal text = lay_out_top(std::max(1, width - 2 * PADDING)).height;
  // One pixel more than the lines: a plain text edit takes a line that ends on the viewport's
  // last pixel for one cut off, and would scroll by it.
  const int height = (text > max_height() ? max_height() : static_cast<int>(std::ceil(text)) + 1) + 2 * ROOM;
  if (measured_.size() == MEASURED_WIDTHS) measured_.erase(measured_.begin());
  measured_.emplace_back(width, height);
  return height;
}

QSize ResizeTextView::sizeHint() const {
  // Asked again at every pass of the page's layout: a long line's top rows laid out unwrapped, and
  // again at that width, once for each text.
  if (size_hint_) return *size_hint_;
  // The width of the longest of the lines from the top, unwrapped.
  const int ideal = hidden_ ? MASK_WIDTH : static_cast<int>(std::ceil(lay_out_top(UNWRAPPED).widest));
  const int width = ideal + 2 * PADDING + 1;
  size_hint_ = QSize(width, heightForWidth(width));
  return *size_hint_;
}

QSize ResizeTextView::minimumSizeHint() const { return {MINIMUM_WIDTH, QFontMetrics(font_).height() + 2 * ROOM}; }

void ResizeTextView::paintEvent(QPaintEvent* event) {
  if (hidden_) {
    paint_mask();
    return;
  }
  QPlainTextEdit::paintEvent(event);
  // Drawing lays out the blocks in sight, and Qt had counted a row for each one not laid out yet:
  // the text kept at the top moves where the new counts took it.
  put_back_kept();
}

void ResizeTextView::paint_mask() {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  const int line = QFontMetrics(font_).height();
  const int width = std::min(MASK_WIDTH, viewport()->width());
  const QRectF pill(0.5, 2.5, width - 1.0, line - 5.0);
  QColor fill = color_;
  fill.setAlphaF(0.10);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  QColor dot = color_;
  dot.setAlphaF(0.55);
  painter.setBrush(dot);
  const qreal radius = std::max(1.5, pill.height() / 7);
  const qreal step = (pill.width() - pill.height()) / (MASK_DOTS - 1);
  for (int i = 0; i < MASK_DOTS; ++i)
    painter.drawEllipse(QPointF(pill.left() + pill.height() / 2 + i * step, pill.center().y()), radius, radius);
}

ResizeTextView* title_text_view_resizable(const QColor& color, double font_size, QWidget* parent) {
  return new ResizeTextView(color, font_size, parent);
}

void label_text_storage(ResizeTextView& view, const QColor& value_color, const QColor& key_color,
                        const std::map<std::string, std::string>& entries, double size) {
  if (entries.empty()) {
    view.set_text(QStringLiteral("—"));
    return;
  }
  const QFont key_font = controls::fonts::ui_font(size - 2, QFont::Light);
  const QFont value_font = controls::fonts::ui_font(size, QFont::Light);
  std::vector<TextRun> runs;
  runs.reserve(entries.size() * 2);
  bool first = true;
  for (const auto& [key, value] : entries) {
    QString key_part = first ? QString() : QStringLiteral("\n");
    first = false;
    // One line per entry, whatever the key and value hold.
    key_part += controls::outside_text::single_line(QString::fromStdString(key)) + QStringLiteral(":");
    runs.push_back({std::move(key_part), key_color, key_font});
    runs.push_back({QStringLiteral(" ") + controls::outside_text::single_line(QString::fromStdString(value)),
                    value_color, value_font});
  }
  view.set_runs(std::move(runs));
}

}  // namespace elements::common::text_field
