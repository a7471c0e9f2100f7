#pragma once

// The panels of a work window side by side: one or more panels of tabs, the current one (where
// the sidebar's clicks open), and the calls panels and detail tabs make through their proxy
// (select, close, open in the next panel, notify). There is always at least one panel.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <boost/uuid/uuid.hpp>

#include <QPointer>
#include <QWidget>

#include "app/controls/style.h"
#include "background/context/context.h"
#include "background/entity/entity_type.h"
#include "background/watcher/task_result.h"

namespace controls::split_view {
class NSSplitViewColorHeader;
}
namespace controls::table {
class TableActions;
}
namespace watcher {
class Background;
}

namespace panels {

class Entities;

class EntitiesController final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int MINIMUM_PANEL_WIDTH = 200;

  using Notify = std::function<void(const watcher::TaskResult&)>;

  // `notify` shows results of the panels' own doing in the window's notifications; `actions`
  // serves the context menus of the list tabs' tables (none: tables offer no actions).
  EntitiesController(controls::style::Style style, context::Context context,
                     std::weak_ptr<watcher::Background> background, Notify notify,
                     std::shared_ptr<controls::table::TableActions> actions, QWidget* parent = nullptr);
  ~EntitiesController() override;

  Entities* current_panel() const;
  // Left to right.
  std::vector<Entities*> panels() const;

  // A new panel at the right end, current, showing the kind (without one: the current panel's).
  void create_panel(std::optional<::entity::EntityType> entity_type);
  void select_panel(const boost::uuids::uuid& panel_id);
  // Removes the panel unless it is the only one; the leftmost panel becomes current.
  void close_panel(const boost::uuids::uuid& panel_id);
  void open_entity_in_next_panel(const boost::uuids::uuid& panel_id, const ::entity::EntityType& entity_type);
  // The kind's namespaces were chosen in one of its list tabs: every list tab of it follows.
  void namespaces_chosen(const ::entity::EntityType& entity_type) const;
  void notify(const watcher::TaskResult& result) const;
  // Before the window goes: asks about every tab with unsaved edits, panel by panel.
  bool may_close();

 private:
  void add_panel();
  void toggle_close_button();

  controls::style::Style style_;
  context::Context context_;
  std::weak_ptr<watcher::Background> background_;
  Notify notify_;
  std::shared_ptr<controls::table::TableActions> actions_;
  controls::split_view::NSSplitViewColorHeader* split_view_;
  QPointer<Entities> current_panel_;
};

}  // namespace panels
