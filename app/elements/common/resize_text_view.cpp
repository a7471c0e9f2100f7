#include "app/elements/common/resize_text_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include "app/controls/fonts.h"
#include "app/controls/outside_text.h"
#include "app/controls/scroll_view.h"
#include "app/elements/common/long_lines.h"

namespace elements::common::text_field {

namespace {

// The inset of the text from the view's left and right edges.
constexpr int PADDING = 5;
// The mask is as wide whatever it hides, so that it does not give the value's length away.
constexpr int MASK_WIDTH = 104;
constexpr int MASK_DOTS = 8;
constexpr int MINIMUM_WIDTH = 40;
// Widths whose heights are kept: a scroll area asks with and without its scroll bar.
constexpr std::size_t MEASURED_WIDTHS = 4;

// A line width that wraps nothing.
constexpr qreal UNWRAPPED = 1e9;

}  // namespace

ResizeTextView::ResizeTextView(QColor color, double font_size, QWidget* parent)
    : QPlainTextEdit(parent), color_(std::move(color)), font_(controls::fonts::ui_font(font_size)) {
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
  setViewportMargins(PADDING, 0, PADDING, 0);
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
}

void ResizeTextView::set_text(const QString& text) { set_runs({TextRun{text, std::nullopt, std::nullopt}}); }

void ResizeTextView::set_runs(std::vector<TextRun> runs) {
  if (runs == runs_) return;
  runs_ = std::move(runs);
  // A new copy of a long value keeps the lines the user scrolled to in sight.
  const int top_line = verticalScrollBar()->value();
  if (!hidden_) show_runs();
  content_changed();
  verticalScrollBar()->setValue(top_line);
}

void ResizeTextView::show_runs() {
  QTextDocument& doc = *document();
  doc.clear();
  block_starts_.assign(1, 0);
  QTextCursor cursor(&doc);
  // One change of the document for all the runs.
  cursor.beginEditBlock();
  qsizetype line_length = 0;
  qsizetype run_start = 0;
  for (const auto& run : runs_) {
    QTextCharFormat format;
    format.setFont(run.font.value_or(font_), QTextCharFormat::FontPropertiesAll);
    format.setForeground(run.color.value_or(color_));
    auto pieces = long_lines::break_long_lines(run.text, line_length);
    for (const qsizetype line : pieces.line_starts) block_starts_.push_back(run_start + line);
    // insertText takes the text as characters: nothing in it is read as markup.
    cursor.insertText(pieces.text, format);
    run_start += run.text.size();
  }
  cursor.endEditBlock();
}

qsizetype ResizeTextView::held_position(int position) const {
  const QTextBlock block = document()->findBlock(position);
  const auto number = static_cast<std::size_t>(std::max(block.blockNumber(), 0));
  if (number >= block_starts_.size()) return 0;
  return block_starts_[number] + position - block.position();
}

QString ResizeTextView::text_between(int from, int to) const {
  if (hidden_) return {};
  QString held;
  for (const auto& run : runs_) held += run.text;
  const qsizetype start = held_position(from);
  return held.mid(start, held_position(to) - start);
}

QString ResizeTextView::shown_text() const { return text_between(0, document()->characterCount() - 1); }

QMimeData* ResizeTextView::createMimeDataFromSelection() const {
  const QTextCursor selection = textCursor();
  // Owned by the caller, as Qt asks.
  auto* data = new QMimeData;
  data->setText(text_between(selection.selectionStart(), selection.selectionEnd()));
  return data;
}

void ResizeTextView::content_changed() {
  measured_.clear();
  choose_scroll_bar();
  updateGeometry();
  viewport()->update();
}

// Decided by the measure, not left to the plain text edit: it would take the bar for a text
// that fits, while the view waits for its new height, and keep it, since the bar narrows the
// text and makes it taller.
void ResizeTextView::choose_scroll_bar() {
  const bool scrolls = scrollable_ && heightForWidth(width()) >= max_height();
  const auto policy = scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
}

void ResizeTextView::set_scrollable(bool scrollable) {
  scrollable_ = scrollable;
  if (!scrollable_) verticalScrollBar()->setValue(0);
  choose_scroll_bar();
}

void ResizeTextView::resizeEvent(QResizeEvent* event) {
  choose_scroll_bar();
  QPlainTextEdit::resizeEvent(event);
}

void ResizeTextView::blur() {
  if (deblurred_ || hidden_) return;
  hidden_ = true;
  document()->clear();
  setTextInteractionFlags(Qt::NoTextInteraction);
  viewport()->setCursor(Qt::PointingHandCursor);
  // The mask says to the eye that a value is there; a screen reader hears it here.
  setAccessibleDescription(QStringLiteral("Hidden. Click to show the value."));
  content_changed();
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

ResizeTextView::TopLines ResizeTextView::lay_out_top(qreal text_width) const {
  const qreal limit = max_height();
  const QTextOption option = document()->defaultTextOption();
  TopLines top;
  for (QTextBlock block = document()->begin(); block.isValid() && top.height <= limit; block = block.next()) {
    // Made as the document's layout makes the lines of a block.
    QTextLayout lines(block.text(), block.charFormat().font().resolve(document()->defaultFont()));
    lines.setTextOption(option);
    lines.setFormats(block.textFormats());
    lines.beginLayout();
    for (QTextLine line = lines.createLine(); line.isValid() && top.height <= limit; line = lines.createLine()) {
      line.setLeadingIncluded(true);
      line.setLineWidth(text_width);
      top.height += line.height();
      if (line.leading() < 0) top.height += std::ceil(line.leading());
      top.widest = std::max(top.widest, line.naturalTextWidth());
    }
    lines.endLayout();
  }
  return top;
}

int ResizeTextView::heightForWidth(int width) const {
  if (hidden_) return QFontMetrics(font_).height();
  for (const auto& [measured_width, height] : measured_) {
    if (measured_width == width) return height;
  }
  const qreal text = lay_out_top(std::max(1, width - 2 * PADDING)).height;
  // One pixel more than the lines: a plain text edit takes a line that ends on the viewport's
  // last pixel for one cut off, and would scroll by it.
  const int height = text > max_height() ? max_height() : static_cast<int>(std::ceil(text)) + 1;
  if (measured_.size() == MEASURED_WIDTHS) measured_.erase(measured_.begin());
  measured_.emplace_back(width, height);
  return height;
}

QSize ResizeTextView::sizeHint() const {
  // The width of the longest of the lines from the top, unwrapped.
  const int ideal = hidden_ ? MASK_WIDTH : static_cast<int>(std::ceil(lay_out_top(UNWRAPPED).widest));
  const int width = ideal + 2 * PADDING + 1;
  return {width, heightForWidth(width)};
}

QSize ResizeTextView::minimumSizeHint() const { return {MINIMUM_WIDTH, QFontMetrics(font_).height()}; }

void ResizeTextView::paintEvent(QPaintEvent* event) {
  if (hidden_) {
    paint_mask();
    return;
  }
  QPlainTextEdit::paintEvent(event);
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
