#include "app/controls/accessible/item_view.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

#include <memory>
#include <mutex>

#include "app/controls/accessible/gone_cell.h"
#include "app/controls/accessible/on_qt_own.h"
#include "app/controls/accessible/owned_menu.h"

namespace controls::accessible::item_view {

namespace {

// Set while Qt builds its own interface of a view for ours to stand on.
thread_local bool qt_builds = false;

bool has_keyboard(const QAbstractItemView* view) { return view != nullptr && view->hasFocus(); }

// What Qt describes as focused by the view's current index.
bool is_item(QAccessible::Role role) {
  return role == QAccessible::Cell || role == QAccessible::TreeItem || role == QAccessible::ListItem;
}

// A child of Qt's description of a view (a cell, tree or list item, a header, the corner): an
// item focused only while its view has the keyboard; a table's or list's item with a widget set
// on it (setIndexWidget) has that widget as its one child, the only way a client reaches it. A
// cell's headers are those its view lists: Qt makes new ones at every question and leaves them
// to the caller, and the bridge's caller never lets go.
class ChildAccessible final : public OnQtOwn, public QAccessibleTableCellInterface {
 public:
  ChildAccessible(QAbstractItemView* view, QAccessible::Id qt_own) : OnQtOwn(qt_own, nullptr), view_(view) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) {
      return qt_cell() != nullptr ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }
    return OnQtOwn::interface_cast(type);
  }

  bool isSelected() const override { return cell_ask(&QAccessibleTableCellInterface::isSelected, false); }
  int rowIndex() const override { return cell_ask(&QAccessibleTableCellInterface::rowIndex, -1); }
  int columnIndex() const override { return cell_ask(&QAccessibleTableCellInterface::columnIndex, -1); }
  int rowExtent() const override { return cell_ask(&QAccessibleTableCellInterface::rowExtent, 0); }
  int columnExtent() const override { return cell_ask(&QAccessibleTableCellInterface::columnExtent, 0); }
  QAccessibleInterface* table() const override {
    return live() != nullptr ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;

  QAccessibleInterface* live() const override { return view_ != nullptr ? OnQtOwn::live() : nullptr; }

  QAccessibleInterface* childAt(int x, int y) const override {
    QWidget* widget = index_widget();
    return widget != nullptr && widget->isVisible() && rect().contains(x, y)
               ? QAccessible::queryAccessibleInterface(widget)
               : nullptr;
  }
  QAccessibleInterface* child(int index) const override {
    QWidget* widget = index_widget();
    return index == 0 && widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  }
  int childCount() const override { return index_widget() != nullptr ? 1 : 0; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    QWidget* widget = index_widget();
    return child != nullptr && widget != nullptr && child->object() == widget ? 0 : -1;
  }
  QAccessible::State state() const override {
    QAccessibleInterface* own = live();
    if (own == nullptr) return {};
    QAccessible::State state = own->state();
    if (is_item(own->role()) && !has_keyboard(view_)) state.focused = false;
    return state;
  }

 private:
  // The widget set on this item; null for a tree's item (its row is the tree's, not the
  // model's) and for anything but an item.
  QWidget* index_widget() const {
    QAccessibleInterface* own = live();
    const QAccessible::Role role = own != nullptr ? own->role() : QAccessible::NoRole;
    if (role != QAccessible::Cell && role != QAccessible::ListItem) return nullptr;
    // Widgets set on items stand on the viewport: without any, no look-up by index (which makes a
    // persistent index of it, at every question a client asks of every cell).
    if (view_->viewport()->children().isEmpty()) return nullptr;
    const QAccessibleTableCellInterface* cell = own->tableCellInterface();
    const QAbstractItemModel* model = view_->model();
    if (cell == nullptr || model == nullptr) return nullptr;
    return view_->indexWidget(model->index(cell->rowIndex(), cell->columnIndex(), view_->rootIndex()));
  }

  QAccessibleTableCellInterface* qt_cell() const {
    QAccessibleInterface* own = live();
    return own != nullptr ? own->tableCellInterface() : nullptr;
  }
  template <class Answer>
  Answer cell_ask(Answer (QAccessibleTableCellInterface::*question)() const, Answer none) const {
    const QAccessibleTableCellInterface* cell = qt_cell();
    return cell != nullptr ? (cell->*question)() : none;
  }

  QPointer<QAbstractItemView> view_;
};

// The view: Qt's description, with every child ours, the menu it opened (owned_menu.h) as its
// last child, and no question ever answered from what the rows were.
//
// Qt's description keeps the interfaces of cells in a cache by their place (row and column), and
// moves them as it hears of the model's changes; the view tells it only while accessibility is
// active. Changes made while it is not (before a screen reader starts, while it restarts) left
// the cache stale: a place answered with another row's cell, or one whose row went. The model's
// changes are told here meanwhile, as the view would tell them.
class ViewAccessible final : public OnQtOwn, public QAccessibleTableInterface {
 public:
  ViewAccessible(QAbstractItemView* view, QAccessible::Id qt_own)
      : OnQtOwn(qt_own, view), view_(view), gone_(new GoneCell) {
    gone_id_ = QAccessible::registerAccessibleInterface(gone_);
    follow(view->model());
  }

