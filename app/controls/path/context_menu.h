#pragma once

// The menu of a path bar's context selector: one checked entry, the context's name with the
// context image, in single choice. It never changes after creation.
//
//   auto* selector = new controls::path::Path(style, new elements::menu::ContextMenu(style, context), true);

#include <QMenu>

#include "app/controls/style.h"
#include "background/context/context.h"

namespace elements::menu {

class ContextMenu final : public QMenu {
  Q_OBJECT

 public:
  ContextMenu(const controls::style::Style& style, const context::Context& context, QWidget* parent = nullptr);
};

}  // namespace elements::menu
