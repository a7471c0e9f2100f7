// Tables, trees and lists as a screen reader finds them: exactly one object focused, whether
// the keyboard is in the view or has moved on; every place of a table answered with the cell of
// the row there now, whatever changed while no screen reader listened; a place without a cell
// answered with one that says so, never with nothing.

#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/accessible/install.h"
#include "ui/accessible_names.h"
#include "ui/accessible_questions.h"
#include "ui/ui_actions.h"

namespace {

using Strings = std::vector<std::string>;

// Rows "a" and "b" (a tree's "b" under "a"), each with a second column "a2", "b2".
std::unique_ptr<QStandardItemModel> rows(bool nested) {
  auto model = std::make_unique<QStandardItemModel>();
  auto* a = new QStandardItem(QStringLiteral("a"));
  model->appendRow({a, new QStandardItem(QStringLiteral("a2"))});
  const QList<QStandardItem*> b{new QStandardItem(QStringLiteral("b")), new QStandardItem(QStringLiteral("b2"))};
  if (nested) {
    a->appendRow(b);
  } else {
    model->appendRow(b);
  }
  return model;
}

TEST(AccessibleItemView, OneObjectIsFocusedAtATime) {
  controls::accessible::install();
  struct Case {
    const char* name;
    std::function<QAbstractItemView*()> make;
    bool nested;
    const char* current;  // the current item as the walk reads it
  };
  const Case cases[] = {
      {"table", [] { return new QTableView; }, false, "Cell b"},
      {"tree", [] { return new QTreeView; }, true, "TreeItem b"},
      {"list", [] { return new QListView; }, false, "ListItem b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    field->setAccessibleName(QStringLiteral("Find"));
    QAbstractItemView* view = c.make();
    view->setAccessibleName(QStringLiteral("Items"));
    const auto model = rows(c.nested);
    view->setModel(model.get());
    if (auto* tree = qobject_cast<QTreeView*>(view)) tree->expandAll();
    layout->addWidget(field);
    layout->addWidget(view);
    window.resize(300, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    const QModelIndex b = c.nested ? model->index(0, 0, model->index(0, 0)) : model->index(1, 0);

    view->setFocus();
    view->setCurrentIndex(b);
    ASSERT_TRUE(ui_test::wait_until([&] { return view->hasFocus(); }));
    EXPECT_EQ(ui_test::focused_objects(window), Strings{c.current});

    // The keyboard moves on; the view keeps its current item for when it comes back.
    field->setFocus();
    ASSERT_TRUE(ui_test::wait_until([&] { return field->hasFocus(); }));
    EXPECT_EQ(view->currentIndex(), b);
    EXPECT_EQ(ui_test::focused_objects(window), Strings{"EditableText Find"});

    view->setFocus();
    ASSERT_TRUE(ui_test::wait_until([&] { return view->hasFocus(); }));
    EXPECT_EQ(ui_test::focused_objects(window), Strings{c.current});
  }
}

// Rows named by their identities, each cell reading "<identity>/<column>", changed as an item
// model tells its views: rows inserted, removed, moved, sorted anew (a new layout), shown anew (a
// reset), and columns added.
class Rows final : public QAbstractTableModel {
 public:
  explicit Rows(QStringList ids, int columns = 3) : ids_(std::move(ids)), columns_(columns) {}

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ids_.size(); }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    return text(index.row(), index.column());
  }
  QString text(int row, int column) const { return ids_.at(row) + '/' + QString::number(column); }

  void insert(int at, const QString& id) {
    beginInsertRows({}, at, at);
    ids_.insert(at, id);
    endInsertRows();
  }
  void remove(int first, int last) {
    beginRemoveRows({}, first, last);
    ids_.remove(first, last - first + 1);
    endRemoveRows();
  }
  void move(int from, int to) {
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    ids_.move(from, to);
    endMoveRows();
  }
  // Sorted backwards, the views' indexes following their rows.
  void sort_backwards() {
    emit layoutAboutToBeChanged();
    QStringList sorted = ids_;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    QModelIndexList from;
    QModelIndexList to;
    for (int row = 0; row < ids_.size(); ++row) {
      for (int column = 0; column < columns_; ++column) {
        from.append(index(row, column));
        to.append(index(static_cast<int>(sorted.indexOf(ids_.at(row))), column));
      }
    }
    ids_ = sorted;
    changePersistentIndexList(from, to);
    emit layoutChanged();
  }
  void reset(QStringList ids) {
    beginResetModel();
    ids_ = std::move(ids);
    endResetModel();
  }
  void add_column() {
    beginInsertColumns({}, 0, 0);
    ++columns_;
    endInsertColumns();
  }

 private:
  QStringList ids_;
  int columns_;
};

const QStringList FIVE{"a", "b", "c", "d", "e"};

QAccessibleTableInterface& table_of(QAbstractItemView& view) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
  EXPECT_NE(iface, nullptr);
  EXPECT_NE(iface->tableInterface(), nullptr);
  return *iface->tableInterface();
}

