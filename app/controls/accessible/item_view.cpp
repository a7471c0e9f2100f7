#include "app/controls/accessible/item_view.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QHash>
#include <QPointer>

#include <mutex>
#include <type_traits>

namespace controls::accessible::item_view {

namespace {

// Set while Qt builds its own interface of a view for ours to stand on: this factory stands
// aside meanwhile.
thread_local bool qt_builds = false;

bool has_keyboard(const QAbstractItemView* view) { return view != nullptr && view->hasFocus(); }

// What Qt describes as focused by the view's current index.
bool is_item(QAccessible::Role role) {
  return role == QAccessible::Cell || role == QAccessible::TreeItem || role == QAccessible::ListItem;
}

// Answers every question with Qt's own interface, found again by its id for each question (Qt
// deletes its cells when the model changes), except where the subclass knows better.
class OnQtOwn : public QAccessibleInterface {
 public:
  explicit OnQtOwn(QAccessible::Id qt_own) : qt_own_(qt_own) {}

  QAccessible::Id qt_id() const { return qt_own_; }
  QAccessibleInterface* qt_own() const { return QAccessible::accessibleInterface(qt_own_); }

  bool isValid() const override {
    const QAccessibleInterface* own = qt_own();
    return own != nullptr && own->isValid();
  }
  QWindow* window() const override { return ask(&QAccessibleInterface::window, nullptr); }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
    const QAccessibleInterface* own = qt_own();
    return own != nullptr ? own->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
  }
  QAccessibleInterface* parent() const override { return ask(&QAccessibleInterface::parent, nullptr); }
  int childCount() const override { return ask(&QAccessibleInterface::childCount, 0); }
  QString text(QAccessible::Text kind) const override {
    const QAccessibleInterface* own = qt_own();
    return own != nullptr ? own->text(kind) : QString();
  }
  void setText(QAccessible::Text kind, const QString& text) override {
    if (QAccessibleInterface* own = qt_own(); own != nullptr) own->setText(kind, text);
  }
  QRect rect() const override { return ask(&QAccessibleInterface::rect, QRect()); }
  QAccessible::Role role() const override { return ask(&QAccessibleInterface::role, QAccessible::NoRole); }
  QColor foregroundColor() const override { return ask(&QAccessibleInterface::foregroundColor, QColor()); }
  QColor backgroundColor() const override { return ask(&QAccessibleInterface::backgroundColor, QColor()); }
  void* interface_cast(QAccessible::InterfaceType type) override {
    QAccessibleInterface* own = qt_own();
    return own != nullptr ? own->interface_cast(type) : nullptr;
  }

 protected:
  template <class Answer>
  Answer ask(Answer (QAccessibleInterface::*question)() const, std::type_identity_t<Answer> none) const {
    const QAccessibleInterface* own = qt_own();
    return own != nullptr ? (own->*question)() : none;
  }

 private:
  QAccessible::Id qt_own_;
};

// A cell, tree item or list item: focused only while its view has the keyboard.
class ItemAccessible final : public OnQtOwn {
 public:
  ItemAccessible(QAbstractItemView* view, QAccessible::Id qt_own) : OnQtOwn(qt_own), view_(view) {}

  bool isValid() const override { return view_ != nullptr && OnQtOwn::isValid(); }
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QAccessibleInterface* own = qt_own();
    return own != nullptr ? own->childAt(x, y) : nullptr;
  }
  QAccessibleInterface* child(int index) const override {
    const QAccessibleInterface* own = qt_own();
    return own != nullptr ? own->child(index) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const QAccessibleInterface* own = qt_own();
    return own != nullptr ? own->indexOfChild(child) : -1;
  }
  QAccessible::State state() const override {
    QAccessible::State state = ask(&QAccessibleInterface::state, QAccessible::State());
    if (!has_keyboard(view_)) state.focused = false;
    return state;
  }

 private:
  QPointer<QAbstractItemView> view_;
};

// The view: Qt's description, its items ours.
class ViewAccessible final : public OnQtOwn, public QAccessibleTableInterface {
 public:
  ViewAccessible(QAbstractItemView* view, QAccessible::Id qt_own) : OnQtOwn(qt_own), view_(view) {}

