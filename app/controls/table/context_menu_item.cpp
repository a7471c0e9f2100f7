#include "app/controls/table/context_menu_item.h"

#include <QAction>
#include <QMenu>

#include "app/symbols/symbol_render.h"

namespace controls::context_menu {

namespace {

QAction* add_item(QMenu& menu, const ContextMenuItem::Item& item) {
  const QColor tint = menu.palette().color(QPalette::Text);
  auto* action = menu.addAction(app::symbols::symbol_icon(item.symbol, app::symbols::Monochrome{tint}),
                                QString(item.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
  action->setData(item.title);
  action->setEnabled(item.enabled);
  if (item.action) QObject::connect(action, &QAction::triggered, &menu, [run = item.action] { run(); });
  return action;
}

}  // namespace

void ContextMenuItem::add(QMenu& menu) const {
  if (const auto* item = std::get_if<Item>(&value)) {
    add_item(menu, *item);
    return;
  }
  const auto& submenu = std::get<Submenu>(value);
  auto* child = menu.addMenu(app::symbols::symbol_icon(submenu.symbol,
                                                       app::symbols::Monochrome{menu.palette().color(QPalette::Text)}),
                             QString(submenu.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
  child->menuAction()->setData(submenu.title);
  for (const auto& item : submenu.items) add_item(*child, item);
}

}  // namespace controls::context_menu
