#pragma once

// The menu of a path bar's kind or object selector: one checked entry with the kind's image,
// titled with the object's name (without namespace) when the value names one object, otherwise
// with the kind's or group's display name ("Pods"). Multiple choice; it never changes after
// creation.
//
//   auto* selector = new controls::path::Path(style, new elements::menu::EntitiesMenu(entity_type, style), true);

#include <QMenu>

#include "app/controls/style.h"
#include "background/entity/entity_type.h"

namespace elements::menu {

class EntitiesMenu final : public QMenu {
  Q_OBJECT

 public:
  EntitiesMenu(const entity::EntityType& entity_type, const controls::style::Style& style, QWidget* parent = nullptr);

  // The entry's title for the value.
  static QString title_of(const entity::EntityType& entity_type);
};

}  // namespace elements::menu
