/*
 * Keeps the table's own vectors of row handles: every row, and the rows passing the name filter
 * while one is set. A journal registered with the row set posts changes_waiting from the writer.
 * catch_up then takes the batch and applies it change by change or as one net edit. If the changes
 * do not fit, it re-reads the whole rows. show turns the difference between the old and new shown
 * rows into remove, insert and dataChanged notifications, or into a reset. Only while a reset is
 * being announced does reset_ map identities to their new positions, for kept_near, rows_of and
 * row_of.
 */
#include "app/controls/table/table_model.h"

#include <algorithm>
#include <climits>
#include <variant>

#include <boost/unordered/unordered_flat_set.hpp>

#include <QPointer>

#include "app/controls/table/batch_edit.h"
#include "app/controls/table/cell_text.h"
#include "background/common/main_thread.h"

namespace controls::table {

namespace {

using row_set::RowChange;
using row_set::RowUid;

// Above this many rows gone or come at once, the view is shown the rows anew: telling it of each
// costs more than drawing them again.
constexpr std::size_t DIFF_LIMIT = 512;

// Clamps to INT_MAX so a huge vector never turns into a negative Qt row count.
int count_of(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, INT_MAX)); }

RowUid uid_of(const TableModel::Handle& row) { return row_set::RowTraits<entity::Entity>::uid(row->raw); }

std::vector<RowUid> uids_of(const std::vector<TableModel::Handle>& rows) {
  std::vector<RowUid> uids;
  uids.reserve(rows.size());
  for (const auto& row : rows) uids.push_back(uid_of(row));
  return uids;
}

}  // namespace

TableModel::TableModel(row_set::RowSet rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)), now_([] { return std::chrono::system_clock::now(); }) {
  // The columns are read once under the lock; columnCount and the header stay fixed for the
  // model's life.
  columns_ = rows_.lock_rows()->get_columns();
  // Runs on the writer's thread: it only posts, once a batch.
  journal_ = std::make_shared<Journal>([model = QPointer<TableModel>(this)] {
    // The QPointer stops a post that is still queued from reaching a model that has been
    // destroyed.
    common::post([model] {
      if (model) emit model->changes_waiting();
    });
  });
  rows_.add_journal(journal_);
  // Takes whatever the journal already holds at once, rather than waiting for the first
  // changes_waiting.
  catch_up();
}

// Detached so the writer stops recording changes for a model that no longer exists.
TableModel::~TableModel() { rows_.drop_journal(journal_); }

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_of(shown().size()); }

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  // checkIndex rejects invalid indexes and ones outside this model, and only the display role is
  // answered.
  if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const auto found = cell(index.row(), index.column());
  // A missing cell reads as an empty string, not as an invalid variant.
  if (!found) return QString();
  return cell_text(*found, now());
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= static_cast<int>(columns_.size())) {
    return {};
  }
  return header_title(QString::fromStdString(columns_[static_cast<std::size_t>(section)].name));
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TableModel::sort(int column, Qt::SortOrder order) {
  // An out-of-range column is ignored and leaves the order untouched.
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  rows_.sort_by(columns_[static_cast<std::size_t>(column)].name, order == Qt::AscendingOrder);
  // Raised only for the duration of this catch_up, so handlers of the sort_changed and reset
  // notifications it causes can see that this model asked for the sort.
  sorting_ = true;
  catch_up();
  sorting_ = false;
}

void TableModel::set_filter(const QString& text) {
  auto next = text.toStdString();
  if (next == filter_) return;
  // The view goes from the rows it shows now to the rows of the new filter.
  if (!next.empty()) {
    // Going from no filter to a filter, the view shows every row, so filtered_ starts as a copy of
    // all_ and show shrinks it. Going from one filter to another, show diffs the old filtered rows
    // into the new ones.
    if (filter_.empty()) filtered_ = all_;
    filter_ = std::move(next);
    show(filtered_, filtered(all_));
    return;
  }
  filter_.clear();
  auto every = all_;
  // When the filter is cleared, the view shows the filtered rows, so they become all_ and show
  // grows them back to every row. For example, all_ [a,b,c] with filtered_ [b] becomes all_ [b],
  // and show inserts a and c.
  all_ = std::move(filtered_);
  filtered_.clear();
  show(all_, std::move(every));
}