// Every cell, asked by its place and by its index among the table's children, as a client walks
// a table; Qt keeps each in its cache by its place.
void ask_every_cell(QAbstractItemView& view) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
  for (int index = 0; index < iface->childCount(); ++index) (void)iface->child(index);
  QAccessibleTableInterface& table = table_of(view);
  for (int row = 0; row < table.rowCount(); ++row) {
    for (int column = 0; column < table.columnCount(); ++column) (void)table.cellAt(row, column);
  }
}

// The places whose cells do not read what the model holds there now: "row,column: read".
std::vector<std::string> misread_cells(QAbstractItemView& view, const Rows& rows) {
  std::vector<std::string> misread;
  const auto check = [&](QAccessibleInterface* cell, int row, int column) {
    const QString read = cell != nullptr && cell->isValid() ? cell->text(QAccessible::Name) : QStringLiteral("none");
    if (read != rows.text(row, column)) {
      misread.push_back(std::to_string(row) + ',' + std::to_string(column) + ": " + read.toStdString());
    }
  };
  QAccessibleTableInterface& table = table_of(view);
  for (int row = 0; row < rows.rowCount(); ++row) {
    for (int column = 0; column < rows.columnCount(); ++column) check(table.cellAt(row, column), row, column);
  }
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
  for (int index = 0; index < iface->childCount(); ++index) {
    QAccessibleInterface* child = iface->child(index);
    if (child == nullptr || child->role() != QAccessible::Cell) continue;
    const QAccessibleTableCellInterface* place = child->tableCellInterface();
    if (place == nullptr || !child->isValid()) {
      misread.push_back("child " + std::to_string(index) + ": no cell");
      continue;
    }
    check(child, place->rowIndex(), place->columnIndex());
  }
  return misread;
}

// Qt keeps the cells of a table by their places and moves them as the view tells it of each
// change of the model, which the view does only while a screen reader listens. Rows that came,
// went, moved or were sorted or shown anew meanwhile left the places answering with the cells of
// other rows, or of rows that went; a screen reader started afterwards read a neighbour's row,
// and the focus it was told named one.
TEST(AccessibleItemView, EveryPlaceReadsItsRowAfterChangesNoScreenReaderHeard) {
  controls::accessible::install();
  struct Case {
    const char* name;
    std::function<void(Rows&)> change;
  };
  const Case cases[] = {
      {"a row inserted above", [](Rows& rows) { rows.insert(0, "new"); }},
      {"rows removed above", [](Rows& rows) { rows.remove(0, 1); }},
      {"a row moved up", [](Rows& rows) { rows.move(3, 0); }},
      {"sorted anew", [](Rows& rows) { rows.sort_backwards(); }},
      {"shown anew", [](Rows& rows) { rows.reset({"x", "c", "y", "a", "b", "z"}); }},
      {"a column added", [](Rows& rows) { rows.add_column(); }},
  };
  for (const auto& c : cases) {
    for (const bool heard_later : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (heard_later ? ", a screen reader started after" : ", no screen reader"));
      ui_test::ScreenReader reader(false);
      Rows rows(FIVE);
      QTableView view;
      view.setModel(&rows);
      view.resize(400, 300);
      view.show();
      ask_every_cell(view);

      c.change(rows);
      reader.set_on(heard_later);
      EXPECT_EQ(misread_cells(view, rows), std::vector<std::string>{});
      if (!heard_later) continue;

      // The focus told as it moves names the cell of the row it moved to.
      std::vector<QString> told;
      static std::vector<QString>* told_to = nullptr;
      told_to = &told;
      const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() != QAccessible::Focus || told_to == nullptr) return;
        QAccessibleInterface* focused = event->accessibleInterface();
        told_to->push_back(focused != nullptr ? focused->text(QAccessible::Name) : QStringLiteral("none"));
      });
      view.setCurrentIndex(rows.index(1, 1));
      QAccessible::installUpdateHandler(previous);
      told_to = nullptr;
      EXPECT_EQ(told, std::vector<QString>{rows.text(1, 1)});
    }
  }
}

