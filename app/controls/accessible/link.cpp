/*
 * Describes for assistive tools each widget that implements Link. The factory builds one
 * LinkAccessible for each such widget. install() registers that factory with Qt once.
 * LinkAccessible names the widget by the link's text, hides it while that text is empty, and
 * offers a press action that calls press().
 */
#include "app/controls/accessible/link.h"

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

#include <mutex>

#include "app/controls/accessible/widget_implementing.h"

namespace controls::accessible::link {

namespace {

class LinkAccessible final : public QAccessibleWidget {
 public:
  explicit LinkAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Link) {}

  QString text(QAccessible::Text t) const override {
    // The link's text names the widget only while no accessible name is set on it; otherwise Qt's
    // answer stands.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      if (const Link* shown = link(); shown != nullptr) return shown->accessible_text();
    }
    return QAccessibleWidget::text(t);
  }

  // A link with no text shows nothing (a cluster-wide object's namespace): nothing to meet.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (const Link* shown = link(); shown != nullptr && shown->accessible_text().isEmpty()) state.invisible = true;
    return state;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    // Prepending makes press the first action a client sees, ahead of Qt's; a disabled widget
    // offers none.
    if (widget()->isEnabled()) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& action_name) override {
    // While disabled, a press falls through to Qt's handling; while enabled it ends here, doing
    // nothing if the link part is already gone.
    if (action_name == pressAction() && widget()->isEnabled()) {
      if (Link* shown = link(); shown != nullptr) shown->press();
      return;
    }
    QAccessibleWidget::doAction(action_name);
  }

 private:
  // Asked again for every question: while the widget is destroyed, its link part goes first.
  Link* link() const { return dynamic_cast<Link*>(object()); }
};

QAccessibleInterface* link_factory(const QString& class_name, QObject* object) {
  QWidget* widget = widget_implementing<Link>(class_name, object);
  return widget != nullptr ? new LinkAccessible(widget) : nullptr;
}

}  // namespace

void install() {
  // call_once keeps repeated installs from registering the factory twice.
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(link_factory); });
}

}  // namespace controls::accessible::link
