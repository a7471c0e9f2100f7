/*
 * Paints each table cell according to the kind of value the model gives for it, and answers size
 * and tooltip requests for cells. paint reads the cell and its text colour, then dispatches on the
 * value: wrapped multi-line titles, links underlined while hovered, a warning dot before text,
 * chips for states and tags, coloured squares for containers, and plain text otherwise. Text
 * layouts come from two caches built with the delegate's font. painted_ages_ and painted_dots_
 * record whether any paint drew an age or a dot, until clear_painted resets them.
 */
#include "app/controls/table/cell_delegate.h"

#include <cmath>

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "app/controls/fonts.h"
#include "app/controls/table/cell_text.h"
#include "app/controls/table/table_model.h"
#include "app/symbols/symbol_render.h"

namespace controls::table {

namespace {

using row_set::CellView;

// Every text area is inset by this on both sides.
constexpr int TEXT_INSET = 4;
constexpr int DOT_SIZE = 8;
constexpr int DOT_SPACING = 5;
constexpr int CHIP_SPACING = 5;
constexpr int CHIP_PADDING = 5;
constexpr int CHIP_RADIUS = 4;
constexpr int SQUARE_SIZE = 12;
constexpr int MULTI_LINE_MARGIN = 4;

// The warning dot's red: the platform's named red.
const QColor DOT_RED(255, 0, 0);

// Several pages of a wide table's texts; a few MB at most.
constexpr std::size_t LAID_OUT_TEXTS = 4096;
// Several pages of events' messages.
constexpr std::size_t WRAPPED_TEXTS = 512;

// The text area of a cell after its leading dot, when it has one.
QRect text_area(const QRect& rect, bool after_dot) {
  // A cell at x 100 and 120 wide with a dot gets a text area starting at 117 and 99 pixels wide: 4
  // + 8 + 5 on the left, 4 on the right.
  const int left = TEXT_INSET + (after_dot ? DOT_SIZE + DOT_SPACING : 0);
  return rect.adjusted(left, 0, -TEXT_INSET, 0);
}

const std::vector<CellView::Warning>* warnings_of(const CellView& cell) {
  // Only the two warning kinds yield warnings; every other cell gives null.
  if (const auto* warn = std::get_if<CellView::Warn>(&cell.value)) return &*warn->warnings;
  if (const auto* warn = std::get_if<CellView::WarnLink>(&cell.value)) return &*warn->warnings;
  return nullptr;
}

}  // namespace

CellDelegate::CellDelegate(style::Style style, const TableModel& model, QObject* parent)
    : QStyledItemDelegate(parent),
      style_(std::move(style)),
      model_(model),
      font_(fonts::ui_font(style_.font_size)),
      metrics_(font_),
      texts_(font_, LAID_OUT_TEXTS),
      wrapped_(font_, WRAPPED_TEXTS) {}

// The flags stay set across paints until this runs, so together they tell whether anything painted
// since the last reset showed an age or a dot.
void CellDelegate::clear_painted() const {
  painted_ages_ = false;
  painted_dots_ = false;
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto cell = model_.cell(index.row(), index.column());
  // A missing or Empty cell returns before any painter state changes, so save and restore stay
  // paired.
  if (!cell || std::holds_alternative<CellView::Empty>(cell->value)) return;
  const QRect& rect = option.rect;
  painter->save();
  // The clip keeps wrapped lines, chips and squares inside the cell; restore undoes the clip, font
  // and pen before the next cell.
  painter->setClipRect(rect);
  painter->setFont(font_);
  const QColor color = cell_text_color(*cell, style_);
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, CellView::TitleMultiple>) {
          const QRect area = text_area(rect, false);
          // Wrapped to the cell width less both insets, the same width sizeHint uses, so the lines
          // match the row height computed for them. The block is centred vertically.
          const auto& lines = wrapped(value.text, rect.width());
          painter->setPen(color);
          qreal top = area.top() + (area.height() - lines.height) / 2.0;
          for (const auto& line : lines.lines) {
            painter->drawStaticText(QPointF(area.left(), top), line);
            top += wrapped_.line_height();
          }
        } else if constexpr (std::is_same_v<T, CellView::TitleLink>) {
          // Underlined only while the hovered index is this cell.
          paint_text(*painter, text_area(rect, false), cell_text(*cell, model_.now()), color, hovered_link_ == index);
        } else if constexpr (std::is_same_v<T, CellView::Warn> || std::is_same_v<T, CellView::WarnLink>) {
          // Set as soon as a dot is painted, so the flag records dots from any paint since
          // clear_painted.
          painted_dots_ = true;
          paint_dot(*painter, rect);
          paint_text(*painter, text_area(rect, true), cell_text(*cell, model_.now()), color,
                     std::is_same_v<T, CellView::WarnLink> && hovered_link_ == index);
        } else if constexpr (std::is_same_v<T, CellView::Status> || std::is_same_v<T, CellView::Tags>) {
          paint_chips(*painter, rect, *cell);
        } else if constexpr (std::is_same_v<T, CellView::Containers>) {
          paint_containers(*painter, rect, value.containers);
        } else {
          // Records that an age was painted since the last clear_painted.
          if constexpr (std::is_same_v<T, CellView::Age>) painted_ages_ = true;
          paint_text(*painter, text_area(rect, false), cell_text(*cell, model_.now()), color, false);
        }
      },
      cell->value);
  painter->restore();
}