  ~ViewAccessible() override {
    for (const QAccessible::Id id : std::as_const(children_)) QAccessible::deleteAccessibleInterface(id);
    QAccessible::deleteAccessibleInterface(gone_id_);
    QAccessible::deleteAccessibleInterface(qt_id());
  }

  QAccessibleInterface* live() const override {
    if (view_ == nullptr) return nullptr;
    QAccessibleInterface* own = OnQtOwn::live();
    // A model set since the last question: Qt's cache holds cells of the one before.
    if (own != nullptr && view_->model() != followed_) {
      follow(view_->model());
      tell_qt(QAccessibleTableModelChangeEvent::ModelReset);
    }
    return own;
  }

  QAccessibleInterface* focusChild() const override { return ours(ask(&QAccessibleInterface::focusChild, nullptr)); }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QAccessibleInterface* own = live();
    return ours(own != nullptr ? own->childAt(x, y) : nullptr);
  }
  int childCount() const override {
    if (live() == nullptr) return 0;
    return qt_child_count() + (owned_menu::open_menu(*view_) != nullptr ? 1 : 0);
  }
  QAccessibleInterface* child(int index) const override {
    QAccessibleInterface* own = live();
    if (own == nullptr || index < 0) return nullptr;
    const int cells = qt_child_count();
    if (index < cells) return ours(own->child(index));
    QMenu* menu = index == cells ? owned_menu::open_menu(*view_) : nullptr;
    return menu != nullptr ? QAccessible::queryAccessibleInterface(menu) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const QAccessibleInterface* own = live();
    if (own == nullptr || child == nullptr || child == gone_) return -1;
    if (QMenu* menu = owned_menu::open_menu(*view_); menu != nullptr && child->object() == menu) {
      return qt_child_count();
    }
    // Only Qt's own children reach Qt's answer, which takes any cell for one of its own.
    const QAccessibleInterface* qt_child = child;
    if (const auto* ours = dynamic_cast<const ChildAccessible*>(child); ours != nullptr) {
      qt_child = ours->live();
    } else if (child->object() != nullptr) {
      return -1;
    }
    const QAccessibleInterface* parent = qt_child != nullptr ? qt_child->parent() : nullptr;
    return parent != nullptr && parent->object() == view_ ? own->indexOfChild(qt_child) : -1;
  }
  QAccessible::State state() const override {
    const QAccessibleInterface* own = live();
    if (own == nullptr) return {};
    QAccessible::State state = own->state();
    // While an item is current, the focus the view has is that item's.
    state.focused = has_keyboard(view_) && !view_->currentIndex().isValid();
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return OnQtOwn::interface_cast(type);
  }

