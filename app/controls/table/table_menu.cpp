// The context menu of a resource table: navigation to the selected objects and the cluster actions
// that suit the listed kind and the one selected object. The menu holds the objects selected when it
// opened, by uid: a change of the rows while it is open never redirects an action to another object,
// and an action on an object deleted meanwhile tells the user so.

#include <QWidget>

#include "app/controls/hyper_link_event.h"
#include "app/controls/table/context_menu_item.h"
#include "app/controls/table/table.h"
#pragma push_macro("slots")
#undef slots
#include "background/entity/rollout_restart.h"
#include "background/row_set/entities/batch.h"
#include "background/row_set/entities/pod.h"
#pragma pop_macro("slots")

namespace controls::table {

namespace {

using app::symbols::SymbolName;
using context_menu::ContextMenuItem;
using hyper_link::COMMAND_FLAG;
using hyper_link::SHIFT_FLAG;

bool scales(const entity::EntityType& kind) {
  return kind.is<entity::EntityType::DeploymentList>() || kind.is<entity::EntityType::ReplicaSetList>() ||
         kind.is<entity::EntityType::StatefulSetList>();
}

}  // namespace

// What the menu acts on: every selected row's uid and where it opens, in row order, and a copy of
// the object when exactly one row is selected.
struct Table::MenuSelection {
  struct Row {
    boost::uuids::uuid id;
    entity::EntityType target;
  };
  std::vector<Row> rows;
  entity::EntityType kind;
  std::optional<entity::Entity> single;
};

std::shared_ptr<const Table::MenuSelection> Table::menu_selection() const {
  const auto rows = selected();
  auto chosen = std::make_shared<MenuSelection>(MenuSelection{{}, model_->rows().entity_type(), std::nullopt});
  // The rows as drawn: the shared rows may have moved on since the last frame.
  for (const int row : rows) {
    const auto shown = model_->row_at(row);
    if (!shown) continue;
    chosen->rows.push_back({shown->id_uuid(), shown->meta.entity_type.get()});
    if (rows.size() == 1) chosen->single = shown->raw;
  }
  return chosen;
}

std::vector<ContextMenuItem> Table::menu_items(std::shared_ptr<const MenuSelection> chosen) {
  std::vector<ContextMenuItem> items;
  const QPointer<Table> self(this);
  const auto navigation = [&](const char* title, SymbolName symbol, std::uint8_t tab, std::uint64_t flags) {
    items.push_back({ContextMenuItem::Item{QString::fromUtf8(title), symbol, [self, chosen, tab, flags] {
                                             if (self) self->navigate(*chosen, tab, flags);
                                           }}});
  };
  // A cluster action on the one chosen object, as the rows hold it when the entry is chosen; an
  // object that left the rows meanwhile is reported gone under `action`.
  const auto on_object = [&](QString title, SymbolName symbol, std::string_view action,
                             std::function<void(Table&, const entity::Entity&)> run) {
    return ContextMenuItem::Item{std::move(title), symbol, [self, chosen, action, run = std::move(run)] {
                                   if (!self || !self->actions_) return;
                                   if (const auto object = self->object_now(*chosen)) {
                                     run(*self, *object);
                                   } else if (chosen->rows.size() == 1) {
                                     self->actions_->objects_gone(action, {chosen->rows.front().target});
                                   }
                                 }};
  };

  if (chosen->rows.size() == 1) {
    navigation("Open", SymbolName::Macwindow, hyper_link::PAGE_DEFAULT, 0);
    if (scales(chosen->kind)) {
      items.push_back({on_object("Scale", SymbolName::SquareResizeUp, "scale",
                                 [](Table& table, const entity::Entity& object) {
                                   table.actions_->scale_entity(object, table.window(), table.style_);
                                 })});
    }
    if (entity::rolls_out_on_restart(chosen->kind)) {
      items.push_back({on_object("Restart", SymbolName::ArrowTriangleheadTwoClockwise, "rollout restart",
                                 [](Table& table, const entity::Entity& object) {
                                   table.actions_->restart_entity(object, table.window(), table.style_);
                                 })});
    }
    const auto& object = chosen->single;
    if (const auto* cron_job = object ? object->get_if<entity::Entity::CronJobList>() : nullptr) {
      const bool suspended = cron_job->row_record().suspend;
      items.push_back({on_object(suspended ? "Resume" : "Suspend", suspended ? SymbolName::Play : SymbolName::PauseFill,
                                 suspended ? "resume" : "suspend",
                                 [suspend = !suspended](Table& table, const entity::Entity& now) {
                                   table.actions_->suspend_cronjob(now, suspend);
                                 })});
      items.push_back({on_object("Trigger", SymbolName::Memories, "trigger CronJob",
                                 [](Table& table, const entity::Entity& now) {
                                   table.actions_->trigger_cronjob(now);
                                 })});
    }
    if (const auto* pod = object ? object->get_if<entity::Entity::PodListWithMetrics>() : nullptr) {
      ContextMenuItem::Submenu shell{QStringLiteral("Shell"), SymbolName::AppleTerminal, {}};
      for (const auto& container : pod->row_record().containers) {
        if (!container.ready) continue;
        shell.items.push_back(on_object(QString::fromStdString(container.name), SymbolName::AppleTerminal,
                                        "open terminal",
                                        [name = container.name](Table& table, const entity::Entity& now) {
                                          table.actions_->terminal(now, name);
                                        }));
      }
      if (!shell.items.empty()) items.push_back({std::move(shell)});
      navigation("Logs", SymbolName::ListBulletRectanglePortrait, hyper_link::PAGE_LOGS, COMMAND_FLAG);
    }
    if (object && object->is<entity::Entity::NodeListWithMetrics>()) {
      items.push_back({on_object("Shell", SymbolName::AppleTerminal, "open terminal",
                                 [](Table& table, const entity::Entity& now) {
                                   table.actions_->terminal(now, std::nullopt);
                                 })});
    }
    navigation("Events", SymbolName::BoltBadgeClockFill, hyper_link::PAGE_EVENTS, COMMAND_FLAG);
  }
  navigation("Open in new tab", SymbolName::MacwindowOnRectangle, hyper_link::PAGE_DEFAULT, COMMAND_FLAG);
  navigation("Open in new panel", SymbolName::UiwindowSplit2x1, hyper_link::PAGE_DEFAULT, COMMAND_FLAG | SHIFT_FLAG);
  navigation("Yaml", SymbolName::SquareAndPencil, hyper_link::PAGE_YAML, COMMAND_FLAG);
  // Delete with nothing selected would open an empty sheet: the entry is shown disabled.
  items.push_back({ContextMenuItem::Item{QStringLiteral("Delete"), SymbolName::Trash,
                                         [self, chosen] {
                                           if (self) self->delete_chosen(*chosen);
                                         },
                                         !chosen->rows.empty()}});
  return items;
}

void Table::navigate(const MenuSelection& chosen, std::uint8_t tab, std::uint64_t flags) const {
  for (const auto& row : chosen.rows) {
    if (!target_) return;
    hyper_link::send_show_entity(target_, hyper_link::HyperLinkEvent{row.target, flags, tab});
  }
}

std::optional<entity::Entity> Table::object_now(const MenuSelection& chosen) const {
  if (chosen.rows.size() != 1) return std::nullopt;
  return model_->rows().lock_rows()->get_raw_by_id(chosen.rows.front().id);
}

void Table::delete_chosen(const MenuSelection& chosen) {
  if (!actions_) return;
  std::vector<entity::EntityType> objects;
  std::vector<entity::EntityType> gone;
  {
    const auto locked = model_->rows().lock_rows();
    for (const auto& row : chosen.rows) {
      if (auto object = locked->get_raw_by_id(row.id)) {
        objects.push_back(entity::EntityType::from(*object));
      } else {
        gone.push_back(row.target);
      }
    }
  }
  if (!gone.empty()) actions_->objects_gone("delete", gone);
  if (objects.empty()) return;
  actions_->delete_entity(objects, window(), style_);
}

}  // namespace controls::table