void CellDelegate::paint_text(QPainter& painter, const QRect& rect, const QString& text, const QColor& color,
                              bool underline) const {
  // A column too narrow for any text draws nothing.
  if (rect.width() <= 0) return;
  const QStaticText& laid = texts_.get(text, rect.width(), underline);
  // An underlined layout is drawn in the cache's underlined font, then the plain font is put back
  // for the rest of the cell.
  if (underline) painter.setFont(texts_.font(true));
  painter.setPen(color);
  // Centred on one line height: a 24-pixel cell with a 16-pixel line starts its text 4 pixels
  // below the top.
  painter.drawStaticText(QPointF(rect.left(), rect.top() + (rect.height() - texts_.line_height()) / 2.0), laid);
  if (underline) painter.setFont(font_);
}

void CellDelegate::paint_chips(QPainter& painter, const QRect& rect, const CellView& cell) const {
  QStringList texts;
  std::vector<QColor> colors;
  if (const auto* status = std::get_if<CellView::Status>(&cell.value)) {
    for (const auto& state : status->states) {
      texts.push_back(QString::fromStdString(state.text()));
      // Each state's chip text takes its state colour; tags below all use the table's text colour.
      colors.push_back(style_.state_color(state.kind()));
    }
  } else if (const auto* tags = std::get_if<CellView::Tags>(&cell.value)) {
    for (const auto& tag : tags->tags) {
      texts.push_back(QString::fromStdString(tag));
      colors.push_back(style_.table.text);
    }
  }
  // The chips stand in a row, inset by their spacing on both sides. One that does not fit whole is
  // shortened to the room left and ends in an ellipsis; where too little room is left even for that,
  // the chip before it gives up its last letters for the ellipsis. No word is cut without a mark, and
  // a row that does not show all its chips whole ends in one.
  struct Placed {
    int x;
    QString text;
    QColor color;
  };
  std::vector<Placed> placed;
  // right is the farthest x a chip may reach, CHIP_SPACING short of the cell's right edge.
  // shortest is the width of a chip that holds only an ellipsis.
  const int right = rect.right() + 1 - CHIP_SPACING;
  const QString ellipsis(QChar(0x2026));
  const int shortest = metrics_.horizontalAdvance(ellipsis) + 2 * CHIP_PADDING;
  const auto shortened = [&](const QString& text, int width) {
    const QString elided = metrics_.elidedText(text, Qt::ElideRight, width);
    // elidedText can return an empty string when not even an ellipsis fits; a lone ellipsis is
    // used then.
    return elided.isEmpty() ? ellipsis : elided;
  };
  int x = rect.left() + CHIP_SPACING;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    const QColor& color = colors[static_cast<std::size_t>(i)];
    const int width = metrics_.horizontalAdvance(texts[i]) + 2 * CHIP_PADDING;
    // A cell at x 0 and 100 wide gives right 95 and a first x of 5. Chips 40 and 30 wide land at 5
    // and 50, leaving x at 85. A third chip 30 wide then has 10 pixels of room and is shown
    // shortened only if 10 is at least shortest.
    if (x + width <= right) {
      placed.push_back({x, texts[i], color});
      x += width + CHIP_SPACING;
      continue;
    }
    if (const int room = right - x; room >= shortest) {
      placed.push_back({x, shortened(texts[i], room - 2 * CHIP_PADDING), color});
    } else if (!placed.empty()) {
      auto& last = placed.back();
      last.text = shortened(last.text, metrics_.horizontalAdvance(last.text) - 1);
    }
    // At most one chip is shortened; every chip after it is dropped.
    break;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  // At most the font height plus 2, leaving at least 3 pixels above and below; top centres the
  // chip in the cell.
  const int height = std::min(rect.height() - 6, metrics_.height() + 2);
  const int top = rect.top() + (rect.height() - height) / 2;
  for (const auto& chip : placed) {
    // The width is recomputed from the placed text, so a shortened chip's box fits its shortened
    // text.
    const QRectF box(chip.x, top, metrics_.horizontalAdvance(chip.text) + 2 * CHIP_PADDING, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style_.table.chip_background);
    painter.drawRoundedRect(box, CHIP_RADIUS, CHIP_RADIUS);
    painter.setPen(chip.color);
    painter.drawText(box, Qt::AlignCenter, chip.text);
  }
}

