#include "app/controls/table/table.h"

#include <algorithm>
#include <cmath>

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include "app/controls/hyper_link_event.h"
#include "app/controls/scroll_view.h"
#include "app/controls/table/cell_delegate.h"
#include "app/controls/table/context_menu_item.h"
#include "app/controls/table/pixel_moves.h"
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
// What the rows did is taken at most once every other frame of a 60 Hz display: a table is read,
// not animated, and under a steady churn each catch-up costs about the same whatever it brings, so
// that 30 a second cost half of 60.
constexpr qint64 FRAME_MS = 33;
// Heights of multi-line rows kept measured; beyond, the store starts over.
constexpr std::size_t FITTED_ROWS = 4096;
// Fitting a row in view can push others in or out of view: a few passes settle it.
constexpr int FIT_PASSES = 3;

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
  // Tab and Shift+Tab go on to the next or previous control, as on the desktop; the arrow keys
  // move inside. QTableView would keep them to walk its cells, and nothing but the mouse would
  // leave it.
  setTabKeyNavigation(false);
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
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { hold_place(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    restore_selection();
    keep_place();
    schedule_fit();
    follow_pointer();
  });
  connect(model_, &TableModel::sort_changed, this, [this] { show_sort(); });
  show_sort();
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { schedule_fit(); });
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { schedule_fit(); });
  connect(header_, &QHeaderView::sectionResized, this, [this] {
    schedule_fit();
    follow_pointer();
  });
  connect(header_, &QHeaderView::sectionMoved, this, [this] { follow_pointer(); });
  connect(rows_header, &QHeaderView::sectionResized, this, [this] { follow_pointer(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedule_fit(); });
  connect(model_, &TableModel::changes_waiting, this, [this] { schedule_catch_up(); });
  frame_timer_.setSingleShot(true);
  connect(&frame_timer_, &QTimer::timeout, this, [this] { catch_up(); });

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

void Table::set_filter(const QString& text) {
  model_->set_filter(text);
  follow_pointer();
}

void Table::schedule_catch_up() {
  // A table out of sight (a tab behind another, a minimised window) takes the changes when shown.
  if (out_of_sight_ || frame_timer_.isActive()) return;
  const qint64 since = frame_clock_.isValid() ? frame_clock_.elapsed() : FRAME_MS;
  frame_timer_.start(static_cast<int>(std::clamp<qint64>(FRAME_MS - since, 0, FRAME_MS)));
}

std::vector<Table::Drawn> Table::drawn() const {
  std::vector<Drawn> rows;
  const int bottom = viewport()->height();
  for (int row = std::max(rowAt(0), 0); row < model_->rowCount(); ++row) {
    const int top = rowViewportPosition(row);
    if (top >= bottom) break;
    rows.push_back({model_->row_at(row).get(), top, rowHeight(row), selectionModel()->isRowSelected(row, {}),
                    hovered_link_.isValid() && hovered_link_.row() == row});
  }
  return rows;
}

void Table::catch_up() {
  frame_timer_.stop();
  frame_clock_.restart();
  const auto before = drawn();
  // The anchor: the first row in view whose object does not change. Rows that come or go above it
  // leave it where it is drawn; at the top of the table, new rows come into view instead.
  struct Anchor {
    QPersistentModelIndex index;
    const void* row;
    int top;
  };
  std::vector<Anchor> anchors;
  auto* bar = verticalScrollBar();
  if (bar->value() > 0 && !before.empty()) {
    const int first = std::max(rowAt(0), 0);
    for (std::size_t i = 0; i < before.size(); ++i) {
      const int row = first + static_cast<int>(i);
      anchors.push_back({QPersistentModelIndex(model_->index(row, 0)), before[i].row, before[i].top});
    }
  }
  // Every change lands unseen; what it changed on screen is repainted once, below.
  auto* area = viewport();
  const bool held = area->testAttribute(Qt::WA_UpdatesDisabled);
  area->setAttribute(Qt::WA_UpdatesDisabled, true);
  catching_up_ = true;
  // Qt moves the selection with the rows; what was selected stays what the user chose.
  applying_change_ = true;
  model_->catch_up();
  applying_change_ = false;
  executeDelayedItemsLayout();
  for (const auto& anchor : anchors) {
    if (!anchor.index.isValid() || model_->row_at(anchor.index.row()).get() != anchor.row) continue;
    bar->setValue(verticalHeader()->sectionPosition(anchor.index.row()) - anchor.top);
    break;
  }
  fit_visible_rows();
  catching_up_ = false;
  area->setAttribute(Qt::WA_UpdatesDisabled, held);

  // Rows moved under a pointer at rest: the underline goes to the link under it now, drawn below
  // with the rows whose underline came or went.
  set_hovered_link(link_under_pointer());
  redraw(before, drawn());
}

void Table::redraw(const std::vector<Drawn>& before, const std::vector<Drawn>& after) {
  auto* area = viewport();
  const int width = area->width();
  // Rows drawn before and now, alike but elsewhere, are moved as runs of pixels; rows new or
  // changed are repainted; rows in place are left alone.
  std::vector<PixelRun> runs;
  std::unordered_map<const void*, std::size_t> was;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i].row != nullptr) was.emplace(before[i].row, i);
  }
  QRegion changed;
  // The index before of the last row added to a run; none after a row that is in no run.
  constexpr auto NONE = static_cast<std::size_t>(-1);
  auto previous = NONE;
  for (const auto& now : after) {
    const auto found = now.row != nullptr ? was.find(now.row) : was.end();
    if (found != was.end()) {
      const auto& then = before[found->second];
      const int delta = now.top - then.top;
      const bool alike = then.height == now.height && then.selected == now.selected && then.hovered == now.hovered;
      if (alike && delta == 0) {
        previous = NONE;
        continue;
      }
      if (alike) {
        if (previous != NONE && previous + 1 == found->second && runs.back().delta == delta) {
          runs.back().bottom = then.top + then.height;
        } else {
          runs.push_back({then.top, then.top + then.height, delta});
        }
        previous = found->second;
        continue;
      }
    }
    previous = NONE;
    changed += QRect(0, now.top, width, now.height);
  }
  // Below the last row drawn now, what was drawn before is cleared.
  const int end_now = after.empty() ? 0 : after.back().top + after.back().height;
  const int end_before = before.empty() ? 0 : before.back().top + before.back().height;
  if (end_before > end_now) changed += QRect(0, end_now, width, end_before - end_now);

  // No run's pixels land where another run still has to be read; rows that traded places are
  // repainted. A move repaints what it uncovers.
  const auto [moves, repainted] = order_pixel_moves(std::move(runs));
  for (const auto& run : repainted) changed += QRect(0, run.top + run.delta, width, run.bottom - run.top);
  // Ages and warning dots move with their rows: the clocks find them where they are at each tick.
  for (const auto& run : moves) {
    const QRect from(0, run.top, width, run.bottom - run.top);
    area->scroll(0, run.delta, from.united(from.translated(0, run.delta)));
  }
  if (!changed.isEmpty()) area->update(changed);
}

