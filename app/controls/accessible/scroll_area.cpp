#include "app/controls/accessible/scroll_area.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>

#include <mutex>

namespace controls::accessible::scroll_area {

namespace {

// Qt's own interface for a scroll area reads its list of children at whatever index it is asked
// for, and AT-SPI's GetChildAtIndex passes on the client's number unchecked. A screen reader that
// counted the children before a scroll bar hid asks one past the end; Qt then reads a pointer from
// beyond the list and the program dies in QAccessibleCache::idForObject. This interface lists
// the same children and has no child outside them.
class ScrollAreaAccessible final : public QAccessibleWidget {
 public:
  explicit ScrollAreaAccessible(QAbstractScrollArea* area) : QAccessibleWidget(area, QAccessible::Client) {}

  bool isValid() const override { return QAccessibleWidget::isValid() && area()->viewport() != nullptr; }

  int childCount() const override { return static_cast<int>(parts().size()); }

  QAccessibleInterface* child(int index) const override {
    const QWidgetList list = parts();
    return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    return static_cast<int>(parts().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 private:
  QAbstractScrollArea* area() const { return static_cast<QAbstractScrollArea*>(widget()); }

  QWidgetList parts() const {
    QWidgetList list;
    const QAbstractScrollArea* scroll = area();
    if (QWidget* viewport = scroll->viewport(); viewport != nullptr) list.append(viewport);
    for (const QScrollBar* bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()}) {
      // A bar stands in a container of the area's own; a bar placed elsewhere is not listed.
      QWidget* container = bar != nullptr ? bar->parentWidget() : nullptr;
      if (container != nullptr && bar->isVisible() && container->parentWidget() == scroll &&
          container != scroll->viewport()) {
        list.append(container);
      }
    }
    if (QWidget* corner = scroll->cornerWidget(); corner != nullptr && corner->isVisible()) list.append(corner);
    return list;
  }
};

QAccessibleInterface* scroll_area_factory(const QString& class_name, QObject* object) {
  // Qt asks for each class of the object from the most derived up, so a view that Qt describes
  // better (a table, a tree, a text edit) is answered under its own class before these are met.
  if (class_name != QLatin1String("QScrollArea") && class_name != QLatin1String("QAbstractScrollArea")) {
    return nullptr;
  }
  auto* area = qobject_cast<QAbstractScrollArea*>(object);
  return area != nullptr ? new ScrollAreaAccessible(area) : nullptr;
}

}  // namespace

void install() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(scroll_area_factory); });
}

}  // namespace controls::accessible::scroll_area
