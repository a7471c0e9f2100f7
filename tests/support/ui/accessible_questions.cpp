/*
 * Asks one accessible object, found by its id, every question a platform accessibility bridge asks
 * while a screen reader reads it, and gathers the answers and the faults those answers show.
 * ask_everything runs the steps in order: plain properties, the chain of parents, a sample of
 * children, then the table, cell, action, text and value interfaces the object offers. Along the
 * way hand records the ids of the valid objects given out, and read_cell records each cell's name,
 * row and column. act_on triggers an object's first action and selection, and ScreenReader
 * switches the platform bridge's active state, putting back the earlier state when it is
 * destroyed.
 */
#include "ui/accessible_questions.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessibleInterface>

#include <algorithm>
#include <climits>
#include <set>

namespace ui_test {

namespace {

constexpr int MAX_DEPTH = 64;

QPlatformAccessibility* bridge() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }

// INT_MIN means no second argument: place("child", 3) gives "child(3)", place("cellAt", 0, -1)
// gives "cellAt(0, -1)".
std::string place(const char* question, int a, int b = INT_MIN) {
  std::string text = std::string(question) + "(" + std::to_string(a);
  if (b != INT_MIN) text += ", " + std::to_string(b);
  return text + ")";
}

// As the bridge hands an object to a client: by its id, and only a valid one.
void hand(QAccessibleInterface* object, Answers& answers) {
  if (object != nullptr && object->isValid()) answers.handed.push_back(QAccessible::uniqueId(object));
}

// A cell's account of itself, asked as the bridge asks it of a cell handed out (GetRowAtIndex,
// GetColumnAtIndex, GetName).
void read_cell(QAccessibleInterface& cell, std::vector<CellAnswer>& into, Answers& answers, const std::string& how) {
  // Objects that are invalid or are not cells are skipped quietly; only a valid cell without its
  // cell interface is a fault.
  if (!cell.isValid() || cell.role() != QAccessible::Cell) return;
  QAccessibleTableCellInterface* place = cell.tableCellInterface();
  if (place == nullptr) {
    answers.faults.push_back(how + ": a cell without its place");
    return;
  }
  into.push_back({cell.text(QAccessible::Name), place->rowIndex(), place->columnIndex()});
}

// Qt builds new interfaces of header cells for every question and leaves them to the caller:
// the bridge hands them out, which registers them (and Qt's cache deletes them at the end).
void take_headers(const QList<QAccessibleInterface*>& headers) {
  for (QAccessibleInterface* header : headers) {
    if (header == nullptr) continue;
    // Asking the id registers the header, which is the reason for this call; its result is unused.
    QAccessible::uniqueId(header);
    (void)header->text(QAccessible::Name);
  }
}

void ask_plain(QAccessibleInterface& object, Answers& answers) {
  answers.role = object.role();
  (void)object.state();
  answers.name = object.text(QAccessible::Name);
  for (const auto kind : {QAccessible::Description, QAccessible::Value, QAccessible::Help, QAccessible::Accelerator}) {
    (void)object.text(kind);
  }
  const QRect rect = object.rect();
  (void)object.window();
  (void)object.relations();
  (void)object.foregroundColor();
  (void)object.backgroundColor();
  // An invalid object must look empty: a name, children or an on-screen rectangle are each a
  // fault.
  if (!answers.valid) {
    if (!answers.name.isEmpty()) answers.faults.push_back("an invalid object named \"" + answers.name.toStdString() + '"');
    if (object.childCount() > 0) answers.faults.push_back("an invalid object with children");
    if (!rect.isEmpty()) answers.faults.push_back("an invalid object with a place on screen");
  }
  if (QAccessibleInterface* focused = object.focusChild(); focused != nullptr) {
    read_cell(*focused, answers.cells, answers, "focusChild");
    hand(focused, answers);
  }
  // The probe point is the centre of the object's own rectangle.
  if (QAccessibleInterface* under = object.childAt(rect.center().x(), rect.center().y()); under != nullptr) {
    (void)under->role();
    hand(under, answers);
  }
}

// Up to the window, as the bridge walks for a place relative to it; the parent's index of the
// object (GetIndexInParent), and that index's child the object again.
void ask_parents(QAccessibleInterface& object, Answers& answers) {
  QAccessibleInterface* parent = object.parent();
  if (parent != nullptr) {
    const int index = parent->indexOfChild(&object);
    const bool listed = parent->role() == QAccessible::Table || parent->role() == QAccessible::List;
    // Only a valid object whose parent is a table or list is checked, and it is a fault when the
    // parent's index does not lead back to it.
    if (answers.valid && listed && (index < 0 || parent->child(index) != &object)) {
      answers.faults.push_back("a child of its table that its table does not find at " + std::to_string(index));
    }
  }
  // At most 64 levels up, so a parent chain that loops cannot run forever.
  for (int depth = 0; parent != nullptr && depth < MAX_DEPTH; ++depth) {
    (void)parent->role();
    (void)parent->rect();
    parent = parent->parent();
  }
}

void ask_children(QAccessibleInterface& object, Answers& answers) {
  const int count = object.childCount();
  const QAccessibleTableInterface* table = object.tableInterface();
  const bool table_like = table != nullptr;
  // The set drops repeats: with 10 children the probes are -1, 0, 1, 5, 9, 10, 11 and INT_MAX;
  // with none they shrink to -1, 0, 1 and INT_MAX.
  std::set<int> indices{-1, 0, 1, count / 2, count - 1, count, count + 1, INT_MAX};
  for (const int index : indices) {
    QAccessibleInterface* child = object.child(index);
    if (child == nullptr) continue;
    const std::string how = place("child", index);
    // Only a table must refuse indexes outside 0 to count - 1; other objects answering there are
    // not a fault.
    if (table_like && (index < 0 || index >= count)) answers.faults.push_back(how + ": a child past the count");
    (void)child->role();
    hand(child, answers);
    if (!child->isValid()) continue;
    // Tree objects are exempt from the index round trip.
    if (object.indexOfChild(child) != index && object.role() != QAccessible::Tree) {
      answers.faults.push_back(how + ": not its parent's child there");
    }
    read_cell(*child, answers.cells, answers, how);
    // GetRowAtIndex: a row header's row is the index by the table's columns.
    if (table_like && child->role() == QAccessible::RowHeader) {
      // The zero check keeps the modulo below from dividing by zero.
      if (table->columnCount() == 0) {
        answers.faults.push_back(how + ": a row header of a table without columns");
      } else {
        (void)(index % table->columnCount());
      }
    }
  }
}

void ask_table(QAccessibleInterface& object, QAccessibleTableInterface& table, Answers& answers) {
  const int rows = table.rowCount();
  const int columns = table.columnCount();
  // Probes the corners, middle and cells just outside: a 4 by 3 table gives (-1,0), (0,-1), (0,0),
  // (2,1), (3,2), (4,0), (0,3) and (7,1).
  const std::set<std::pair<int, int>> places{{-1, 0}, {0, -1}, {0, 0}, {rows / 2, columns / 2}, {rows - 1, columns - 1},
                                             {rows, 0}, {0, columns}, {rows + 3, 1}};
  for (const auto& [row, column] : places) {
    const std::string how = place("cellAt", row, column);
    QAccessibleInterface* cell = table.cellAt(row, column);
    // IsSelected, GetRowExtentAt, GetColumnExtentAt: read without looking.
    QAccessibleTableCellInterface* at = cell->tableCellInterface();
    (void)at->isSelected();
    (void)at->rowExtent();
    (void)at->columnExtent();
    // GetIndexAt.
    (void)object.indexOfChild(cell);
    if (!cell->isValid()) continue;
    hand(cell, answers);
    // A valid cell that reports another row or column than the one asked for is a fault.
    if (at->rowIndex() != row || at->columnIndex() != column) {
      answers.faults.push_back(how + ": the cell of " + place("", at->rowIndex(), at->columnIndex()));
    }
    read_cell(*cell, answers.cells, answers, how);
    // GetColumnHeader, GetRowHeader.
    take_headers(at->columnHeaderCells());
    take_headers(at->rowHeaderCells());
  }
  // GetRowColumnExtentsAtIndex.
  if (columns > 0) {
    // Flat indexes split by the column count: for 4 by 3 they are 0, 6, 11 and 13, that is cells
    // (0,0), (2,0), (3,2) and (4,1).
    for (const int index : {0, rows * columns / 2, rows * columns - 1, rows * columns + 1}) {
      QAccessibleTableCellInterface* cell = table.cellAt(index / columns, index % columns)->tableCellInterface();
      if (cell == nullptr) continue;
      (void)cell->rowIndex();
      (void)cell->columnIndex();
      (void)cell->isSelected();
    }
  }
  hand(table.caption(), answers);
  hand(table.summary(), answers);
  // Descriptions and selection are asked at -1 and one past the end as well as at the edges.
  for (const int column : {-1, 0, columns - 1, columns}) {
    (void)table.columnDescription(column);
    (void)table.isColumnSelected(column);
  }
  for (const int row : {-1, 0, rows - 1, rows}) {
    (void)table.rowDescription(row);
    (void)table.isRowSelected(row);
  }
  (void)table.selectedCellCount();
  (void)table.selectedColumnCount();
  (void)table.selectedRowCount();
  (void)table.selectedColumns();
  (void)table.selectedRows();
  // Each selected cell must exist; valid ones are read and handed like any other cell.
  for (QAccessibleInterface* cell : table.selectedCells()) {
    if (cell == nullptr) {
      answers.faults.push_back("a selected cell that is none");
      continue;
    }
    read_cell(*cell, answers.cells, answers, "selectedCells");
    hand(cell, answers);
  }
}

void ask_cell(QAccessibleInterface& object, QAccessibleTableCellInterface& cell, Answers& answers) {
  (void)cell.rowIndex();
  (void)cell.columnIndex();
  (void)cell.rowExtent();
  (void)cell.columnExtent();
  (void)cell.isSelected();
  if (QAccessibleInterface* table = cell.table(); table != nullptr) (void)table->role();
  take_headers(cell.columnHeaderCells());
  take_headers(cell.rowHeaderCells());
  // The object itself is read as a cell, into `self` rather than `cells`.
  read_cell(object, answers.self, answers, "itself");
}

void ask_interfaces(QAccessibleInterface& object, Answers& answers) {
  // Each interface is asked only when the object offers it, and one object may offer several.
  if (QAccessibleTableInterface* table = object.tableInterface(); table != nullptr) ask_table(object, *table, answers);
  if (QAccessibleTableCellInterface* cell = object.tableCellInterface(); cell != nullptr) ask_cell(object, *cell, answers);
  if (QAccessibleActionInterface* actions = object.actionInterface(); actions != nullptr) {
    for (const QString& name : actions->actionNames()) {
      (void)actions->localizedActionName(name);
      (void)actions->localizedActionDescription(name);
      (void)actions->keyBindingsForAction(name);
    }
  }
  if (QAccessibleTextInterface* text = object.textInterface(); text != nullptr) {
    const int count = text->characterCount();
    (void)text->text(0, count);
    (void)text->cursorPosition();
    (void)text->selectionCount();
    int start = 0;
    int end = 0;
    (void)text->textAtOffset(0, QAccessible::CharBoundary, &start, &end);
    (void)text->characterRect(0);
  }
  if (QAccessibleValueInterface* value = object.valueInterface(); value != nullptr) {
    (void)value->currentValue();
    (void)value->minimumValue();
    (void)value->maximumValue();
    (void)value->minimumStepSize();
  }
}

}  // namespace

