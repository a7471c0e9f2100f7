#pragma once

// The one painter of a resource table's cells: every cell kind is drawn here, with no widget per
// cell. Text cells are one line centred vertically and cut at the tail; links are drawn in the link
// colour and underlined while hovered; states and ratios in their class's colour; chips as rounded
// labels; containers as small squares in their state's colour; warnings with a pulsing dot before
// their text; multi-line titles wrap and make their row as high as they need, up to a few lines.

#include <optional>
#include <string_view>

#include <QFont>
#include <QFontMetrics>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "app/controls/style.h"
#include "app/controls/table/laid_out_texts.h"
#include "app/controls/table/wrapped_texts.h"
#include "background/row_set/cell_view.h"

namespace controls::table {

class TableModel;

class CellDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // Rows are this high unless a multi-line title needs more.
  static constexpr int ROW_HEIGHT = 23;

  CellDelegate(style::Style style, const TableModel& model, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // The height a multi-line title needs in a column this wide (at most a few lines).
  int multi_line_height(std::string_view text, int column_width) const;
  // A multi-line title as drawn in a column this wide.
  const WrappedTexts::Wrapped& wrapped(std::string_view text, int column_width) const;
  // Where the text of a link cell lies (its hover and click area); nothing for other cells.
  std::optional<QRect> link_rect(const row_set::CellView& cell, const QRect& cell_rect) const;

  // The link cell under the pointer, underlined when painted.
  void set_hovered_link(const QPersistentModelIndex& index) { hovered_link_ = index; }
  // The opacity the warning dots are painted with now.
  void set_pulse_opacity(double opacity) { pulse_opacity_ = opacity; }

  // Whether the paints since the last clear drew cells that change as time passes: ages (and last
  // restarts) or warning dots. The table then runs its clocks, which find such cells where the
  // rows in view have them at each tick, wherever the rows' pixels were moved since.
  bool painted_ages() const { return painted_ages_; }
  bool painted_dots() const { return painted_dots_; }
  void clear_painted() const;
  // Where a warning cell draws its dot.
  static QRect dot_rect(const QRect& cell_rect);

 private:
  void paint_text(QPainter& painter, const QRect& rect, const QString& text, const QColor& color,
                  bool underline) const;
  void paint_chips(QPainter& painter, const QRect& rect, const row_set::CellView& cell) const;
  void paint_containers(QPainter& painter, const QRect& rect,
                        const std::vector<row_set::cell_view::Container>& containers) const;
  void paint_dot(QPainter& painter, const QRect& rect) const;
  const QPixmap& dot_pixmap(qreal device_pixel_ratio) const;

  style::Style style_;
  const TableModel& model_;
  QFont font_;
  QFontMetrics metrics_;
  mutable LaidOutTexts texts_;
  mutable WrappedTexts wrapped_;
  QPersistentModelIndex hovered_link_;
  double pulse_opacity_ = 1.0;
  mutable QPixmap dot_;
  mutable bool painted_ages_ = false;
  mutable bool painted_dots_ = false;
};

}  // namespace controls::table
