#include "app/controls/table/table.h"

#include <algorithm>
#include <cmath>

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/controls/hyper_link_event.h"
#include "app/controls/scroll_view.h"
#include "app/controls/table/cell_delegate.h"
#include "app/controls/table/context_menu_item.h"
#include "app/controls/table/table_header.h"

namespace controls::table {

namespace {

constexpr int DEFAULT_COLUMN_WIDTH = 100;
constexpr qreal SCROLLER_ALPHA = 0.4;
// Wide enough for a generated name's readable part; the table scrolls sideways for the rest.
constexpr int MIN_FIRST_COLUMN_WIDTH = 170;
constexpr int AGE_TICK_MS = 1000;
// About 30 frames a second for the warning dots' pulse.
constexpr int PULSE_TICK_MS = 33;
// One pulse: from full opacity down to PULSE_LOW and back, each way in 0.6 s.
constexpr qint64 PULSE_HALF_MS = 600;
constexpr double PULSE_LOW = 0.1;
constexpr qreal SELECTION_INSET = 5;
constexpr qreal SELECTION_RADIUS = 6;

double pulse_opacity(qint64 elapsed_ms) {
  const auto phase = static_cast<double>(elapsed_ms % (2 * PULSE_HALF_MS)) / static_cast<double>(PULSE_HALF_MS);
  const double fall = phase < 1.0 ? phase : 2.0 - phase;
  return 1.0 - (1.0 - PULSE_LOW) * fall;
}

}  // namespace

Table::Table(style::Style style, row_set::RowSet rows, std::shared_ptr<TableActions> actions, QWidget* parent)
    : QTableView(parent), style_(std::move(style)), actions_(std::move(actions)) {
  model_ = new TableModel(std::move(rows), this);
  delegate_ = new CellDelegate(style_, *model_, this);
  header_ = new TableHeader(style_, this);
  header_->setDefaultSectionSize(DEFAULT_COLUMN_WIDTH);
  setHorizontalHeader(header_);
  setModel(model_);
  setItemDelegate(delegate_);
  const auto& columns = model_->columns();
  // A column's width never hides its own title.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!columns[i].width) continue;
    const int section = static_cast<int>(i);
    const int title = header_->title_width(model_->headerData(section, Qt::Horizontal).toString());
    header_->resizeSection(section, std::max(title, static_cast<int>(std::lround(*columns[i].width))));
  }

  auto* rows_header = verticalHeader();
  rows_header->hide();
  rows_header->setMinimumSectionSize(1);
  rows_header->setDefaultSectionSize(CellDelegate::ROW_HEIGHT);
  rows_header->setSectionResizeMode(QHeaderView::Fixed);

  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // Both bars thin and faint wherever a table stands. The sideways one stays: a desktop mouse
  // has no sideways wheel, and the columns right of a narrow view must still be reachable.
  scroll_view::set_up_scroll_area(*this);
  scroll_view::set_scroller_alpha(*verticalScrollBar(), SCROLLER_ALPHA);
  scroll_view::set_scroller_alpha(*horizontalScrollBar(), SCROLLER_ALPHA);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(true);
  // Selected rows are drawn as one rounded shape under the cells; the style draws no highlight.
  QPalette colors = palette();
  colors.setColor(QPalette::Base, style_.table.background);
  colors.setColor(QPalette::Window, style_.table.background);
  colors.setColor(QPalette::Highlight, Qt::transparent);
  colors.setColor(QPalette::HighlightedText, style_.table.text);
  setPalette(colors);
  // Header clicks sort through the rows (TableModel::sort); the rows start sorted by name.
  setSortingEnabled(true);

  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { capture_selection(); });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { capture_selection(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    restore_selection();
    fit_rows();
  });
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    for (int row = first; row <= last; ++row) fit_row(row);
  });
  connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& top, const QModelIndex& bottom) {
    for (int row = top.row(); row <= bottom.row(); ++row) fit_row(row);
  });
  connect(header_, &QHeaderView::sectionResized, this, [this] { fit_rows(); });

  age_timer_.setInterval(AGE_TICK_MS);
  pulse_timer_.setInterval(PULSE_TICK_MS);
  connect(&age_timer_, &QTimer::timeout, this, [this] { tick_ages(); });
  connect(&pulse_timer_, &QTimer::timeout, this, [this] { tick_pulse(); });
  pulse_clock_.start();
}