Answers ask_everything(QAccessible::Id id) {
  Answers answers;
  QAccessibleInterface* object = QAccessible::accessibleInterface(id);
  // An unknown id leaves `found` false and every other answer empty.
  if (object == nullptr) return answers;
  answers.found = true;
  // Validity is stored before the questions, since ask_plain and ask_parents decide their faults
  // by it.
  answers.valid = object->isValid();
  ask_plain(*object, answers);
  ask_parents(*object, answers);
  ask_children(*object, answers);
  ask_interfaces(*object, answers);
  return answers;
}

void act_on(QAccessible::Id id, int row) {
  QAccessibleInterface* object = QAccessible::accessibleInterface(id);
  if (object == nullptr || !object->isValid()) return;
  if (QAccessibleActionInterface* actions = object->actionInterface(); actions != nullptr) {
    const QStringList names = actions->actionNames();
    // Only the first listed action is performed.
    if (!names.isEmpty()) actions->doAction(names.front());
  }
  if (QAccessibleTableInterface* table = object->tableInterface(); table != nullptr) {
    // Selects `row` and unselects the row after it, so `row` + 1 may be past the table's end.
    table->selectRow(row);
    table->unselectRow(row + 1);
  }
}

// The bridge's earlier state is read in the initializer, before set_on changes it, and the
// destructor puts it back.
ScreenReader::ScreenReader(bool on) : was_on_(bridge()->isActive()) { set_on(on); }

ScreenReader::~ScreenReader() { bridge()->setActive(was_on_); }

void ScreenReader::set_on(bool on) { bridge()->setActive(on); }

}  // namespace ui_test
