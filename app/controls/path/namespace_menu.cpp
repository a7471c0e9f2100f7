#include "app/controls/path/namespace_menu.h"

#include <utility>

#include "app/controls/path/menu_item.h"
#include "app/symbols/embedded_image.h"
#include "assets/assets.h"

namespace elements::menu {

NamespaceMenu::NamespaceMenu(const controls::style::Style& style, row_set::RowSet namespaces,
                             QStringList initial_selection, QWidget* parent)
    : QMenu(parent),
      style_(style),
      namespaces_(std::move(namespaces)),
      initial_selection_(std::move(initial_selection)),
      image_(app::symbols::image_icon(assets::NAMESPACE)) {
  controls::path::set_selection_mode(*this, controls::path::SelectionMode::SelectAny);
  update_namespaces();
}

void NamespaceMenu::update_namespaces() {
  QStringList keep = controls::path::checked_titles(*this);
  if (keep.isEmpty()) keep = initial_selection_;

  // The entries go at once: a click that is being handled holds its own item alive until it returns.
  for (QAction* entry : actions()) {
    removeAction(entry);
    entry->deleteLater();
  }
  // Every namespace, whatever name filter a view of the same rows has set.
  const auto rows = namespaces_.lock_rows();
  for (const auto& row : rows->get_rows()) {
    const QString name = QString::fromStdString(row.meta.name);
    auto* item = new controls::path::MenuItem(style_, name, image_, this);
    connect(item, &controls::path::MenuItem::titles_chosen, this, &NamespaceMenu::namespaces_chosen);
    item->set_state(keep.contains(name));
    addAction(item);
  }
}

void NamespaceMenu::set_chosen(const QStringList& names) {
  initial_selection_ = names;
  for (QAction* entry : actions()) {
    if (auto* item = qobject_cast<controls::path::MenuItem*>(entry)) item->set_state(names.contains(item->title()));
  }
}

}  // namespace elements::menu