void TableModel::catch_up() {
  auto batch = rows_.take(*journal_);
  bool touched = false;
  // A change that does not fit the rows held here: the rows are read anew.
  if (!batch.rows) {
    // Batches that move rows go change by change; any other batch goes as one net edit.
    const bool fits = BatchEdit::moves_rows(batch.changes) ? apply_each(batch.changes, touched) : apply_net(batch.changes, touched);
    // Takes again with the second argument set; if that yields whole rows, they are handled by the
    // branch below.
    if (!fits) batch = rows_.take(*journal_, true);
  }
  if (batch.rows) {
    // The rows are read anew after every sort.
    read_sort();
    if (filter_.empty()) {
      show(all_, std::move(*batch.rows));
      return;
    }
    // Behind a filter, every row is replaced quietly and only the filtered rows are diffed into
    // the view.
    all_ = std::move(*batch.rows);
    touched = true;
  }
  if (touched) show(filtered_, filtered(all_));
}

bool TableModel::apply_each(const std::vector<Journal::Change>& changes, bool& touched) {
  for (const auto& change : changes) {
    if (!filter_.empty()) {
      // Behind a filter the rows are changed quietly; the filtered rows are made anew when a change
      // reached a row the filter passes, before or after it.
      const auto* inserted = std::get_if<RowChange::Inserted>(&change.change.value);
      const auto* updated = std::get_if<RowChange::Updated>(&change.change.value);
      const auto* deleted = std::get_if<RowChange::Deleted>(&change.change.value);
      // These checks read all_ before the change is applied, so the positions refer to the rows as
      // they were just before it.
      if (change.row && (inserted || updated)) touched = touched || passes(change.row);
      if (updated && updated->from < all_.size()) touched = touched || passes(all_[updated->from]);
      if (deleted && deleted->pos < all_.size()) touched = touched || passes(all_[deleted->pos]);
    }
    // Stops at the first change that does not fit. all_ may then be partly edited, and catch_up
    // re-reads the rows.
    if (!apply(change)) return false;
  }
  return true;
}

bool TableModel::apply_net(const std::vector<Journal::Change>& changes, bool& touched) {
  BatchEdit edit(all_);
  const bool filtering = !filter_.empty();
  for (const auto& change : changes) {
    Handle replaced;
    // The replaced row is asked for only while filtering, to learn whether the row a change
    // overwrote passed the filter.
    if (!edit.apply(change, filtering ? &replaced : nullptr)) return false;
    if (filtering) touched = touched || (change.row && passes(change.row)) || (replaced && passes(replaced));
  }
  if (filtering) {
    all_ = edit.result();
    return true;
  }
  // The rows that go, from the bottom up; then the rows that come, from the top down, each run
  // told as one, and the rows that changed in place.
  const auto going = edit.going();
  // Removed from the bottom up so the positions of the runs still to remove stay valid.
  for (auto run = going.rbegin(); run != going.rend(); ++run) {
    beginRemoveRows({}, static_cast<int>(run->first), static_cast<int>(run->last));
    all_.erase(all_.begin() + static_cast<std::ptrdiff_t>(run->first),
               all_.begin() + static_cast<std::ptrdiff_t>(run->last) + 1);
    endRemoveRows();
  }
  const auto& pieces = edit.pieces();
  std::vector<int> changed;
  std::size_t pos = 0;
  // Pieces that are not NEW cover count kept rows, and carry a row when it changed in place. Each
  // stretch of NEW pieces becomes one inserted run. For example, kept(2), NEW, NEW, kept(1 with
  // row) keeps rows 0-1, inserts rows 2-3 and changes row 4.
  for (std::size_t i = 0; i < pieces.size();) {
    if (pieces[i].held != BatchEdit::NEW) {
      if (pieces[i].row) {
        all_[pos] = pieces[i].row;
        changed.push_back(static_cast<int>(pos));
      }
      pos += pieces[i].count;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < pieces.size() && pieces[end].held == BatchEdit::NEW) ++end;
    const int first = static_cast<int>(pos);
    beginInsertRows({}, first, first + static_cast<int>(end - i) - 1);
    std::vector<Handle> coming;
    coming.reserve(end - i);
    for (std::size_t j = i; j < end; ++j) coming.push_back(pieces[j].row);
    all_.insert(all_.begin() + static_cast<std::ptrdiff_t>(pos), coming.begin(), coming.end());
    endInsertRows();
    pos += end - i;
    i = end;
  }
  // Announced after the inserts; every insert lands at or after the positions already recorded, so
  // those positions stay right.
  for (const int row : changed) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  return true;
}

