/*
 * Puts a control's open pop-up menu into the accessibility tree under that control. A factory,
 * installed once, answers for menus whose owner is an item view, a line edit or a plain text edit.
 * It wraps the interface Qt builds for the menu (the factory returns null while qt_builds is set)
 * and names the owner as the menu's parent. On the owner's side, WidgetWithMenu lists the first
 * shown direct child menu after Qt's own children.
 */
#include "app/controls/accessible/owned_menu.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <mutex>

#include "app/controls/accessible/on_qt_own.h"

namespace controls::accessible::owned_menu {

namespace {

// Set while Qt builds its own interface of a menu for ours to stand on.
thread_local bool qt_builds = false;

// The control that opened the menu: its parent, or the scrolling control whose viewport it is.
QWidget* owner_of(const QMenu& menu) {
  QWidget* parent = menu.parentWidget();
  if (parent == nullptr) return nullptr;
  // A multi-line text parents its menu to its viewport, so the scroll area around the viewport
  // stands in as owner.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget()); area != nullptr && area->viewport() == parent) {
    parent = area;
  }
  // Only these three kinds of control list the menu; under any other parent the menu keeps Qt's
  // own parent.
  const bool owns = qobject_cast<QAbstractItemView*>(parent) != nullptr || qobject_cast<QLineEdit*>(parent) != nullptr ||
                    qobject_cast<QPlainTextEdit*>(parent) != nullptr;
  return owns ? parent : nullptr;
}

// Qt's description of the menu, the control its parent.
class MenuAccessible final : public OnQtOwn {
 public:
  MenuAccessible(QMenu* menu, QAccessible::Id qt_own) : OnQtOwn(qt_own, menu), menu_(menu) {}
  // Deletes the interface registered under qt_id() together with this one.
  ~MenuAccessible() override { QAccessible::deleteAccessibleInterface(qt_id()); }

  QAccessibleInterface* parent() const override {
    QWidget* owner = menu_ != nullptr ? owner_of(*menu_) : nullptr;
    // menu_ is null once the menu is destroyed; then, or when the owner no longer qualifies, the
    // parent comes from OnQtOwn.
    return owner != nullptr ? QAccessible::queryAccessibleInterface(owner) : OnQtOwn::parent();
  }

 private:
  QPointer<QMenu> menu_;
};

QAccessibleInterface* owned_menu_factory(const QString& class_name, QObject* object) {
  // While qt_builds is set, the query that builds Qt's own interface of the menu falls through to
  // Qt.
  if (qt_builds || class_name != QLatin1String("QMenu")) return nullptr;
  auto* menu = qobject_cast<QMenu*>(object);
  if (menu == nullptr || owner_of(*menu) == nullptr) return nullptr;
  QAccessibleInterface* qt_own = built_by_qt(menu, qt_builds);
  return qt_own != nullptr ? new MenuAccessible(menu, QAccessible::uniqueId(qt_own)) : nullptr;
}

QMenu* shown_menu_of(const QWidget& parent) {
  // Only direct children are searched, and the first shown one is returned.
  for (QMenu* menu : parent.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    if (menu->isVisible()) return menu;
  }
  return nullptr;
}

}  // namespace

QMenu* open_menu(const QWidget& owner) {
  if (QMenu* menu = shown_menu_of(owner); menu != nullptr) return menu;
  const auto* area = qobject_cast<const QAbstractScrollArea*>(&owner);
  return area != nullptr && area->viewport() != nullptr ? shown_menu_of(*area->viewport()) : nullptr;
}

int child_count(const QWidget& owner, int others) { return others + (open_menu(owner) != nullptr ? 1 : 0); }

QAccessibleInterface* menu_at(const QWidget& owner, int others, int index) {
  // The menu stands just past Qt's children: with others = 3 it is index 3, and only while a menu
  // is shown.
  QMenu* menu = index == others ? open_menu(owner) : nullptr;
  return menu != nullptr ? QAccessible::queryAccessibleInterface(menu) : nullptr;
}

int index_of_menu(const QWidget& owner, int others, const QAccessibleInterface* child) {
  QMenu* menu = child != nullptr ? open_menu(owner) : nullptr;
  // Gives -1 when no menu is open or the child is something else.
  return menu != nullptr && child->object() == menu ? others : -1;
}

int WidgetWithMenu::childCount() const { return child_count(*widget(), QAccessibleWidget::childCount()); }

QAccessibleInterface* WidgetWithMenu::child(int index) const {
  const int others = QAccessibleWidget::childCount();
  // Indexes within Qt's children go to Qt; any other index goes to menu_at.
  return index >= 0 && index < others ? QAccessibleWidget::child(index) : menu_at(*widget(), others, index);
}

int WidgetWithMenu::indexOfChild(const QAccessibleInterface* child) const {
  const int others = QAccessibleWidget::childCount();
  const int menu = index_of_menu(*widget(), others, child);
  return menu >= 0 ? menu : QAccessibleWidget::indexOfChild(child);
}

void install() {
  static std::once_flag installed;
  // call_once keeps repeated calls from installing the factory twice.
  std::call_once(installed, [] { QAccessible::installFactory(owned_menu_factory); });
}

}  // namespace controls::accessible::owned_menu
