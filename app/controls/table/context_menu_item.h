#pragma once

// One entry of a context menu before the menu exists: an action with its title, symbol and what it
// does, or a submenu of such actions.

#include <functional>
#include <variant>
#include <vector>

#include <QString>

#include "app/symbols/symbol_name.h"

class QMenu;

namespace controls::context_menu {

struct ContextMenuItem {
  struct Item {
    QString title;
    app::symbols::SymbolName symbol;
    std::function<void()> action;
    bool enabled = true;
  };
  struct Submenu {
    QString title;
    app::symbols::SymbolName symbol;
    std::vector<Item> items;
  };

  std::variant<Item, Submenu> value;

  // Appends the entry. Titles may hold outside text: they are shown as they stand (no mnemonic),
  // and each action carries its own title as its data.
  void add(QMenu& menu) const;
};

}  // namespace controls::context_menu
