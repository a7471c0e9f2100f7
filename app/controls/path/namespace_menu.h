#pragma once

// The namespace selector of a list tab: one entry per namespace of the cluster, in the order of
// the namespace rows, the chosen ones checked. Multiple choice: a click toggles one namespace (the
// last checked one stays checked) and the menu reports the names now checked.
//
// The list view rebuilds it with update_namespaces() whenever the namespace rows change (from
// the handler it adds to that row set, on the main thread). A rebuild keeps every checked namespace that still
// exists; when none is checked, the initial selection is applied again.
//
//   auto* menu = new elements::menu::NamespaceMenu(style, background->take_row_set(
//       entity::EntityType::NamespaceList{}), {"default"});
//   QObject::connect(menu, &elements::menu::NamespaceMenu::namespaces_chosen, panel,
//                    [panel](const QStringList& names) { panel->namespace_selected(names); });
//   auto* selector = new controls::path::Path(style, menu, false);
//   // in the namespace rows' handler, on the main thread:  menu->update_namespaces();
//
// Names are kept exactly (QAction::data() and MenuItem::title()); '&' in them shows as itself.

#include <QIcon>
#include <QMenu>
#include <QStringList>

#include "app/controls/style.h"
#include "app/controls/table/table_rows.h"

namespace elements::menu {

class NamespaceMenu final : public QMenu {
  Q_OBJECT

 public:
  NamespaceMenu(const controls::style::Style& style, row_set::RowSet namespaces, QStringList initial_selection,
                QWidget* parent = nullptr);

  // Rebuilds the entries from the namespace rows.
  void update_namespaces();
  // The choice made elsewhere (another tab of the kind): exactly these names are checked, now
  // and after rebuilds.
  void set_chosen(const QStringList& names);

 Q_SIGNALS:
  // After a click: the names of the checked namespaces, in menu order.
  void namespaces_chosen(const QStringList& names);

 private:
  controls::style::Style style_;
  row_set::RowSet namespaces_;
  QStringList initial_selection_;
  QIcon image_;
};

}  // namespace elements::menu
