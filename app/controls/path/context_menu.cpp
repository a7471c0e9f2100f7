/*
 * Builds a single-choice menu holding one MenuItem for the context, checked from the start.
 */
#include "app/controls/path/context_menu.h"

#include "app/controls/path/menu_item.h"
#include "app/symbols/embedded_image.h"
#include "assets/assets.h"

namespace elements::menu {

ContextMenu::ContextMenu(const controls::style::Style& style, const context::Context& context, QWidget* parent)
    : QMenu(parent) {
  auto* item = new controls::path::MenuItem(style, QString::fromStdString(context.name),
                                            app::symbols::image_icon(assets::CONTEXT), this);
  // Checked so that the selector's title, which is built from checked titles, is the context name
  // rather than "None".
  item->set_state(true);
  addAction(item);
  controls::path::set_selection_mode(*this, controls::path::SelectionMode::SelectOne);
}

}  // namespace elements::menu
