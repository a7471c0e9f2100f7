/*
 * Gives a menu opened over an item view an interface whose parent is that view. The factory
 * answers only for a QMenu whose parent widget is a QAbstractItemView, and it declines while
 * qt_builds is set. It has built_by_qt make Qt's own interface, then wraps that interface by its
 * id in MenuAccessible.
 */
#include "app/controls/accessible/view_menu.h"

#include <QAbstractItemView>
#include <QMenu>

#include <mutex>

#include "app/controls/accessible/on_qt_own.h"

namespace controls::accessible::view_menu {

namespace {

// Set while Qt builds its own interface of a menu for ours to stand on.
thread_local bool qt_builds = false;

QAbstractItemView* view_of(const QMenu& menu) { return qobject_cast<QAbstractItemView*>(menu.parentWidget()); }

// Qt's description of the menu, the view its parent.
class MenuAccessible final : public OnQtOwn {
 public:
  MenuAccessible(QMenu* menu, QAccessible::Id qt_own) : OnQtOwn(qt_own, menu), menu_(menu) {}
  // The Qt interface it stands on goes with it.
  ~MenuAccessible() override { QAccessible::deleteAccessibleInterface(qt_id()); }

  QAccessibleInterface* parent() const override {
    QAbstractItemView* view = menu_ != nullptr ? view_of(*menu_) : nullptr;
    // Once the menu is gone, or is no longer under a view, the parent is the one Qt's interface
    // names.
    return view != nullptr ? QAccessible::queryAccessibleInterface(view) : OnQtOwn::parent();
  }

 private:
  QPointer<QMenu> menu_;
};

QAccessibleInterface* view_menu_factory(const QString& class_name, QObject* object) {
  if (qt_builds || class_name != QLatin1String("QMenu")) return nullptr;
  auto* menu = qobject_cast<QMenu*>(object);
  if (menu == nullptr || view_of(*menu) == nullptr) return nullptr;
  QAccessibleInterface* qt_own = built_by_qt(menu, qt_builds);
  return qt_own != nullptr ? new MenuAccessible(menu, QAccessible::uniqueId(qt_own)) : nullptr;
}

}  // namespace

QMenu* open_menu(const QAbstractItemView& view) {
  // The first shown direct child menu wins.
  for (QMenu* menu : view.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    if (menu->isVisible()) return menu;
  }
  return nullptr;
}

void install() {
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(view_menu_factory); });
}

}  // namespace controls::accessible::view_menu
