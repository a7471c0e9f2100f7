/*
 * Builds a one-entry multiple-choice menu for a kind or object. The entry is titled from the
 * type's identity when that identity carries a name.
 */
#include "app/controls/path/entities_menu.h"

#include "app/controls/path/menu_item.h"
#include "app/symbols/embedded_image.h"
#include "background/entity/entity_id.h"

namespace elements::menu {

QString EntitiesMenu::title_of(const entity::EntityType& entity_type) {
  // Filtered lists carry an identity without a name: they are titled like the kind.
  if (const auto id = entity_type.extract_id(); id && !id->name.empty()) return QString::fromStdString(id->name);
  // Example: a type with no id, or with an id whose name is empty, is titled with
  // entity_type.name().
  return QString::fromStdString(entity_type.name());
}

EntitiesMenu::EntitiesMenu(const entity::EntityType& entity_type, const controls::style::Style& style,
                           QWidget* parent)
    : QMenu(parent) {
  controls::path::set_selection_mode(*this, controls::path::SelectionMode::SelectAny);
  auto* item = new controls::path::MenuItem(style, title_of(entity_type),
                                            app::symbols::image_icon(entity_type.icon()), this);
  // Checked so the selector shows this entry. As the only checked item it stays checked when
  // clicked, because the last checked item keeps its check.
  item->set_state(true);
  addAction(item);
}

}  // namespace elements::menu
