#pragma once

// The item model of a resource table: its own copy of the shown rows, as handles into the shared rows
// of a row set. The rows change on the backend's worker; their journal records each change with the
// row it leaves, and the model takes them on the main thread when the table asks (catch_up), once a
// frame. Between two catch-ups the model shows the rows as it last took them, so a row number read
// by the view always means the object drawn there. The order is the rows' (sorting sorts the shared
// rows, for every view of them); the name filter is this model's own.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include <QAbstractTableModel>

#include "app/controls/table/table_rows.h"
#include "background/row_set/row_uid.h"

namespace controls::table {

// The time ages are measured against; tests pass their own.
using Now = std::function<std::chrono::system_clock::time_point()>;

class TableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  using Handle = row_set::BasicRowHandle<entity::Entity>;

  TableModel(row_set::RowSet rows, QObject* parent);
  ~TableModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // Display: the cell's text (cell_text.h); tooltips and colours are the delegate's.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Sorts the shared rows by the column's sort text and shows them anew.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  // True while the rows are shown anew for a sort this model's view asked for (sort), not one
  // another view over the same rows made.
  bool sorting() const { return sorting_; }

  // Takes and shows what the rows did since the last catch-up. On the main thread.
  void catch_up();
  // Sets the name filter (a substring of the row's name; the empty text clears it).
  void set_filter(const QString& text);

  // The row drawn at a row number; null past this model's rows.
  Handle row_at(int row) const;
  // A copy of the cell; nothing past this model's rows.
  std::optional<row_set::CellView> cell(int row, int column) const;
  // The identity of a shown row.
  std::optional<row_set::RowUid> uid_at(int row) const;
  // The shown rows of these identities, ascending; identities not shown are left out. One pass
  // over the rows, whatever the number of identities (a selection may hold every row); while the
  // view hears of a reset, a lookup per identity in the rows the reset shows.
  std::vector<int> rows_of(const std::vector<row_set::RowUid>& uids) const;
  // The shown row of one identity, as `rows_of`; nothing when it is not shown.
  std::optional<int> row_of(const row_set::RowUid& uid) const;

  // While the view hears that the rows were shown anew (modelReset): where the object shown at `row`
  // before is now, or else the nearest object after it that is still shown, or else before it.
  // Nothing outside a reset or when no object stayed.
  struct Kept {
    int before;  // its row number before the reset
    int now;
  };
  std::optional<Kept> kept_near(int row) const;

  // The column and direction the rows are sorted by, once a table sorted them (the rows are made
  // sorted by name, which no header shows); nothing before.
  struct Sort {
    int column;
    Qt::SortOrder order;
    bool operator==(const Sort&) const = default;
  };
  const std::optional<Sort>& sort_order() const { return sort_; }

  const std::vector<row_set::Column>& columns() const { return columns_; }
  const row_set::RowSet& rows() const { return rows_; }

  std::chrono::system_clock::time_point now() const { return now_(); }
  void set_clock(Now now) { now_ = std::move(now); }

 signals:
  // The rows changed since the last catch-up (sent once until the next one; queued from the worker).
  void changes_waiting();
  // The rows were sorted anew, by this table or another over the same rows (sort_order).
  void sort_changed();

 private:
  using Journal = row_set::RowSet::Journal;

  const std::vector<Handle>& shown() const { return filter_.empty() ? all_ : filtered_; }
  // The shown row at a row number; null past this model's rows. Read without copying the handle.
  const Handle* at(int row) const;
  bool passes(const Handle& row) const;
  // Apply a batch of changes, while no filter is set telling the view (each change, or the net edit
  // of the batch when no row moves); `touched` is set when a change reached a row the filter passes.
  // False when a change does not fit the rows this model holds.
  bool apply_each(const std::vector<Journal::Change>& changes, bool& touched);
  bool apply_net(const std::vector<Journal::Change>& changes, bool& touched);
  // Applies one change to every row; while no filter is set, the view is told of it.
  // False when it does not fit the rows this model holds.
  bool apply(const Journal::Change& change);
  // Shows these rows, telling the view of the rows that went, came or changed (anew when the
  // difference is large, or the rows that stay changed their order).
  // `current` is what the view shows now: every row, or the filtered ones.
  void show(std::vector<Handle>& current, std::vector<Handle> next);
  std::vector<Handle> filtered(const std::vector<Handle>& rows) const;
  // Reads how the rows are sorted; tells when it changed.
  void read_sort();

  row_set::RowSet rows_;
  std::shared_ptr<Journal> journal_;
  std::vector<row_set::Column> columns_;
  std::vector<Handle> all_;       // every row, in the rows' order
  std::vector<Handle> filtered_;  // the rows passing the filter, while one is set
  std::string filter_;
  Now now_;
  std::optional<Sort> sort_;
  bool sorting_ = false;
  // The identities shown before a reset and where each shown now is, for the view while it hears
  // of the reset.
  struct Reset {
    std::vector<row_set::RowUid> before;
    boost::unordered_flat_map<row_set::RowUid, std::size_t, row_set::RowUid::Hash> now;
  };
  std::optional<Reset> reset_;
};

}  // namespace controls::table
