#pragma once

// The item model of a resource table over the shared rows of a row set. It reads the rows under
// their lock one cell at a time and never copies the table. The rows change on the backend's worker
// before the main thread hears of it, so the model keeps its own row count and changes it only
// inside the begin/end notifications of each reported change; a read of a row the rows no longer
// have gives an empty cell. Sorting and the name filter are the rows' own.

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <QAbstractTableModel>

#include "app/controls/table/table_rows.h"
#include "background/row_set/row_uid.h"

namespace controls::table {

// The time ages are measured against; tests pass their own.
using Now = std::function<std::chrono::system_clock::time_point()>;

class TableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  TableModel(row_set::RowSet rows, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // Display: the cell's text (cell_text.h); tooltips and colours are the delegate's.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Sorts the rows by the column's sort text and shows them anew.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Applies one change the rows reported; a change that does not fit the rows shown (the rows moved
  // on without telling, as an initial listing does) shows them anew.
  void apply(const row_set::RowChange& change);
  // Sets the name filter (the empty text clears it) and shows the rows anew.
  void set_filter(const QString& text);

  // A copy of the cell; nothing past this model's rows or where the rows no longer have one.
  std::optional<row_set::CellView> cell(int row, int column) const;
  // The identity of a shown row, and the shown row of an identity.
  std::optional<row_set::RowUid> uid_at(int row) const;
  std::optional<int> row_of(const row_set::RowUid& uid) const;

  const std::vector<row_set::Column>& columns() const { return columns_; }
  const row_set::RowSet& rows() const { return rows_; }

  std::chrono::system_clock::time_point now() const { return now_(); }
  void set_clock(Now now) { now_ = std::move(now); }

 private:
  // Shows the rows anew with their present count.
  void reload();
  // The rows' index of one of this model's rows. While a change is being announced the rows
  // already hold it and this model does not yet, so the views notified of it read the rows as
  // they were before it.
  std::optional<std::size_t> source_row(int row) const;

  // The change being announced: an insert or delete at `at`, or a move of `from` to `at`.
  struct Pending {
    enum class Kind { Insert, Delete, Move } kind;
    int at = 0;
    int from = 0;
  };

  row_set::RowSet rows_;
  std::vector<row_set::Column> columns_;
  int row_count_ = 0;
  std::optional<Pending> pending_;
  Now now_;
};

}  // namespace controls::table