void CellDelegate::paint_containers(QPainter& painter, const QRect& rect,
                                    const std::vector<row_set::cell_view::Container>& containers) const {
  painter.setRenderHint(QPainter::Antialiasing);
  const int h = rect.height();
  const int w = rect.width();
  const int top = (h - SQUARE_SIZE) / 2;
  for (std::size_t i = 0; i < containers.size(); ++i) {
    // Squares step by the cell height less 5, starting at 5, and stop once x + (h − 10) passes the
    // width. With h 24 they stand at 5, 24, 43 and so on, each needing 14 pixels.
    const int x = (h - 5) * static_cast<int>(i) + 5;
    if (x + (h - 10) > w) break;
    const QColor& color = style_.state_color(containers[i].state.kind());
    painter.setPen(QPen(color, 1.0));
    painter.setBrush(color);
    // Inset by half a pixel and made one pixel smaller, so the 1-pixel outline lands on whole
    // pixels.
    painter.drawRoundedRect(QRectF(rect.left() + x + 0.5, rect.top() + top + 0.5, SQUARE_SIZE - 1, SQUARE_SIZE - 1),
                            1, 1);
  }
}

const QPixmap& CellDelegate::dot_pixmap(qreal device_pixel_ratio) const {
  // One pixmap is kept and rebuilt only when the ratio differs from the last one asked for.
  if (dot_.isNull() || dot_.devicePixelRatio() != device_pixel_ratio) {
    dot_ = app::symbols::symbol_pixmap(app::symbols::SymbolName::CircleFill, app::symbols::Hierarchical{DOT_RED},
                                       DOT_SIZE, device_pixel_ratio);
  }
  return dot_;
}

QRect CellDelegate::dot_rect(const QRect& cell_rect) {
  // Centred vertically at the left inset, where text_area leaves room for it.
  return {cell_rect.left() + TEXT_INSET, cell_rect.top() + (cell_rect.height() - DOT_SIZE) / 2, DOT_SIZE, DOT_SIZE};
}