Table::~Table() = default;

void Table::set_target(QObject* target) { target_ = target; }

void Table::set_clock(Now now) {
  model_->set_clock(std::move(now));
  viewport()->update();
}

void Table::set_filter(const QString& text) { model_->set_filter(text); }

void Table::reload_with_handle_event(const row_set::RowChange& change) {
  // Qt moves the selection with the rows; what was selected stays what the user chose.
  applying_change_ = true;
  model_->apply(change);
  applying_change_ = false;
}

std::vector<int> Table::selected() const {
  std::vector<int> rows;
  for (const auto& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<entity::Entity> Table::selected_entity() const {
  const auto rows = selected();
  std::vector<entity::Entity> objects;
  const auto locked = model_->rows().lock_rows();
  for (const int row : rows) {
    if (row >= model_->rowCount()) continue;
    if (const auto* shown = locked->shown_row(static_cast<std::size_t>(row))) objects.push_back(shown->raw);
  }
  return objects;
}

entity::EntityType Table::selected_entity_type() const { return model_->rows().lock_rows()->entity_type(); }

void Table::select_only(int row) {
  const QModelIndex index = model_->index(row, 0);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Table::capture_selection() {
  if (applying_change_ || restoring_) return;
  selected_uids_.clear();
  for (const int row : selected()) {
    if (auto uid = model_->uid_at(row)) selected_uids_.push_back(std::move(*uid));
  }
  const QModelIndex current = currentIndex();
  current_uid_ = current.isValid() ? model_->uid_at(current.row()) : std::nullopt;
}

void Table::restore_selection() {
  restoring_ = true;
  std::vector<int> rows;
  for (const auto& uid : selected_uids_) {
    if (const auto row = model_->row_of(uid)) rows.push_back(*row);
  }
  std::sort(rows.begin(), rows.end());
  QItemSelection selection;
  const int last_column = model_->columnCount() - 1;
  for (std::size_t i = 0; i < rows.size();) {
    std::size_t end = i + 1;
    while (end < rows.size() && rows[end] <= rows[end - 1] + 1) ++end;
    selection.select(model_->index(rows[i], 0), model_->index(rows[end - 1], last_column));
    i = end;
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  if (current_uid_) {
    if (const auto row = model_->row_of(*current_uid_)) {
      selectionModel()->setCurrentIndex(model_->index(*row, 0), QItemSelectionModel::NoUpdate);
    }
  }
  restoring_ = false;
  // What a filter hides is no longer selected.
  capture_selection();
}

bool Table::has_multi_line() {
  if (multi_line_) return *multi_line_;
  // Every row of a kind has the same cell kinds: the first row tells.
  if (model_->rowCount() == 0) return false;
  bool found = false;
  for (int column = 0; column < model_->columnCount() && !found; ++column) {
    const auto cell = model_->cell(0, column);
    found = cell && std::holds_alternative<row_set::CellView::TitleMultiple>(cell->value);
  }
  multi_line_ = found;
  return found;
}

void Table::fit_row(int row) {
  if (!has_multi_line()) return;
  int height = CellDelegate::ROW_HEIGHT;
  for (int column = 0; column < model_->columnCount(); ++column) {
    const auto cell = model_->cell(row, column);
    if (!cell) continue;
    if (const auto* multi = std::get_if<row_set::CellView::TitleMultiple>(&cell->value)) {
      height = delegate_->multi_line_height(multi->text, columnWidth(column));
      break;
    }
  }
  if (rowHeight(row) != height) verticalHeader()->resizeSection(row, height);
}

void Table::fit_rows() {
  if (!has_multi_line()) return;
  for (int row = 0; row < model_->rowCount(); ++row) fit_row(row);
}

std::optional<entity::EntityType> Table::link_at(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return std::nullopt;
  const auto cell = model_->cell(index.row(), index.column());
  if (!cell) return std::nullopt;
  const auto area = delegate_->link_rect(*cell, visualRect(index));
  if (!area || !area->contains(pos)) return std::nullopt;
  if (const auto* link = std::get_if<row_set::CellView::TitleLink>(&cell->value)) return link->target.get();
  return std::get<row_set::CellView::WarnLink>(cell->value).target.get();
}

void Table::paintEvent(QPaintEvent* event) {
  auto* area = viewport();
  // A full repaint tells anew which cells age and pulse; a partial one adds to what is known.
  if (event->rect().contains(area->rect())) delegate_->clear_painted();
  delegate_->set_pulse_opacity(pulse_opacity(pulse_clock_.elapsed()));
  {
    QPainter painter(area);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(style_.table.selection, 1.0));
    painter.setBrush(style_.table.selection);
    int first = rowAt(event->rect().top());
    int last = rowAt(event->rect().bottom());
    if (last < 0) last = model_->rowCount() - 1;
    for (int row = first; first >= 0 && row <= last; ++row) {
      if (!selectionModel()->isRowSelected(row, {})) continue;
      const QRectF band(SELECTION_INSET, rowViewportPosition(row), area->width() - 2 * SELECTION_INSET, rowHeight(row));
      painter.drawRoundedRect(band.adjusted(0.5, 0.5, -0.5, -0.5), SELECTION_RADIUS, SELECTION_RADIUS);
    }
  }
  QTableView::paintEvent(event);
  if (!isVisible()) return;
  if (!delegate_->painted_ages().isEmpty() && !age_timer_.isActive()) age_timer_.start();
  if (!delegate_->painted_dots().isEmpty() && !pulse_timer_.isActive()) pulse_timer_.start();
}

void Table::tick_ages() {
  if (delegate_->painted_ages().isEmpty()) {
    age_timer_.stop();
    return;
  }
  viewport()->update(delegate_->painted_ages());
}

void Table::tick_pulse() {
  if (delegate_->painted_dots().isEmpty()) {
    pulse_timer_.stop();
    return;
  }
  viewport()->update(delegate_->painted_dots());
}

void Table::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  viewport()->update();
}

void Table::hideEvent(QHideEvent* event) {
  age_timer_.stop();
  pulse_timer_.stop();
  QTableView::hideEvent(event);
}

bool Table::viewportEvent(QEvent* event) {
  // Only the first column follows the width of the table (scroll bars coming and going included).
  if (event->type() == QEvent::Resize) fit_first_column();
  return QTableView::viewportEvent(event);
}

void Table::fit_first_column() {
  const int first = header_->logicalIndex(0);
  if (first < 0) return;
  const int others = header_->length() - header_->sectionSize(first);
  header_->resizeSection(first, std::max(MIN_FIRST_COLUMN_WIDTH, viewport()->width() - others));
}

void Table::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  if (event->button() == Qt::LeftButton) {
    // A link takes its own click: it navigates and leaves the selection alone.
    if (const auto link = link_at(pos)) {
      if (target_) {
        hyper_link::send_show_entity(target_, hyper_link::HyperLinkEvent{
                                                  *link, hyper_link::modifier_flags_from(event->modifiers()),
                                                  hyper_link::PAGE_DEFAULT});
      }
      event->accept();
      return;
    }
    if (event->modifiers() == Qt::NoModifier && index.isValid()) select_only(index.row());
    if (!target_) {
      event->accept();
      return;
    }
    emit select_panel();
    QTableView::mousePressEvent(event);
    return;
  }
  if (event->button() == Qt::RightButton) {
    // A right-click acts on the clicked row unless several rows are selected.
    if (selected().size() < 2 && index.isValid()) select_only(index.row());
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void Table::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = link_at(pos) ? indexAt(pos) : QModelIndex();
  delegate_->set_hovered_link(QPersistentModelIndex(index));
  if (hovered_link_ != index) {
    if (hovered_link_.isValid()) viewport()->update(visualRect(hovered_link_));
    if (index.isValid()) viewport()->update(visualRect(index));
    hovered_link_ = index;
  }
  QTableView::mouseMoveEvent(event);
}

void Table::leaveEvent(QEvent* event) {
  if (hovered_link_.isValid()) viewport()->update(visualRect(hovered_link_));
  hovered_link_ = QPersistentModelIndex();
  delegate_->set_hovered_link(hovered_link_);
  QTableView::leaveEvent(event);
}

void Table::contextMenuEvent(QContextMenuEvent* event) {
  if (!actions_) {
    event->ignore();
    return;
  }
  QMenu menu(this);
  for (const auto& item : menu_items(menu_selection())) item.add(menu);
  menu.exec(event->globalPos());
}

}  // namespace controls::table