void Table::scrollContentsBy(int dx, int dy) {
  if (!catching_up_) {
    QTableView::scrollContentsBy(dx, dy);
    // A selected row's band spans the viewport, not the columns: moved sideways with them, its ends
    // would stand inside the view.
    if (dx != 0) {
      for (const auto& row : drawn()) {
        if (row.selected) viewport()->update(QRect(0, row.top, viewport()->width(), row.height));
      }
    }
    follow_pointer();
    return;
  }
  // While catching up, what changed on screen is repainted afterwards: the headers follow the bars,
  // the viewport's pixels are not moved.
  if (dx != 0) header_->setOffset(horizontalScrollBar()->value());
  if (dy != 0) verticalHeader()->setOffset(verticalScrollBar()->value());
}

void Table::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // Qt scrolls to the current row wherever it goes; moved by the rows' changes or set again after
  // they were shown anew, it is not the user's move, and the view keeps what it shows.
  if (applying_change_ || restoring_) return;
  QTableView::scrollTo(index, hint);
}

void Table::hold_place() {
  place_.reset();
  const auto rows = drawn();
  if (rows.empty()) return;
  const int first = std::max(rowAt(0), 0);
  // A sort clicked here: the selected row the user looks at stays where it is drawn, among new neighbours.
  if (model_->sorting()) {
    if (const auto chosen = selected_in_view(rows, first)) {
      place_ = Place{first + static_cast<int>(*chosen), {rows[*chosen].top}};
      return;
    }
  }
  // At the top of the table the top stays in view, whatever comes there.
  if (verticalScrollBar()->value() == 0) return;
  Place place{first, {}};
  place.tops.reserve(rows.size());
  for (const auto& row : rows) place.tops.push_back(row.top);
  place_ = std::move(place);
}