  ~ViewAccessible() override {
    for (const QAccessible::Id id : std::as_const(items_)) QAccessible::deleteAccessibleInterface(id);
    QAccessible::deleteAccessibleInterface(qt_id());
  }

  QObject* object() const override { return view_.data(); }
  QAccessibleInterface* focusChild() const override { return ours(ask(&QAccessibleInterface::focusChild, nullptr)); }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QAccessibleInterface* own = qt_own();
    return ours(own != nullptr ? own->childAt(x, y) : nullptr);
  }
  QAccessibleInterface* child(int index) const override {
    const QAccessibleInterface* own = qt_own();
    return ours(own != nullptr ? own->child(index) : nullptr);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const QAccessibleInterface* own = qt_own();
    return own != nullptr && child != nullptr ? own->indexOfChild(qt_of(child)) : -1;
  }
  QAccessible::State state() const override {
    QAccessible::State state = ask(&QAccessibleInterface::state, QAccessible::State());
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
  QAccessibleInterface* cellAt(int row, int column) const override {
    QAccessibleTableInterface* table = qt_table();
    return ours(table != nullptr ? table->cellAt(row, column) : nullptr);
  }
  int selectedCellCount() const override { return table_ask(&QAccessibleTableInterface::selectedCellCount, 0); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells = table_ask(&QAccessibleTableInterface::selectedCells, {});
    for (QAccessibleInterface*& cell : cells) cell = ours(cell);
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
    // Items whose cells Qt let go of go with them.
    for (auto item = items_.begin(); item != items_.end();) {
      if (QAccessible::accessibleInterface(item.key()) != nullptr) {
        ++item;
        continue;
      }
      QAccessible::deleteAccessibleInterface(item.value());
      item = items_.erase(item);
    }
  }

 private:
  QAccessibleTableInterface* qt_table() const {
    QAccessibleInterface* own = qt_own();
    return own != nullptr ? own->tableInterface() : nullptr;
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

  // Our interface for an item of Qt's, made once for each; anything else (headers, the corner
  // button) as Qt describes it.
  QAccessibleInterface* ours(QAccessibleInterface* qt_item) const {
    if (qt_item == nullptr || !is_item(qt_item->role())) return qt_item;
    const QAccessible::Id qt_id = QAccessible::uniqueId(qt_item);
    if (const auto known = items_.constFind(qt_id); known != items_.cend()) {
      if (QAccessibleInterface* item = QAccessible::accessibleInterface(*known); item != nullptr) return item;
    }
    auto* item = new ItemAccessible(view_.data(), qt_id);
    items_.insert(qt_id, QAccessible::registerAccessibleInterface(item));
    return item;
  }

  static const QAccessibleInterface* qt_of(const QAccessibleInterface* child) {
    const auto* item = dynamic_cast<const ItemAccessible*>(child);
    return item != nullptr ? item->qt_own() : child;
  }

  QPointer<QAbstractItemView> view_;
  // Our items by the ids of Qt's.
  mutable QHash<QAccessible::Id, QAccessible::Id> items_;
};

QAccessibleInterface* item_view_factory(const QString& class_name, QObject* object) {
  // The classes Qt describes as tables, trees and lists; Qt asks with each class of the object
  // from the most derived up, so every view derived from them is met here.
  if (qt_builds || (class_name != QLatin1String("QTableView") && class_name != QLatin1String("QTreeView") &&
                    class_name != QLatin1String("QListView"))) {
    return nullptr;
  }
  auto* view = qobject_cast<QAbstractItemView*>(object);
  if (view == nullptr) return nullptr;
  // Qt's own interface is built through its factory, and kept by Qt's cache under an id of its
  // own; ours takes the view's place in the cache and deletes Qt's when it goes.
  qt_builds = true;
  QAccessibleInterface* qt_own = QAccessible::queryAccessibleInterface(view);
  qt_builds = false;
  if (qt_own == nullptr) return nullptr;
  return new ViewAccessible(view, QAccessible::uniqueId(qt_own));
}

}  // namespace

void install() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(item_view_factory); });
}

}  // namespace controls::accessible::item_view
