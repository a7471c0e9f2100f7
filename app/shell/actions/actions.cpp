#include "app/shell/actions/actions.h"

#include <QWidget>

#include <fmt/format.h>

#include <utility>

#include "app/shell/actions/modal_window_delete.h"
#include "app/shell/actions/modal_window_rollout_restart.h"
#include "app/shell/actions/modal_window_scale.h"
#include "app/shell/work_view_controller.h"
#include "log/log.h"
#pragma push_macro("slots")
#undef slots
#include "background/entity/rollout_restart.h"
#include "background/watcher/background.h"
#pragma pop_macro("slots")

namespace actions {

namespace {

constexpr std::string_view LOG_TARGET = "Tirzo::actions";
// Every confirmation sheet of the entity actions has this size.
constexpr QSize SHEET_SIZE{400, 150};

using entity::Entity;

struct ScaleTarget {
  entity::EntityType entity_type;
  std::int32_t replicas;
};

// The count the workload asks for, not the one it reports: the sheet changes the asked count,
// and the reported one may lag far behind it.
template <class Row>
std::optional<ScaleTarget> row_target(const Row* row, const Entity& object) {
  if (row == nullptr) return std::nullopt;
  const auto asked = row->row_record().asked;
  if (!asked) return std::nullopt;
  return ScaleTarget{entity::EntityType::from(object), *asked};
}

template <class Object>
std::optional<ScaleTarget> object_target(const Object* value, const Entity& object) {
  if (value == nullptr) return std::nullopt;
  const auto replicas = value->object.spec()["replicas"].int32();
  if (!replicas) return std::nullopt;
  return ScaleTarget{entity::EntityType::from(object), *replicas};
}

// The workload and its replica count; nothing for another kind or an object without a count.
std::optional<ScaleTarget> scale_target(const Entity& object) {
  if (auto found = row_target(object.get_if<Entity::DeploymentList>(), object)) return found;
  if (auto found = row_target(object.get_if<Entity::ReplicaSetList>(), object)) return found;
  if (auto found = row_target(object.get_if<Entity::StatefulSetList>(), object)) return found;
  if (auto found = object_target(object.get_if<Entity::Deployment>(), object)) return found;
  if (auto found = object_target(object.get_if<Entity::ReplicaSet>(), object)) return found;
  return object_target(object.get_if<Entity::StatefulSet>(), object);
}

bool is_cronjob(const Entity& object) { return object.is<Entity::CronJobList>() || object.is<Entity::CronJob>(); }

// The command of a shell on the object, when it is a pod with a container or a node.
std::optional<terminal::Command> shell_command(const context::Context& context, const Entity& object,
                                               const std::optional<std::string>& container) {
  const auto pod = [&](std::string_view name, std::string_view namespace_) -> std::optional<terminal::Command> {
    if (!container) return std::nullopt;
    return terminal::kube_pod_exec(context.source_path, context.name, std::string(namespace_), std::string(name),
                                   *container);
  };
  const auto node = [&](std::string_view name) -> std::optional<terminal::Command> {
    return terminal::kube_node_exec(context.source_path, context.name, std::string(name));
  };
  if (const auto* row = object.get_if<Entity::PodListWithMetrics>()) {
    const auto& record = row->row_record();
    return pod(record.name, record.namespace_.value_or(""));
  }
  if (const auto* value = object.get_if<Entity::PodWithMetric>()) {
    return pod(value->object.name(), value->object.namespace_().value_or(""));
  }
  if (const auto* row = object.get_if<Entity::NodeListWithMetrics>()) return node(row->row_record().name);
  if (const auto* value = object.get_if<Entity::NodeWithMetric>()) return node(value->object.name());
  return std::nullopt;
}

// `CronJob "nightly" in namespace "default"`: the kind as the API names it, so that it reads as
// kubectl's messages do.
std::string kind_and_name(const entity::EntityType& object) {
  const auto id = object.extract_id();
  std::string text = object.kube_api_resource().kind;
  if (!id) return text;
  text += fmt::format(" \"{}\"", id->name);
  if (!object.is_cluster()) text += fmt::format(" in namespace \"{}\"", id->namespace_);
  return text;
}

}  // namespace

Actions::Actions(std::weak_ptr<watcher::Background> background, Notify notify, Launcher launcher)
    : background_(std::move(background)), notify_(std::move(notify)), launcher_(std::move(launcher)) {
  if (!launcher_) launcher_ = [](const terminal::Command& command) { return terminal::open(command); };
}

void Actions::scale_entity(const Entity& object, QWidget* window, const controls::style::Style& style) const {
  auto target = scale_target(object);
  if (!target) return;
  auto* sheet = new elements::modal_window::ModalWindowScale(style, background_, std::move(target->entity_type),
                                                             target->replicas, window);
  sheet->open_on(window, SHEET_SIZE);
}

void Actions::delete_entity(const std::vector<entity::EntityType>& objects, QWidget* window,
                            const controls::style::Style& style) const {
  if (objects.empty()) return;
  auto* sheet = new elements::modal_window::ModalWindowDelete(style, background_, objects, window);
  sheet->open_on(window, SHEET_SIZE);
}

void Actions::restart_entity(const Entity& object, QWidget* window, const controls::style::Style& style) const {
  // Only where the controller acts on it: another kind gets no sheet whose button does nothing.
  auto target = entity::EntityType::from(object);
  if (!entity::rolls_out_on_restart(target)) return;
  auto* sheet = new elements::modal_window::ModalWindowRolloutRestart(style, background_, std::move(target), window);
  sheet->open_on(window, SHEET_SIZE);
}

void Actions::suspend_cronjob(const Entity& object, bool suspend) const {
  if (!is_cronjob(object)) return;
  if (const auto background = background_.lock()) {
    background->send_action(watcher::TaskAction::CronJobSuspendResume{entity::EntityType::from(object), suspend});
  }
}

void Actions::trigger_cronjob(const Entity& object) const {
  if (!is_cronjob(object)) return;
  if (const auto background = background_.lock()) {
    background->send_action(watcher::TaskAction::CronJobTrigger{entity::EntityType::from(object)});
  }
}

void Actions::terminal(const Entity& object, const std::optional<std::string>& container) const {
  const auto background = background_.lock();
  if (!background) return;
  const context::Context context = background->context();
  const auto command = shell_command(context, object, container);
  if (!command) return;
  const auto opened = launcher_(*command);
  if (opened) return;
  const std::string text = opened.error().display();
  TLOG_ERROR("error open terminal {}", text);
  // Without a notification a shell that cannot start would look like a click that did nothing.
  if (notify_) notify_(watcher::TaskResult::Error{"error open terminal", text});
}

void Actions::objects_gone(std::string_view action, const std::vector<entity::EntityType>& objects) const {
  if (objects.empty() || !notify_) return;
  std::string message = kind_and_name(objects.front());
  if (objects.size() == 1) {
    message += " no longer exists";
  } else {
    message += fmt::format(" and {} more objects no longer exist", objects.size() - 1);
  }
  notify_(watcher::TaskResult::Error{fmt::format("error {}", action), std::move(message)});
}

Actions::Notify notify_to(QPointer<shell::WorkViewController> work) {
  return [work](const watcher::TaskResult& result) {
    if (work) work->notify(result);
  };
}

}  // namespace actions