std::optional<std::size_t> Table::selected_in_view(const std::vector<Drawn>& rows, int first) const {
  const int current = currentIndex().row();
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].selected) continue;
    if (first + static_cast<int>(i) == current) return i;
    if (!chosen) chosen = i;
  }
  return chosen;
}

void Table::keep_place() {
  const auto place = std::exchange(place_, std::nullopt);
  if (!place) return;
  const auto kept = model_->kept_near(place->first);
  // The bar's range follows the new rows first.
  executeDelayedItemsLayout();
  if (!kept) return;
  // An object that was in view keeps where it was drawn; the nearest one that stayed from out of
  // view (every object in view went) comes to the top.
  int top = 0;
  if (const int in_view = kept->before - place->first; in_view >= 0 && in_view < static_cast<int>(place->tops.size())) {
    top = place->tops[static_cast<std::size_t>(in_view)];
  }
  auto* bar = verticalScrollBar();
  const auto scroll = [&] { bar->setValue(verticalHeader()->sectionPosition(kept->now) - top); };
  scroll();
  // Rows fitted to their text above it move it: once more after fitting.
  fit_visible_rows();
  scroll();
}

void Table::show_sort() {
  const auto& sort = model_->sort_order();
  // Shown only: the header's signal would sort the rows again.
  const QSignalBlocker quiet(header_);
  if (sort) {
    header_->setSortIndicator(sort->column, sort->order);
  } else {
    header_->setSortIndicator(-1, Qt::AscendingOrder);
  }
  header_->viewport()->update();
}

std::vector<int> Table::selected() const {
  std::vector<int> rows;
  for (const auto& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<entity::Entity> Table::selected_entity() const {
  std::vector<entity::Entity> objects;
  for (const int row : selected()) {
    if (const auto shown = model_->row_at(row)) objects.push_back(shown->raw);
  }
  return objects;
}

entity::EntityType Table::selected_entity_type() const { return model_->rows().entity_type(); }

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
  const auto rows = model_->rows_of(selected_uids_);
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

bool Table::fit_row(int row) {
  const auto shown = model_->row_at(row);
  if (!shown) return false;
  int height = CellDelegate::ROW_HEIGHT;
  for (std::size_t column = 0; column < shown->cells.size(); ++column) {
    const auto* multi = std::get_if<row_set::CellView::TitleMultiple>(&shown->cells[column].value);
    if (!multi) continue;
    const int width = columnWidth(static_cast<int>(column));
    const auto found = fitted_.find(shown.get());
    if (found != fitted_.end() && found->second.width == width) {
      height = found->second.height;
    } else {
      height = delegate_->multi_line_height(multi->text, width);
      if (fitted_.size() >= FITTED_ROWS) fitted_.clear();
      fitted_.insert_or_assign(shown.get(), Fitted{shown, width, height});
    }
    break;
  }
  if (rowHeight(row) == height) return false;
  verticalHeader()->resizeSection(row, height);
  return true;
}

void Table::fit_visible_rows() {
  fit_scheduled_ = false;
  if (!has_multi_line()) return;
  const int bottom = viewport()->height();
  for (int pass = 0; pass < FIT_PASSES; ++pass) {
    bool changed = false;
    for (int row = std::max(rowAt(0), 0); row < model_->rowCount() && rowViewportPosition(row) < bottom; ++row) {
      changed = fit_row(row) || changed;
    }
    if (!changed) return;
  }
}

void Table::schedule_fit() {
  if (fit_scheduled_) return;
  fit_scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    if (fit_scheduled_) fit_visible_rows();
  });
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
  delegate_->clear_painted();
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
  if (delegate_->painted_ages() && !age_timer_.isActive()) age_timer_.start();
  if (delegate_->painted_dots() && !pulse_timer_.isActive()) pulse_timer_.start();
}

