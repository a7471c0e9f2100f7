#include "background/row_set/entities/batch.h"

#include <string_view>
#include <utility>

#include "background/entity/entity.h"
#include "background/row_set/entities/record_common.h"
#include "background/row_set/entities/record_fields.h"
#include "kube/object_fields.h"

namespace row_set::entities {

namespace job {

State job_state(const kube::Value& status) {
  const auto conditions = kube::conditions(status);
  const auto holds = [&](std::string_view type) {
    for (const auto& condition : conditions) {
      if (condition.type == type && condition.status == "True") return true;
    }
    return false;
  };
  if (holds("Complete")) return State::from("Complete");
  if (holds("Failed")) return State::from("Failed");
  if (holds("Suspended")) return State::pending("Suspended");
  if (holds("FailureTarget")) return State::failed("FailureTarget");
  if (holds("SuccessCriteriaMet")) return State::running("SuccessCriteriaMet");
  return State::running("Running");
}

Job Job::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<Job>(object, true);
  record.selector = pod_selector_of(object.at_path({"spec", "selector"}));
  record.conditions.push_back(job_state(object["status"]));
  record.succeeded = count_of(object.at_path({"status", "succeeded"}));
  record.completions = count_of(object.at_path({"spec", "completions"}));
  return record;
}

std::vector<Column> Job::columns() {
  return column_list({{"name", {}}, {"namespace", {}}, {"completions", {}}, {"conditions", {}}, {"age", {}}});
}

entity::EntityType Job::target() const {
  return entity::EntityType::Job{uid_text(), name, namespace_.value_or(std::string{}), selector};
}

RowMeta Job::row_meta() const { return entities::row_meta(*this, target()); }

Row Job::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(5);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(CellView::Ratio{succeeded, completions});
  cells.push_back(CellView::Status{conditions});
  cells.push_back(age_cell(created));
  return Row{entity::Entity::JobList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace job

namespace cronjob {

CronJob CronJob::from_object(const kube::Value& object) {
  auto record = record_with_common_fields<CronJob>(object, true);
  const auto spec = object["spec"];
  record.schedule = text_of(spec["schedule"]);
  record.suspend = flag_of(spec["suspend"]);
  const auto status = object["status"];
  const auto active = status["active"];
  record.active = active.is_array() ? static_cast<std::uint32_t>(active.size()) : 0;
  record.last_schedule = kube::time_field(status["lastScheduleTime"]);
  return record;
}

std::vector<Column> CronJob::columns() {
  return column_list({{"name", {}},
                      {"namespace", {}},
                      {"schedule", {}},
                      {"suspend", {}},
                      {"active", {}},
                      {"last schedule", {}},
                      {"age", {}}});
}

entity::EntityType CronJob::target() const {
  return entity::EntityType::CronJob{uid_text(), name, namespace_.value_or(std::string{})};
}

RowMeta CronJob::row_meta() const { return entities::row_meta(*this, target()); }

Row CronJob::row() const {
  auto meta = row_meta();
  std::vector<CellView> cells;
  cells.reserve(7);
  cells.push_back(name_cell(name, meta.entity_type));
  cells.push_back(namespace_cell(namespace_));
  cells.push_back(title_cell(schedule));
  cells.push_back(title_cell(flag_text(suspend)));
  cells.push_back(count_cell(active));
  // Never scheduled: no time to count from, shown and sorted as the absent "-" (before any time).
  cells.push_back(last_schedule ? age_cell(*last_schedule) : title_cell("-"));
  cells.push_back(age_cell(created));
  return Row{entity::Entity::CronJobList{*this}, std::move(meta), std::move(cells)};
}

}  // namespace cronjob

}  // namespace row_set::entities
