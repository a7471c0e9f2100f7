#pragma once

// Row records of jobs and cron jobs. A job row sums up its conditions in one status word, as
// `kubectl get jobs` does, and carries its pod selector first in its target; a cron job row shows
// its schedule, suspension, running jobs and last schedule time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/entity/label_selector.h"
#include "background/row_set/column.h"
#include "background/row_set/entities/table_view_entity.h"
#include "background/row_set/state.h"
#include "kube/object_value.h"
#include "kube/time.h"

namespace row_set::entities {
namespace job {
struct Job;
}
namespace cronjob {
struct CronJob;
}
}  // namespace row_set::entities

#include "background/entity/row_record.h"

namespace row_set::entities {

namespace job {

struct Job : entity::CommonFields {
  entity::PodSelector selector;
  // Always exactly one entry: the job's summary state.
  std::vector<State> conditions;
  std::int32_t succeeded = 0;
  std::int32_t completions = 0;

  static Job from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const Job&) const = default;
};

// The summary of a job's status conditions (only those whose status is "True" count): Complete,
// else Failed, else Suspended, FailureTarget or SuccessCriteriaMet, else Running.
State job_state(const kube::Value& status);

}  // namespace job

namespace cronjob {

struct CronJob : entity::CommonFields {
  std::string schedule;
  bool suspend = false;
  std::uint32_t active = 0;
  std::optional<kube::Time> last_schedule;

  static CronJob from_object(const kube::Value& object);
  static std::vector<Column> columns();
  Row row() const;
  RowMeta row_meta() const;
  entity::EntityType target() const;
  bool operator==(const CronJob&) const = default;
};

}  // namespace cronjob

}  // namespace row_set::entities