QRegion Table::ticking_in_view(Ticking cells) const {
  // A few dozen rows in view, whatever the table holds: found anew at each tick, they are where the
  // rows are drawn now, however their pixels were moved.
  QRegion region;
  const QRect area = viewport()->rect();
  for (int row = std::max(rowAt(0), 0); row < model_->rowCount(); ++row) {
    const int top = rowViewportPosition(row);
    if (top > area.bottom()) break;
    const auto shown = model_->row_at(row);
    for (std::size_t column = 0; column < shown->cells.size(); ++column) {
      const auto& value = shown->cells[column].value;
      const bool ticks = cells == Ticking::Ages ? std::holds_alternative<row_set::CellView::Age>(value)
                                                : std::holds_alternative<row_set::CellView::Warn>(value) ||
                                                      std::holds_alternative<row_set::CellView::WarnLink>(value);
      const int logical = static_cast<int>(column);
      if (!ticks || isColumnHidden(logical)) continue;
      const QRect cell(columnViewportPosition(logical), top, columnWidth(logical), rowHeight(row));
      if (!cell.intersects(area)) continue;
      region += cells == Ticking::Ages ? cell : CellDelegate::dot_rect(cell);
    }
  }
  return region;
}

void Table::tick_ages() {
  const QRegion ages = ticking_in_view(Ticking::Ages);
  if (ages.isEmpty()) {
    age_timer_.stop();
    return;
  }
  viewport()->update(ages);
}

void Table::tick_pulse() {
  const QRegion dots = ticking_in_view(Ticking::Dots);
  if (dots.isEmpty()) {
    pulse_timer_.stop();
    return;
  }
  viewport()->update(dots);
}

void Table::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  out_of_sight_ = false;
  catch_up();
  viewport()->update();
}

void Table::hideEvent(QHideEvent* event) {
  out_of_sight_ = true;
  frame_timer_.stop();
  age_timer_.stop();
  pulse_timer_.stop();
  QTableView::hideEvent(event);
}

bool Table::viewportEvent(QEvent* event) {
  // Only the first column follows the width of the table (scroll bars coming and going included).
  if (event->type() == QEvent::Resize) fit_first_column();
  // The pointer leaves the rows also for the table's own bars, where the table hears of no leaving.
  if (event->type() == QEvent::Leave) {
    pointer_.reset();
    follow_pointer();
  }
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
  pointer_ = event->position().toPoint();
  follow_pointer();
  QTableView::mouseMoveEvent(event);
}

QModelIndex Table::link_under_pointer() const {
  const bool in_view = pointer_ && viewport()->rect().contains(*pointer_);
  return in_view && link_at(*pointer_) ? indexAt(*pointer_) : QModelIndex();
}

void Table::follow_pointer() {
  // A catch-up moves the underline with the rows it redraws, once it is done.
  if (catching_up_) return;
  const QModelIndex index = link_under_pointer();
  if (hovered_link_ == index) return;
  if (hovered_link_.isValid()) viewport()->update(visualRect(hovered_link_));
  if (index.isValid()) viewport()->update(visualRect(index));
  set_hovered_link(index);
}

void Table::set_hovered_link(const QModelIndex& index) {
  hovered_link_ = index;
  delegate_->set_hovered_link(hovered_link_);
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