  QAccessibleInterface* caption() const override { return table_ask(&QAccessibleTableInterface::caption, nullptr); }
  QAccessibleInterface* summary() const override { return table_ask(&QAccessibleTableInterface::summary, nullptr); }
  // Never null: a place where the table has no cell answers with the gone cell.
  QAccessibleInterface* cellAt(int row, int column) const override {
    QAccessibleTableInterface* table = qt_table();
    if (table == nullptr || row < 0 || column < 0 || row >= table->rowCount() || column >= table->columnCount()) {
      return gone_;
    }
    QAccessibleInterface* cell = ours(table->cellAt(row, column));
    return cell != nullptr && cell->isValid() ? cell : gone_;
  }
  int selectedCellCount() const override { return table_ask(&QAccessibleTableInterface::selectedCellCount, 0); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (QAccessibleInterface* cell : table_ask(&QAccessibleTableInterface::selectedCells, {})) {
      if (QAccessibleInterface* item = ours(cell); item != nullptr) cells.append(item);
    }
    return cells;
  }
  QString columnDescription(int column) const override {
    QAccessibleTableInterface* table = qt_table();
    return table != nullptr ? table->columnDescription(column) : QString();
  }
  QString rowDescription(int row) const override {
    QAccessibleTableInterface* table = qt_table();
    return table != nullptr ? table->rowDescription(row) : QString();
  }
  int selectedColumnCount() const override { return table_ask(&QAccessibleTableInterface::selectedColumnCount, 0); }
  int selectedRowCount() const override { return table_ask(&QAccessibleTableInterface::selectedRowCount, 0); }
  int columnCount() const override { return table_ask(&QAccessibleTableInterface::columnCount, 0); }
  int rowCount() const override { return table_ask(&QAccessibleTableInterface::rowCount, 0); }
  QList<int> selectedColumns() const override { return table_ask(&QAccessibleTableInterface::selectedColumns, {}); }
  QList<int> selectedRows() const override { return table_ask(&QAccessibleTableInterface::selectedRows, {}); }
  bool isColumnSelected(int column) const override { return table_do(&QAccessibleTableInterface::isColumnSelected, column); }
  bool isRowSelected(int row) const override { return table_do(&QAccessibleTableInterface::isRowSelected, row); }
  bool selectRow(int row) override { return table_do(&QAccessibleTableInterface::selectRow, row); }
  bool selectColumn(int column) override { return table_do(&QAccessibleTableInterface::selectColumn, column); }
  bool unselectRow(int row) override { return table_do(&QAccessibleTableInterface::unselectRow, row); }
  bool unselectColumn(int column) override { return table_do(&QAccessibleTableInterface::unselectColumn, column); }

  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    if (QAccessibleTableInterface* table = qt_table(); table != nullptr) table->modelChange(event);
    keep_headers(event->modelChangeType());
    let_go();
  }

  // The header of a column and of a row as listed among the children; null where there is none.
  QAccessibleInterface* column_header(int column) const {
    if (const auto* table = qobject_cast<const QTableView*>(view_.data()); table != nullptr) {
      return header_at(column + (table->verticalHeader() != nullptr ? 1 : 0), QAccessible::ColumnHeader);
    }
    if (const auto* tree = qobject_cast<const QTreeView*>(view_.data()); tree != nullptr && tree->header() != nullptr) {
      return header_at(column, QAccessible::ColumnHeader);
    }
    return nullptr;
  }
  QAccessibleInterface* row_header(int row) const {
    const auto* table = qobject_cast<const QTableView*>(view_.data());
    if (table == nullptr || table->verticalHeader() == nullptr || row < 0) return nullptr;
    const int first = table->horizontalHeader() != nullptr ? 1 : 0;
    return header_at((row + first) * (columnCount() + 1), QAccessible::RowHeader);
  }

 private:
  QAccessibleInterface* header_at(int index, QAccessible::Role role) const {
    QAccessibleInterface* header = index >= 0 && index < qt_child_count() ? child(index) : nullptr;
    return header != nullptr && header->role() == role ? header : nullptr;
  }

  QAccessibleTableInterface* qt_table() const {
    QAccessibleInterface* own = live();
    return own != nullptr ? own->tableInterface() : nullptr;
  }

  // Qt's children: none for a table without columns, whose every row Qt lists as a row header
  // alone (the bridge then divides by the table's zero columns).
  int qt_child_count() const {
    QAccessibleInterface* own = live();
    if (own == nullptr) return 0;
    const QAccessibleTableInterface* table = own->tableInterface();
    return table != nullptr && table->columnCount() == 0 ? 0 : own->childCount();
  }

  template <class Answer>
  Answer table_ask(Answer (QAccessibleTableInterface::*question)() const, std::type_identity_t<Answer> none) const {
    const QAccessibleTableInterface* table = qt_table();
    return table != nullptr ? (table->*question)() : none;
  }
  template <class Method>
  bool table_do(Method method, int at) const {
    QAccessibleTableInterface* table = qt_table();
    return table != nullptr && (table->*method)(at);
  }

  // Qt lets go of its column headers and its corner as rows are removed (of its row headers as
  // columns are), without deleting them: they stay valid while Qt makes new ones for their places
  // when asked, one more at each removal. Ours stand on the ones Qt holds for their places now,
  // and those it let go of are deleted.
  void keep_headers(QAccessibleTableModelChangeEvent::ModelChangeType change) const {
    QAccessibleInterface* own = OnQtOwn::live();
    if (own == nullptr || own->role() == QAccessible::Tree ||
        (change != QAccessibleTableModelChangeEvent::RowsRemoved &&
         change != QAccessibleTableModelChangeEvent::ColumnsRemoved)) {
      return;
    }
    const auto known = children_;
    for (auto child = known.cbegin(); child != known.cend(); ++child) {
      QAccessibleInterface* qt_child = QAccessible::accessibleInterface(child.key());
      auto* ours = static_cast<ChildAccessible*>(QAccessible::accessibleInterface(child.value()));
      if (qt_child == nullptr || ours == nullptr || is_item(qt_child->role()) || !qt_child->isValid()) continue;
      const int index = own->indexOfChild(qt_child);
      QAccessibleInterface* held = index >= 0 ? own->child(index) : nullptr;
      if (held == nullptr || held == qt_child) continue;
      const QAccessible::Id held_id = QAccessible::uniqueId(held);
      if (const auto other = children_.constFind(held_id); other != children_.cend()) {
        QAccessible::deleteAccessibleInterface(*other);
      }
      ours->stand_on(held_id);
      children_.remove(child.key());
      children_.insert(held_id, child.value());
      QAccessible::deleteAccessibleInterface(child.key());
    }
  }

  // Children whose interfaces Qt let go of go with them. Only as the model changes, never within
  // a question: its caller may hold them.
  void let_go() const {
    for (auto child = children_.begin(); child != children_.end();) {
      if (QAccessible::accessibleInterface(child.key()) != nullptr) {
        ++child;
        continue;
      }
      QAccessible::deleteAccessibleInterface(child.value());
      child = children_.erase(child);
    }
  }

  // Our interface for a child of Qt's, made once for each.
  QAccessibleInterface* ours(QAccessibleInterface* qt_child) const {
    if (qt_child == nullptr) return nullptr;
    const QAccessible::Id qt_id = QAccessible::uniqueId(qt_child);
    if (const auto known = children_.constFind(qt_id); known != children_.cend()) {
      if (QAccessibleInterface* child = QAccessible::accessibleInterface(*known); child != nullptr) return child;
    }
    auto* child = new ChildAccessible(view_.data(), qt_id);
    children_.insert(qt_id, QAccessible::registerAccessibleInterface(child));
    return child;
  }

  // Tells Qt's description a change of the model, as the view does while accessibility is active.
  void tell_qt(QAccessibleTableModelChangeEvent::ModelChangeType type, int first = -1, int last = -1) const {
    QAccessibleInterface* own = OnQtOwn::live();
    QAccessibleTableInterface* table = own != nullptr ? own->tableInterface() : nullptr;
    if (table == nullptr) return;
    QAccessibleTableModelChangeEvent event(view_.data(), type);
    if (type == QAccessibleTableModelChangeEvent::RowsInserted || type == QAccessibleTableModelChangeEvent::RowsRemoved) {
      event.setFirstRow(first);
      event.setLastRow(last);
    } else if (type == QAccessibleTableModelChangeEvent::ColumnsInserted ||
               type == QAccessibleTableModelChangeEvent::ColumnsRemoved) {
      event.setFirstColumn(first);
      event.setLastColumn(last);
    }
    table->modelChange(&event);
  }

  // The model's changes while the view does not tell them.
  void follow(QAbstractItemModel* model) const {
    if (followed_ != nullptr) QObject::disconnect(followed_, nullptr, follower_.get(), nullptr);
    followed_ = model;
    if (model == nullptr) return;
    using Change = QAccessibleTableModelChangeEvent;
    const auto told = [this](Change::ModelChangeType type) {
      return [this, type](const QModelIndex&, int first, int last) {
        if (QAccessible::isActive()) return;
        tell_qt(type, first, last);
        keep_headers(type);
        let_go();
      };
    };
    const auto anew = [this] {
      if (QAccessible::isActive()) return;
      tell_qt(Change::ModelReset);
      let_go();
    };
    QObject* follower = follower_.get();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, follower, told(Change::RowsInserted));
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, follower, told(Change::RowsRemoved));
    QObject::connect(model, &QAbstractItemModel::columnsInserted, follower, told(Change::ColumnsInserted));
    QObject::connect(model, &QAbstractItemModel::columnsRemoved, follower, told(Change::ColumnsRemoved));
    // The view tells a move, a new layout or a reset as the rows shown anew.
    QObject::connect(model, &QAbstractItemModel::modelReset, follower, anew);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, follower, anew);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, follower, anew);
    QObject::connect(model, &QAbstractItemModel::columnsMoved, follower, anew);
  }

  QPointer<QAbstractItemView> view_;
  GoneCell* gone_;
  QAccessible::Id gone_id_ = 0;
  // Our children by the ids of Qt's.
  mutable QHash<QAccessible::Id, QAccessible::Id> children_;
  // The connections to the model followed end with this one.
  std::unique_ptr<QObject> follower_ = std::make_unique<QObject>();
  mutable QPointer<QAbstractItemModel> followed_;
};