bool TableModel::apply(const Journal::Change& change) {
  const bool tell = filter_.empty();
  const auto size = all_.size();
  if (const auto* inserted = std::get_if<RowChange::Inserted>(&change.change.value)) {
    // A position equal to the size appends.
    if (inserted->pos > size || !change.row) return false;
    const int row = static_cast<int>(inserted->pos);
    if (tell) beginInsertRows({}, row, row);
    all_.insert(all_.begin() + row, change.row);
    if (tell) endInsertRows();
  } else if (const auto* updated = std::get_if<RowChange::Updated>(&change.change.value)) {
    if (updated->pos >= size || updated->from >= size || !change.row) return false;
    const int to = static_cast<int>(updated->pos);
    const int from = static_cast<int>(updated->from);
    if (to != from) {
      // Qt takes the destination as the row the moved one goes before.
      const bool moving = tell && beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
      all_.erase(all_.begin() + from);
      all_.insert(all_.begin() + to, change.row);
      if (moving) endMoveRows();
    } else {
      all_[updated->pos] = change.row;
    }
    if (tell) emit dataChanged(index(to, 0), index(to, columnCount() - 1));
  } else if (const auto* deleted = std::get_if<RowChange::Deleted>(&change.change.value)) {
    if (deleted->pos >= size) return false;
    const int row = static_cast<int>(deleted->pos);
    if (tell) beginRemoveRows({}, row, row);
    all_.erase(all_.begin() + row);
    if (tell) endRemoveRows();
  } else {
    // An unknown kind of change does not fit.
    return false;
  }
  return true;
}

void TableModel::show(std::vector<Handle>& current, std::vector<Handle> next) {
  // Kept as a separate list because current is edited below while the identities of its rows are
  // still needed.
  auto current_uids = uids_of(current);
  const auto next_uids = uids_of(next);
  // Each identity shown next with its row.
  boost::unordered_flat_map<RowUid, std::size_t, RowUid::Hash> in_next;
  in_next.reserve(next_uids.size());
  for (std::size_t row = 0; row < next_uids.size(); ++row) in_next.emplace(next_uids[row], row);
  // reset_ exists only between beginResetModel and endResetModel, so that view handlers of
  // modelReset can map old rows to new ones.
  const auto reset = [&] {
    beginResetModel();
    current = std::move(next);
    // The view finds its place again by identity while it hears of the reset.
    reset_.emplace(Reset{std::move(current_uids), std::move(in_next)});
    endResetModel();
    reset_.reset();
  };
  const boost::unordered_flat_set<RowUid, RowUid::Hash> in_current(current_uids.begin(), current_uids.end());
  std::size_t going = 0;
  std::size_t coming = 0;
  // staying holds the identities of current rows that remain, in current order. next must list
  // them in that same order, because inserts and removes cannot express a move. For example,
  // current [a,b,c] with next [b,d,a] gives staying [a,b]; b does not match a, so the model
  // resets.
  std::vector<RowUid> staying;
  for (const auto& uid : current_uids) {
    if (in_next.contains(uid)) {
      staying.push_back(uid);
    } else {
      ++going;
    }
  }
  std::size_t kept = 0;
  bool same_order = true;
  for (const auto& uid : next_uids) {
    if (!in_current.contains(uid)) {
      ++coming;
    } else if (kept >= staying.size() || !(staying[kept++] == uid)) {
      same_order = false;
    }
  }
  // A large change also resets, as DIFF_LIMIT says.
  if (!same_order || going + coming > DIFF_LIMIT) {
    reset();
    return;
  }
  // The rows that go, as runs from the bottom up.
  for (int row = static_cast<int>(current.size()) - 1; row >= 0;) {
    if (in_next.contains(current_uids[static_cast<std::size_t>(row)])) {
      --row;
      continue;
    }
    int first = row;
    while (first > 0 && !in_next.contains(current_uids[static_cast<std::size_t>(first - 1)])) --first;
    beginRemoveRows({}, first, row);
    current.erase(current.begin() + first, current.begin() + row + 1);
    current_uids.erase(current_uids.begin() + first, current_uids.begin() + row + 1);
    endRemoveRows();
    row = first - 1;
  }
  // The rows that come, as runs, and the rows that stay but changed.
  std::size_t at = 0;
  // Merges the two lists: matching identities advance together, and a handle that differs is
  // swapped in and announced. Any mismatch must be a run of new identities, which is inserted at
  // at.
  for (std::size_t j = 0; j < next.size();) {
    if (at < current.size() && current_uids[at] == next_uids[j]) {
      if (current[at] != next[j]) {
        current[at] = next[j];
        const int row = static_cast<int>(at);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
      }
      ++at;
      ++j;
      continue;
    }
    std::size_t end = j;
    while (end < next.size() && !in_current.contains(next_uids[end])) ++end;
    const int first = static_cast<int>(at);
    beginInsertRows({}, first, first + static_cast<int>(end - j) - 1);
    current.insert(current.begin() + first, next.begin() + static_cast<std::ptrdiff_t>(j),
                   next.begin() + static_cast<std::ptrdiff_t>(end));
    current_uids.insert(current_uids.begin() + first, next_uids.begin() + static_cast<std::ptrdiff_t>(j),
                        next_uids.begin() + static_cast<std::ptrdiff_t>(end));
    endInsertRows();
    at += end - j;
    j = end;
  }
}