// A client asks of a table the cell at a place it counted before rows went, or past the last
// column; the AT-SPI bridge reads that cell's table-cell interface without looking (IsSelected,
// GetRowExtentAt, GetColumnExtentAt, GetRowColumnExtentsAtIndex), and Qt answers null there: the
// program died. The answer is a cell that is not valid, at no place, selected nowhere.
TEST(AccessibleItemView, APlaceWithoutACellAnswersACellThatSaysSo) {
  controls::accessible::install();
  struct Case {
    const char* name;
    std::function<QAbstractItemView*()> make;
  };
  const Case cases[] = {
      {"table", [] { return new QTableView; }},
      {"tree", [] { return new QTreeView; }},
      {"list", [] { return new QListView; }},
  };
  for (const auto& c : cases) {
    for (const bool listening : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (listening ? ", a screen reader listening" : ", no screen reader"));
      ui_test::ScreenReader reader(listening);
      Rows rows(FIVE);
      std::unique_ptr<QAbstractItemView> view(c.make());
      view->setModel(&rows);
      view->resize(400, 300);
      view->show();
      QAccessibleTableInterface& table = table_of(*view);
      const int counted = table.rowCount();
      rows.remove(2, 4);
      const int columns = table.columnCount();
      for (const auto& [row, column] : {std::pair{counted - 1, 0}, {2, 1}, {-1, 0}, {0, -1}, {0, columns}, {1, columns + 7}}) {
        SCOPED_TRACE(std::to_string(row) + ',' + std::to_string(column));
        QAccessibleInterface* cell = table.cellAt(row, column);
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->isValid());
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_FALSE(place->isSelected());
        EXPECT_EQ(place->rowIndex(), -1);
        EXPECT_EQ(place->columnIndex(), -1);
        EXPECT_EQ(cell->text(QAccessible::Name), QString());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(view.get())->indexOfChild(cell), -1);
      }
      // The rows still there answer with their cells (a tree's, once it laid them out again).
      ASSERT_TRUE(ui_test::wait_until([&] { return table.rowCount() == rows.rowCount(); }));
      EXPECT_EQ(table.cellAt(1, 2)->text(QAccessible::Name), rows.text(1, 2));
    }
  }
}

// A client asks a cell for its column's and row's headers (GetColumnHeader, GetRowHeader). Qt
// made a new header at every question and left it to the bridge, which keeps every object it
// hands out: a screen reader moving along a row grew the program by a header at each step. The
// headers are the ones the table lists among its children, the same at every question.
TEST(AccessibleItemView, ACellsHeadersAreTheOnesItsTableLists) {
  controls::accessible::install();
  ui_test::ScreenReader reader;
  Rows rows(FIVE);
  QTableView view;
  view.setModel(&rows);
  view.show();
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
  QAccessibleTableCellInterface* cell = table_of(view).cellAt(1, 2)->tableCellInterface();
  ASSERT_NE(cell, nullptr);
  // With the rows' header, each row begins with its own header: row 1 of 3 columns at (1 + 1) * 4.
  const struct {
    const char* name;
    QList<QAccessibleInterface*> asked;
    QList<QAccessibleInterface*> again;
    QAccessibleInterface* listed;
    QAccessible::Role role;
  } cases[] = {
      {"column", cell->columnHeaderCells(), cell->columnHeaderCells(), iface->child(2 + 1), QAccessible::ColumnHeader},
      {"row", cell->rowHeaderCells(), cell->rowHeaderCells(), iface->child((1 + 1) * 4), QAccessible::RowHeader},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.asked.size(), 1);
    ASSERT_NE(c.listed, nullptr);
    EXPECT_EQ(c.listed->role(), c.role);
    EXPECT_EQ(c.asked.front(), c.listed);
    EXPECT_EQ(c.again.front(), c.listed);
  }
}

// Qt lists each row of a table without columns as a row header alone, and the bridge divides a
// row header's index by the table's columns to tell its row (GetRowAtIndex): by zero. A table
// without columns has no children; every question asked of it and of what it hands out is safe.
TEST(AccessibleItemView, ATableWithoutColumnsHasNoChildren) {
  controls::accessible::install();
  ui_test::ScreenReader reader;
  Rows rows(FIVE, 0);
  QTableView view;
  view.setModel(&rows);
  view.show();
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
  EXPECT_EQ(iface->childCount(), 0);
  EXPECT_EQ(iface->child(1), nullptr);
  const ui_test::Answers answers = ui_test::ask_everything(QAccessible::uniqueId(iface));
  EXPECT_EQ(answers.faults, std::vector<std::string>{});
}

}  // namespace
