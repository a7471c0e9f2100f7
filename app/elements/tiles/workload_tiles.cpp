#include "app/elements/tiles/workload_tiles.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/elements/tiles/label_selector_text.h"
#include "app/elements/tiles/tile_values.h"
#include "background/common/duration.h"
#include "kube/object_fields.h"

namespace elements::tiles {

namespace {

using values::integer_or;
using values::lines_text;
using values::text;
using values::text_or;
using values::time_or;

// maxSurge and maxUnavailable: a number or a percentage text; nothing when absent.
std::string int_or_string(const kube::Value& field) {
  if (const auto number = field.int64()) return std::to_string(*number);
  return std::string(field.string_or(""));
}

// A Deployment's spec.strategy or a DaemonSet's spec.updateStrategy. Without any strategy (which
// the API server always fills in) the tile shows "-", as other absent facts do.
std::vector<std::string> strategy_lines(const kube::Value& strategy) {
  if (!strategy.is_object()) return {"-"};
  const auto rolling = strategy["rollingUpdate"];
  if (!rolling.is_object()) return {"Strategy: " + std::string(strategy["type"].string_or(""))};
  return {"Strategy: RollingUpdate", "MaxSurge: " + int_or_string(rolling["maxSurge"]),
          "MaxUnavailable: " + int_or_string(rolling["maxUnavailable"])};
}

std::vector<std::string> selector_lines(const kube::Value& selector) {
  const auto parsed = kube::label_selector(selector);
  return parsed ? text_from_label_selector(*parsed) : std::vector<std::string>();
}

TileContents from_workload(std::span<const TileKind> codes, const kube::Value& object, std::string_view strategy_key) {
  const auto spec = object["spec"];
  return values::collect(codes, [&](TileKind code) -> std::optional<TileTypeView> {
    switch (code) {
      case TileKind::Strategy: return lines_text("Strategy", strategy_lines(spec[strategy_key]));
      case TileKind::Selector: return lines_text("Selector", selector_lines(spec["selector"]));
      default: return std::nullopt;
    }
  });
}

// The type of the newest condition whose status is "True"; conditions without a transition
// time count as older than all others, equal times keep their order.
std::string job_status(const kube::Value& status) {
  auto conditions = kube::conditions(status);
  std::ranges::stable_sort(conditions, [](const kube::Condition& a, const kube::Condition& b) {
    if (!a.last_transition_time || !b.last_transition_time) return a.last_transition_time.has_value() && !b.last_transition_time;
    return *a.last_transition_time > *b.last_transition_time;
  });
  for (const auto& condition : conditions) {
    if (condition.status == "True") return std::string(condition.type);
  }
  return {};
}

std::string run_time(const kube::Value& status) {
  const auto start = kube::time_field(status["startTime"]);
  const auto end = kube::time_field(status["completionTime"]);
  if (!start || !end) return "-";
  return common::duration::FormattedDuration(*end - *start).to_string();
}

}  // namespace

TileContents from_pod(std::span<const TileKind> codes, const kube::Value& pod) {
  const auto spec = pod["spec"];
  const auto status = pod["status"];
  return values::collect(codes, [&](TileKind code) -> std::optional<TileTypeView> {
    switch (code) {
      case TileKind::PodPhase: return text("Phase", text_or(status["phase"], ""));
      case TileKind::PodNode: return text("Node", text_or(spec["nodeName"], ""));
      case TileKind::PodIp: return text("Pod IP", text_or(status["podIP"], ""));
      case TileKind::HostIp: return text("Host IP", text_or(status["hostIP"], ""));
      case TileKind::QosClass: return text("Quality of Service (QOS)", text_or(status["qosClass"], ""));
      default: return std::nullopt;
    }
  });
}

TileContents from_deployment(std::span<const TileKind> codes, const kube::Value& deployment) {
  return from_workload(codes, deployment, "strategy");
}

TileContents from_daemon_set(std::span<const TileKind> codes, const kube::Value& daemon_set) {
  return from_workload(codes, daemon_set, "updateStrategy");
}

TileContents from_job(std::span<const TileKind> codes, const kube::Value& job) {
  const auto spec = job["spec"];
  const auto status = job["status"];
  return values::collect(codes, [&](TileKind code) -> std::optional<TileTypeView> {
    switch (code) {
      case TileKind::JobStartTime: return text("Start time", time_or(status["startTime"], ""));
      case TileKind::JobCompletionTime: return text("Completion time", time_or(status["completionTime"], "-"));
      case TileKind::JobDuration: return text("Duration", run_time(status));
      case TileKind::JobStatus: return TileTypeView{TileTypeView::StateAuto{"Status", job_status(status)}};
      case TileKind::JobParallelism: return text("Parallelism", integer_or(spec["parallelism"], "-"));
      case TileKind::JobBackoffLimit: return text("Backoff Limit", integer_or(spec["backoffLimit"], "-"));
      case TileKind::JobCompletionMode: return text("Completion Mode", text_or(spec["completionMode"], "-"));
      case TileKind::JobCompletions: return text("Completions", integer_or(spec["completions"], "0"));
      case TileKind::JobFailures: return text("Job Failures", integer_or(status["failed"], "0"));
      default: return std::nullopt;
    }
  });
}

TileContents from_cron_job(std::span<const TileKind> codes, const kube::Value& cron_job) {
  const auto spec = cron_job["spec"];
  const auto status = cron_job["status"];
  return values::collect(codes, [&](TileKind code) -> std::optional<TileTypeView> {
    switch (code) {
      case TileKind::CronJobSchedule: return text("Schedule", text_or(spec["schedule"], ""));
      case TileKind::CronJobLastSchedule: return text("Last Schedule", time_or(status["lastScheduleTime"], "-"));
      case TileKind::CronJobLastSuccessfulSchedule:
        return text("Last Successful Schedule", time_or(status["lastSuccessfulTime"], "-"));
      case TileKind::CronJobConcurrencyPolicy:
        return text("Concurrency Policy", text_or(spec["concurrencyPolicy"], "-"));
      case TileKind::CronJobSuccessfulHistoryLimit:
        return text("Successful Job History Limit", integer_or(spec["successfulJobsHistoryLimit"], "-"));
      case TileKind::CronJobFailedHistoryLimit:
        return text("Failed Job History Limit", integer_or(spec["failedJobsHistoryLimit"], "-"));
      case TileKind::CronJobSuspended: {
        const bool suspended = spec["suspend"].boolean().value_or(false);
        return TileTypeView{TileTypeView::State{suspended ? row_set::State::pending() : row_set::State::running(),
                                                "Suspended", suspended ? "Yes" : "No"}};
      }
      default: return std::nullopt;
    }
  });
}

}  // namespace elements::tiles
