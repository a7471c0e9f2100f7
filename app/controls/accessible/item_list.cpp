/*
 * Answers assistive tools for any widget that implements ItemList, taking the role and the
 * children from the widget itself. The factory gives the interface only to widgets that
 * widget_implementing accepts. Each question casts the widget to ItemList again. Where the cast
 * fails, the answer is the Client role and no children.
 */
#include "app/controls/accessible/item_list.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <mutex>

#include "app/controls/accessible/widget_implementing.h"

namespace controls::accessible::item_list {

namespace {

class ItemListAccessible final : public QAccessibleWidget {
 public:
  explicit ItemListAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

  QAccessible::Role role() const override {
    const ItemList* items = list();
    return items != nullptr ? items->accessible_role() : QAccessible::Client;
  }

  // The items are asked for anew at each question, so the count follows the widget's current list.
  int childCount() const override { return static_cast<int>(items().size()); }

  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> all = items();
    // An index outside the items gives null, not an error.
    return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    // A child that is not a widget, or not among the items, gives -1, since indexOf finds nothing.
    return static_cast<int>(items().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 private:
  // Asked again for every question: while the widget is destroyed, its list part is gone before
  // its children go, and a client may ask meanwhile.
  const ItemList* list() const { return dynamic_cast<const ItemList*>(object()); }

  QList<QWidget*> items() const {
    const ItemList* items = list();
    return items != nullptr ? items->accessible_items() : QList<QWidget*>();
  }
};

QAccessibleInterface* item_list_factory(const QString& class_name, QObject* object) {
  QWidget* widget = widget_implementing<ItemList>(class_name, object);
  // Null lets Qt go on to the other factories for this object.
  return widget != nullptr ? new ItemListAccessible(widget) : nullptr;
}

}  // namespace

void install() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(item_list_factory); });
}

}  // namespace controls::accessible::item_list
