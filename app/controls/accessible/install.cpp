/*
 * Installs every accessibility part of this folder in turn: the factories that answer for widgets,
 * then held_text's update handler.
 */
#include "app/controls/accessible/install.h"

#include "app/controls/accessible/held_text.h"
#include "app/controls/accessible/item_list.h"
#include "app/controls/accessible/item_view.h"
#include "app/controls/accessible/line_edit.h"
#include "app/controls/accessible/link.h"
#include "app/controls/accessible/listed_item.h"
#include "app/controls/accessible/plain_text_edit.h"
#include "app/controls/accessible/removed_text.h"
#include "app/controls/accessible/scroll_area.h"
#include "app/controls/accessible/owned_menu.h"
#include "app/controls/accessible/viewport.h"

namespace controls::accessible {

void install() {
  scroll_area::install();
  viewport::install();
  line_edit::install();
  plain_text_edit::install();
  removed_text::install();
  item_list::install();
  item_view::install();
  owned_menu::install();
  listed_item::install();
  link::install();
  // Its handler keeps the update handler in place when it runs and passes each event on to it.
  held_text::install();
}

}  // namespace controls::accessible