QList<QAccessibleInterface*> ChildAccessible::columnHeaderCells() const {
  const QAccessibleTableCellInterface* cell = qt_cell();
  const auto* view = cell != nullptr ? dynamic_cast<ViewAccessible*>(table()) : nullptr;
  QAccessibleInterface* header = view != nullptr ? view->column_header(cell->columnIndex()) : nullptr;
  return header != nullptr ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>();
}

QList<QAccessibleInterface*> ChildAccessible::rowHeaderCells() const {
  const QAccessibleTableCellInterface* cell = qt_cell();
  const auto* view = cell != nullptr ? dynamic_cast<ViewAccessible*>(table()) : nullptr;
  QAccessibleInterface* header = view != nullptr ? view->row_header(cell->rowIndex()) : nullptr;
  return header != nullptr ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>();
}

QAccessibleInterface* item_view_factory(const QString& class_name, QObject* object) {
  // The classes Qt describes as tables, trees and lists; Qt asks with each class of the object
  // from the most derived up, so every view derived from them is met here.
  if (qt_builds || (class_name != QLatin1String("QTableView") && class_name != QLatin1String("QTreeView") &&
                    class_name != QLatin1String("QListView"))) {
    return nullptr;
  }
  auto* view = qobject_cast<QAbstractItemView*>(object);
  if (view == nullptr) return nullptr;
  // Ours takes the view's place in Qt's cache and deletes Qt's when it goes.
  QAccessibleInterface* qt_own = built_by_qt(view, qt_builds);
  return qt_own != nullptr ? new ViewAccessible(view, QAccessible::uniqueId(qt_own)) : nullptr;
}

}  // namespace

