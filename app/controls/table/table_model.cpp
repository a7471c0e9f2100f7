#include "app/controls/table/table_model.h"

#include <algorithm>
#include <climits>
#include <variant>

#include "app/controls/table/cell_text.h"

namespace controls::table {

namespace {

int count_of(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, INT_MAX)); }

}  // namespace

TableModel::TableModel(row_set::RowSet rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)), now_([] { return std::chrono::system_clock::now(); }) {
  const auto locked = rows_.lock_rows();
  columns_ = locked->get_columns();
  row_count_ = count_of(locked->size());
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : row_count_; }

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const auto found = cell(index.row(), index.column());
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
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  rows_.lock_rows()->sort_by(columns_[static_cast<std::size_t>(column)].name, order == Qt::AscendingOrder);
  reload();
}

void TableModel::set_filter(const QString& text) {
  rows_.lock_rows()->filter(text.toStdString());
  reload();
}

void TableModel::reload() {
  beginResetModel();
  row_count_ = count_of(rows_.lock_rows()->size());
  endResetModel();
}

void TableModel::apply(const row_set::RowChange& change) {
  using RowChange = row_set::RowChange;
  const auto fits = [&](std::size_t pos, int count) { return pos < static_cast<std::size_t>(count); };
  bool structural = true;
  bool consistent = true;
  if (const auto* inserted = std::get_if<RowChange::Inserted>(&change.value)) {
    consistent = fits(inserted->pos, row_count_ + 1);
    if (consistent) {
      const int row = static_cast<int>(inserted->pos);
      pending_ = Pending{Pending::Kind::Insert, row};
      beginInsertRows({}, row, row);
      ++row_count_;
      pending_.reset();
      endInsertRows();
    }
  } else if (const auto* updated = std::get_if<RowChange::Updated>(&change.value)) {
    consistent = fits(updated->pos, row_count_) && fits(updated->from, row_count_);
    if (consistent) {
      const int to = static_cast<int>(updated->pos);
      const int from = static_cast<int>(updated->from);
      // Qt takes the destination as the row the moved one goes before.
      if (to != from) {
        pending_ = Pending{Pending::Kind::Move, to, from};
        const bool moving = beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        pending_.reset();
        if (moving) endMoveRows();
      }
      emit dataChanged(index(to, 0), index(to, columnCount() - 1));
    }
  } else if (const auto* deleted = std::get_if<RowChange::Deleted>(&change.value)) {
    consistent = fits(deleted->pos, row_count_);
    if (consistent) {
      const int row = static_cast<int>(deleted->pos);
      pending_ = Pending{Pending::Kind::Delete, row};
      beginRemoveRows({}, row, row);
      --row_count_;
      pending_.reset();
      endRemoveRows();
    }
  } else if (change.is<RowChange::Reload>()) {
    consistent = false;
  } else {
    structural = false;
  }
  if (structural && consistent) consistent = row_count_ == count_of(rows_.lock_rows()->size());
  if (!consistent) reload();
}

std::optional<std::size_t> TableModel::source_row(int row) const {
  if (row < 0 || row >= row_count_) return std::nullopt;
  if (!pending_) return static_cast<std::size_t>(row);
  const auto [kind, at, from] = *pending_;
  int source = row;
  switch (kind) {
    case Pending::Kind::Insert:
      if (row >= at) ++source;
      break;
    case Pending::Kind::Delete:
      if (row == at) return std::nullopt;
      if (row > at) --source;
      break;
    case Pending::Kind::Move:
      if (row == from) {
        source = at;
      } else if (from < at && row > from && row <= at) {
        --source;
      } else if (at < from && row >= at && row < from) {
        ++source;
      }
      break;
  }
  return static_cast<std::size_t>(source);
}

std::optional<row_set::CellView> TableModel::cell(int row, int column) const {
  const auto source = source_row(row);
  if (!source || column < 0 || column >= static_cast<int>(columns_.size())) return std::nullopt;
  const auto locked = rows_.lock_rows();
  const auto* shown = locked->shown_row(*source);
  if (!shown) return std::nullopt;
  return shown->get(static_cast<std::size_t>(column));
}

std::optional<row_set::RowUid> TableModel::uid_at(int row) const {
  const auto source = source_row(row);
  if (!source) return std::nullopt;
  const auto locked = rows_.lock_rows();
  const auto* shown = locked->shown_row(*source);
  if (!shown) return std::nullopt;
  return row_set::RowTraits<entity::Entity>::uid(shown->raw);
}

std::optional<int> TableModel::row_of(const row_set::RowUid& uid) const {
  const auto index = rows_.lock_rows()->shown_index(uid);
  if (!index || *index >= static_cast<std::size_t>(row_count_)) return std::nullopt;
  return static_cast<int>(*index);
}

}  // namespace controls::table