// A case-sensitive substring match on the row's name.
bool TableModel::passes(const Handle& row) const { return row->meta.name.find(filter_) != std::string::npos; }

std::vector<TableModel::Handle> TableModel::filtered(const std::vector<Handle>& rows) const {
  std::vector<Handle> kept;
  for (const auto& row : rows) {
    if (passes(row)) kept.push_back(row);
  }
  return kept;
}

// The pointer points into the shown vector and holds only until the next change to it.
const TableModel::Handle* TableModel::at(int row) const {
  const auto& rows = shown();
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return nullptr;
  return &rows[static_cast<std::size_t>(row)];
}

TableModel::Handle TableModel::row_at(int row) const {
  const auto* shown_row = at(row);
  return shown_row ? *shown_row : nullptr;
}

std::optional<row_set::CellView> TableModel::cell(int row, int column) const {
  const auto* shown_row = at(row);
  // Only a negative column is rejected here; any other column goes to the row's get.
  if (!shown_row || column < 0) return std::nullopt;
  return (*shown_row)->get(static_cast<std::size_t>(column));
}

std::optional<RowUid> TableModel::uid_at(int row) const {
  const auto* shown_row = at(row);
  if (!shown_row) return std::nullopt;
  return uid_of(*shown_row);
}

// Searches from row downward through the old rows, then upward. For example, with before [a,b,c]
// and only a and c kept, row 1 finds c and returns Kept{2, c's new row}. A row past the end starts
// at the size, so only the upward search runs.
std::optional<TableModel::Kept> TableModel::kept_near(int row) const {
  if (!reset_ || row < 0) return std::nullopt;
  const auto& before = reset_->before;
  const auto found = [&](std::size_t at) -> std::optional<Kept> {
    const auto now = reset_->now.find(before[at]);
    if (now == reset_->now.end()) return std::nullopt;
    return Kept{count_of(at), count_of(now->second)};
  };
  const auto start = std::min(static_cast<std::size_t>(row), before.size());
  for (std::size_t at = start; at < before.size(); ++at) {
    if (auto kept = found(at)) return kept;
  }
  for (std::size_t at = start; at-- > 0;) {
    if (auto kept = found(at)) return kept;
  }
  return std::nullopt;
}

void TableModel::read_sort() {
  std::optional<Sort> now;
  {
    const auto locked = rows_.lock_rows();
    const auto& data = locked->data();
    if (data.sorted()) {
      // A sort column whose name has no position leaves the rows counted as unsorted.
      const auto column = data.pos(data.sort_column());
      if (column) now = Sort{static_cast<int>(*column), data.ascending() ? Qt::AscendingOrder : Qt::DescendingOrder};
    }
  }
  // sort_changed is emitted only when the column or the direction actually differs.
  if (now == sort_) return;
  sort_ = now;
  emit sort_changed();
}

std::vector<int> TableModel::rows_of(const std::vector<RowUid>& uids) const {
  std::vector<int> found;
  if (uids.empty()) return found;
  // During a reset, each identity is looked up in the new positions, then the results are sorted
  // and duplicates are dropped.
  if (reset_) {
    for (const auto& uid : uids) {
      const auto now = reset_->now.find(uid);
      if (now != reset_->now.end()) found.push_back(static_cast<int>(now->second));
    }
    std::ranges::sort(found);
    const auto repeated = std::ranges::unique(found);
    found.erase(repeated.begin(), repeated.end());
    return found;
  }
  const boost::unordered_flat_set<RowUid, RowUid::Hash> wanted(uids.begin(), uids.end());
  const auto& rows = shown();
  // A single scan that stops early once it has found as many rows as there are distinct
  // identities.
  for (std::size_t row = 0; row < rows.size() && found.size() < wanted.size(); ++row) {
    if (wanted.contains(uid_of(rows[row]))) found.push_back(static_cast<int>(row));
  }
  return found;
}

std::optional<int> TableModel::row_of(const RowUid& uid) const {
  if (reset_) {
    const auto now = reset_->now.find(uid);
    if (now == reset_->now.end()) return std::nullopt;
    return static_cast<int>(now->second);
  }
  // Outside a reset, this falls back to the rows_of scan with a single identity.
  const auto rows = rows_of({uid});
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

}  // namespace controls::table