void install() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(item_view_factory); });
}

QAccessibleInterface* item_of(const QWidget& widget) {
  QWidget* viewport = widget.parentWidget();
  auto* view = viewport != nullptr ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
  // A tree's items are placed by its own rows, not the model's.
  if (view == nullptr || view->viewport() != viewport || view->model() == nullptr ||
      qobject_cast<QTreeView*>(view) != nullptr) {
    return nullptr;
  }
  QModelIndex index = view->indexAt(widget.geometry().center());
  if (view->indexWidget(index) != &widget) {
    // Placed elsewhere than its item for now (out of sight): looked for.
    const QAbstractItemModel& model = *view->model();
    index = {};
    for (int row = 0; row < model.rowCount(view->rootIndex()) && !index.isValid(); ++row) {
      for (int column = 0; column < model.columnCount(view->rootIndex()); ++column) {
        const QModelIndex at = model.index(row, column, view->rootIndex());
        if (view->indexWidget(at) == &widget) {
          index = at;
          break;
        }
      }
    }
    if (!index.isValid()) return nullptr;
  }
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
  QAccessibleTableInterface* table = iface != nullptr ? iface->tableInterface() : nullptr;
  QAccessibleInterface* item = table != nullptr ? table->cellAt(index.row(), index.column()) : nullptr;
  return item != nullptr && item->isValid() ? item : nullptr;
}

}  // namespace controls::accessible::item_view
