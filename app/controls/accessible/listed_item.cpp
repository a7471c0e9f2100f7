#include "app/controls/accessible/listed_item.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <mutex>

#include "app/controls/accessible/item_list.h"
#include "app/controls/accessible/widget_implementing.h"

namespace controls::accessible::listed_item {

namespace {

class ListedItemAccessible final : public QAccessibleWidget {
 public:
  explicit ListedItemAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

  QAccessible::Role role() const override {
    const ListedItem* listed = item();
    return listed != nullptr ? listed->accessible_role() : QAccessible::Client;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (const ListedItem* listed = item(); listed != nullptr) {
      state.selectable = true;
      state.selected = listed->accessible_selected();
    }
    if (shown_part().isEmpty()) {
      state.invisible = true;
      state.offscreen = true;
    }
    return state;
  }

  // An item out of sight shows none of its parts either (a tab's close button).
  int childCount() const override { return shown_part().isEmpty() ? 0 : QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    return shown_part().isEmpty() ? nullptr : QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return shown_part().isEmpty() ? -1 : QAccessibleWidget::indexOfChild(child);
  }

  // Only the part in sight: a tab half scrolled out of its strip ends at the strip's edge.
  QRect rect() const override {
    const QRect shown = shown_part();
    if (shown.isEmpty()) return {};
    return {widget()->window()->mapToGlobal(shown.topLeft()), shown.size()};
  }

  // The nearest enclosing list that holds the item, whatever widgets stand between them.
  QAccessibleInterface* parent() const override {
    for (QWidget* above = widget()->parentWidget(); above != nullptr; above = above->parentWidget()) {
      const auto* list = dynamic_cast<const item_list::ItemList*>(above);
      if (list != nullptr && list->accessible_items().contains(widget())) {
        return QAccessible::queryAccessibleInterface(above);
      }
    }
    return QAccessibleWidget::parent();
  }

 private:
  // Asked again for every question: while the widget is destroyed, its item part goes first.
  const ListedItem* item() const { return dynamic_cast<const ListedItem*>(object()); }

  // The part of the item that the widgets holding it leave in sight, in its window's
  // coordinates; empty when none is (a tab scrolled out of its strip) or the item is hidden.
  QRect shown_part() const {
    const QWidget* inner = widget();
    if (!inner->isVisible()) return {};
    QRect shown = inner->rect();
    for (; !inner->isWindow() && inner->parentWidget() != nullptr; inner = inner->parentWidget()) {
      shown = shown.translated(inner->pos()) & inner->parentWidget()->rect();
    }
    return shown;
  }
};

QAccessibleInterface* listed_item_factory(const QString& class_name, QObject* object) {
  QWidget* widget = widget_implementing<ListedItem>(class_name, object);
  return widget != nullptr ? new ListedItemAccessible(widget) : nullptr;
}

}  // namespace

void tell_selection_changed(QWidget& item) {
  QAccessible::State changed;
  changed.selected = true;
  QAccessibleStateChangeEvent event(&item, changed);
  QAccessible::updateAccessibility(&event);
}

void install() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(listed_item_factory); });
}

}  // namespace controls::accessible::listed_item
