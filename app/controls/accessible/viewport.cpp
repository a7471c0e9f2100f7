#include "app/controls/accessible/viewport.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QApplication>

#include <mutex>

namespace controls::accessible::viewport {

namespace {

class ViewportAccessible final : public QAccessibleWidget {
 public:
  explicit ViewportAccessible(QWidget* viewport) : QAccessibleWidget(viewport) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // Not its area's focus: the area is told focused already.
    state.focused = QApplication::focusWidget() == widget();
    return state;
  }
};

QAccessibleInterface* viewport_factory(const QString& class_name, QObject* object) {
  // Only the plain widget Qt makes a viewport of: a viewport of a class of its own is described
  // by that class.
  if (class_name != QLatin1String("QWidget")) return nullptr;
  auto* widget = qobject_cast<QWidget*>(object);
  const auto* area = widget != nullptr ? qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
  return area != nullptr && area->viewport() == widget ? new ViewportAccessible(widget) : nullptr;
}

}  // namespace

void install() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(viewport_factory); });
}

}  // namespace controls::accessible::viewport