void CellDelegate::paint_dot(QPainter& painter, const QRect& rect) const {
  painter.save();
  // pulse_opacity_ fades every dot alike; save and restore keep that opacity from reaching the
  // text painted next.
  painter.setOpacity(pulse_opacity_);
  painter.drawPixmap(dot_rect(rect), dot_pixmap(painter.device()->devicePixelRatioF()));
  painter.restore();
}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto cell = model_.cell(index.row(), index.column());
  const int width = option.rect.width();
  if (cell) {
    if (const auto* multi = std::get_if<CellView::TitleMultiple>(&cell->value)) {
      // Only multi-line titles ask for more height; other cells, and missing ones, get ROW_HEIGHT
      // at the given width.
      return {width, multi_line_height(multi->text, width)};
    }
  }
  return {width, ROW_HEIGHT};
}

const WrappedTexts::Wrapped& CellDelegate::wrapped(std::string_view text, int column_width) const {
  // Never less than 1, so a collapsed column still gets a positive wrap width.
  return wrapped_.get(text, std::max(1, column_width - 2 * TEXT_INSET));
}

int CellDelegate::multi_line_height(std::string_view text, int column_width) const {
  const qreal height = wrapped(text, column_width).height;
  // Lines totalling 46.5 pixels give 47 + 8 = 55, but the height is never below ROW_HEIGHT.
  return std::max(ROW_HEIGHT, static_cast<int>(std::ceil(height)) + 2 * MULTI_LINE_MARGIN);
}

std::optional<QRect> CellDelegate::link_rect(const CellView& cell, const QRect& cell_rect) const {
  bool after_dot = false;
  if (std::holds_alternative<CellView::WarnLink>(cell.value)) {
    after_dot = true;
  } else if (!std::holds_alternative<CellView::TitleLink>(cell.value)) {
    return std::nullopt;
  }
  const QString text = cell_text(cell, {});
  // Uses the same area as paint, so a warning dot shifts the link's box right. The box is the
  // text's width, capped at the area, and one font height, centred like the painted text.
  const QRect area = text_area(cell_rect, after_dot);
  const int width = std::min(area.width(), metrics_.horizontalAdvance(text));
  const int height = std::min(area.height(), metrics_.height());
  return QRect(area.left(), area.top() + (area.height() - height) / 2, width, height);
}

bool CellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
  // Only tooltip events are handled here; other help events go to the base class.
  if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
  QString tip;
  if (const auto cell = model_.cell(index.row(), index.column())) {
    const QRect& rect = option.rect;
    if (const auto* containers = std::get_if<CellView::Containers>(&cell->value)) {
      const int step = std::max(1, rect.height() - 5);
      // The index is the pointer's distance from the cell's left edge, counted as 0 left of it,
      // divided by the step paint uses. With h 24, x 30 gives 30 / 19 = 1. The max(1, …) keeps a
      // very short cell from dividing by zero.
      const auto at = static_cast<std::size_t>(std::max(0, event->pos().x() - rect.left()) / step);
      if (at < containers->containers.size()) tip = QString::fromStdString(containers->containers[at].name);
    } else if (const auto* warnings = warnings_of(*cell); warnings && !warnings->empty()) {
      // The target spans the full cell height over the dot's columns, so it is easier to hit than
      // the 8-pixel dot.
      const QRect dot(rect.left() + TEXT_INSET, rect.top(), DOT_SIZE, rect.height());
      if (dot.contains(event->pos())) tip = warnings_tooltip(*warnings);
    }
  }
  if (tip.isEmpty()) {
    // Hides any tooltip still showing from another cell.
    QToolTip::hideText();
  } else {
    // Names and warnings come from the cluster: escaped, so that the tooltip never reads them as markup.
    QToolTip::showText(event->globalPos(), QStringLiteral("<p style='white-space:pre'>%1</p>").arg(tip.toHtmlEscaped()),
                       view->viewport());
  }
  // Returns true either way, so the base class never shows a tooltip for these events.
  return true;
}

}  // namespace controls::table
