#include <gtest/gtest.h>

#include "tile_fixtures.h"

namespace {

using elements::tiles::TileKind;
using entity::Entity;
using K = row_set::State::Kind;
using namespace tiles_test;

const std::vector<Shown> EMPTY_POD{text("Phase", ""), text("Pod IP", ""), text("Node", ""), text("Host IP", ""),
                                   text("Quality of Service (QOS)", "")};
const elements::tiles::TileCodes POD_ROW{TileKind::PodPhase, TileKind::PodIp, TileKind::PodNode, TileKind::HostIp,
                                         TileKind::QosClass};

TEST(WorkloadTiles, Pods) {
  expect_tiles({
      {"real pod", shared<Entity::Pod>("k9s/po.json"), POD_ROW,
       {text("Phase", "Running"), text("Pod IP", "172.17.0.6"), text("Node", "minikube"),
        text("Host IP", "192.168.64.104"), text("Quality of Service (QOS)", "BestEffort")}},
      {"pod with metrics", shared<Entity::PodWithMetric>("k9s/po.json"), {TileKind::PodPhase},
       {text("Phase", "Running")}},
      {"without status or spec", own<Entity::Pod>(R"({"kind":"Pod"})"), POD_ROW, EMPTY_POD},
      {"wrong-typed fields", own<Entity::Pod>(R"({"spec":"x","status":{"phase":5,"podIP":["a"],"hostIP":null}})"),
       POD_ROW, EMPTY_POD},
      {"not yet scheduled", own<Entity::Pod>(R"({"spec":{},"status":{"phase":"Pending","qosClass":"Burstable"}})"),
       {TileKind::PodNode, TileKind::PodPhase, TileKind::QosClass},
       {text("Node", ""), text("Phase", "Pending"), text("Quality of Service (QOS)", "Burstable")}},
      {"codes of other kinds skipped, a repeated code twice",
       own<Entity::Pod>(R"({"status":{"phase":"Running"}})"),
       {TileKind::NodeStatus, TileKind::PodPhase, TileKind::ServiceType, TileKind::PodPhase, TileKind::Strategy,
        static_cast<TileKind>(200)},
       {text("Phase", "Running"), text("Phase", "Running")}},
      {"empty code list", own<Entity::Pod>(R"({"status":{"phase":"Running"}})"), {}, {}},
  });
}

TEST(WorkloadTiles, StrategyAndSelector) {
  const elements::tiles::TileCodes row{TileKind::Strategy, TileKind::Selector};
  expect_tiles({
      {"real deployment", shared<Entity::Deployment>("k9s/dp.json"), row,
       {lines("Strategy", {"Strategy: RollingUpdate", "MaxSurge: 25%", "MaxUnavailable: 25%"}),
        lines("Selector", {"Labels: app=icx-db"})}},
      {"real daemon set, its update strategy", shared<Entity::DaemonSet>("k9s/ds.json"), row,
       {lines("Strategy", {"Strategy: RollingUpdate", "MaxSurge: ", "MaxUnavailable: 1"}),
        lines("Selector", {"Labels: k8s-app=fluentd-gcp kubernetes.io/cluster-service=true version=v3.2.0"})}},
      {"daemon set surge 0, unavailable 1",
       own<Entity::DaemonSet>(
           R"({"spec":{"updateStrategy":{"type":"RollingUpdate","rollingUpdate":{"maxSurge":0,"maxUnavailable":1}}}})"),
       {TileKind::Strategy}, {lines("Strategy", {"Strategy: RollingUpdate", "MaxSurge: 0", "MaxUnavailable: 1"})}},
      {"a daemon set's spec.strategy is not its strategy",
       own<Entity::DaemonSet>(R"({"spec":{"strategy":{"type":"Recreate"}}})"), {TileKind::Strategy},
       {lines("Strategy", {"-"})}},
      {"recreate", own<Entity::Deployment>(R"({"spec":{"strategy":{"type":"Recreate"}}})"), {TileKind::Strategy},
       {lines("Strategy", {"Strategy: Recreate"})}},
      {"rolling update wins over the type",
       own<Entity::Deployment>(R"({"spec":{"strategy":{"type":"Recreate","rollingUpdate":{"maxSurge":"50%"}}}})"),
       {TileKind::Strategy}, {lines("Strategy", {"Strategy: RollingUpdate", "MaxSurge: 50%", "MaxUnavailable: "})}},
      {"strategy without type", own<Entity::Deployment>(R"({"spec":{"strategy":{}}})"), {TileKind::Strategy},
       {lines("Strategy", {"Strategy: "})}},
      {"without spec", own<Entity::Deployment>(R"({})"), row, {lines("Strategy", {"-"}), lines("Selector", {})}},
      {"wrong-typed strategy and surge",
       own<Entity::Deployment>(R"({"spec":{"strategy":{"type":7,"rollingUpdate":{"maxSurge":1.5,"maxUnavailable":true}}}})"),
       {TileKind::Strategy}, {lines("Strategy", {"Strategy: RollingUpdate", "MaxSurge: ", "MaxUnavailable: "})}},
      {"selector with expressions",
       own<Entity::Deployment>(
           R"({"spec":{"selector":{"matchLabels":{"tier":"front","app":"web"},"matchExpressions":[{"key":"env","operator":"In","values":["a","b"]}]}}})"),
       {TileKind::Selector}, {lines("Selector", {"Labels: app=web tier=front", "Match Expressions: env In (a, b)"})}},
  });
}

TEST(WorkloadTiles, Jobs) {
  const elements::tiles::TileCodes all{TileKind::JobStartTime,      TileKind::JobCompletionTime, TileKind::JobDuration,
                                       TileKind::JobStatus,         TileKind::JobParallelism,    TileKind::JobBackoffLimit,
                                       TileKind::JobCompletionMode, TileKind::JobCompletions,    TileKind::JobFailures};
  const elements::tiles::TileCodes times{TileKind::JobStartTime, TileKind::JobCompletionTime, TileKind::JobDuration};
  expect_tiles({
      {"real finished job", shared<Entity::Job>("k9s/job.json"), all,
       {text("Start time", "2019-08-30 15:33:02 UTC"), text("Completion time", "2019-08-30 15:33:10 UTC"),
        text("Duration", "8s"), state_auto("Status", "Complete"), text("Parallelism", "1"),
        text("Backoff Limit", "6"), text("Completion Mode", "-"), text("Completions", "1"),
        text("Job Failures", "0")}},
      {"without spec and status", own<Entity::Job>(R"({})"), all,
       {text("Start time", ""), text("Completion time", "-"), text("Duration", "-"), state_auto("Status", ""),
        text("Parallelism", "-"), text("Backoff Limit", "-"), text("Completion Mode", "-"), text("Completions", "0"),
        text("Job Failures", "0")}},
      {"running", own<Entity::Job>(R"({"status":{"startTime":"2024-05-01T12:00:00Z","active":1}})"), times,
       {text("Start time", "2024-05-01 12:00:00 UTC"), text("Completion time", "-"), text("Duration", "-")}},
      {"ran 90 seconds",
       own<Entity::Job>(R"({"status":{"startTime":"2024-05-01T12:00:00Z","completionTime":"2024-05-01T12:01:30Z"}})"),
       times,
       {text("Start time", "2024-05-01 12:00:00 UTC"), text("Completion time", "2024-05-01 12:01:30 UTC"),
        text("Duration", "1m 30s")}},
      {"a time with a fraction and an offset",
       own<Entity::Job>(R"({"status":{"startTime":"2024-05-01T14:00:00.25+02:00"}})"), {TileKind::JobStartTime},
       {text("Start time", "2024-05-01 12:00:00.25 UTC")}},
      {"unreadable times", own<Entity::Job>(R"({"status":{"startTime":"yesterday","completionTime":17}})"), times,
       {text("Start time", ""), text("Completion time", "-"), text("Duration", "-")}},
      {"newest true condition",
       own<Entity::Job>(R"({"status":{"conditions":[
          {"type":"Failed","status":"False","lastTransitionTime":"2024-05-01T12:00:00Z"},
          {"type":"Complete","status":"True","lastTransitionTime":"2024-05-01T12:05:00Z"}]}})"),
       {TileKind::JobStatus}, {state_auto("Status", "Complete")}},
      {"a condition without time comes last",
       own<Entity::Job>(R"({"status":{"conditions":[
          {"type":"Suspended","status":"True"},
          {"type":"Failed","status":"True","lastTransitionTime":"2024-05-01T12:00:00Z"}]}})"),
       {TileKind::JobStatus}, {state_auto("Status", "Failed")}},
      {"newer first, not list order",
       own<Entity::Job>(R"({"status":{"conditions":[
          {"type":"Suspended","status":"True","lastTransitionTime":"2024-05-01T11:00:00Z"},
          {"type":"Complete","status":"True","lastTransitionTime":"2024-05-01T12:00:00Z"}]}})"),
       {TileKind::JobStatus}, {state_auto("Status", "Complete")}},
      {"equal times keep their order",
       own<Entity::Job>(R"({"status":{"conditions":[
          {"type":"SuccessCriteriaMet","status":"True","lastTransitionTime":"2024-05-01T12:00:00Z"},
          {"type":"Complete","status":"True","lastTransitionTime":"2024-05-01T12:00:00Z"}]}})"),
       {TileKind::JobStatus}, {state_auto("Status", "SuccessCriteriaMet")}},
      {"no true condition",
       own<Entity::Job>(R"({"status":{"conditions":[{"type":"Complete","status":"true"},{"type":"Failed"}]}})"),
       {TileKind::JobStatus}, {state_auto("Status", "")}},
      {"wrong-typed numbers",
       own<Entity::Job>(R"({"spec":{"parallelism":"2","completions":2.5,"backoffLimit":4},"status":{"failed":"1"}})"),
       {TileKind::JobParallelism, TileKind::JobCompletions, TileKind::JobBackoffLimit, TileKind::JobFailures},
       {text("Parallelism", "-"), text("Completions", "0"), text("Backoff Limit", "4"), text("Job Failures", "0")}},
  });
}

TEST(WorkloadTiles, CronJobs) {
  const elements::tiles::TileCodes all{
      TileKind::CronJobSchedule,          TileKind::CronJobLastSchedule,           TileKind::CronJobLastSuccessfulSchedule,
      TileKind::CronJobConcurrencyPolicy, TileKind::CronJobSuccessfulHistoryLimit, TileKind::CronJobFailedHistoryLimit,
      TileKind::CronJobSuspended};
  expect_tiles({
      {"real cron job", shared<Entity::CronJob>("k9s/cj.json"), all,
       {text("Schedule", "*/1 * * * *"), text("Last Schedule", "2019-08-30 17:01:00 UTC"),
        text("Last Successful Schedule", "-"), text("Concurrency Policy", "Forbid"),
        text("Successful Job History Limit", "3"), text("Failed Job History Limit", "1"),
        state("Suspended", "No", K::Running)}},
      {"without spec and status", own<Entity::CronJob>(R"({})"), all,
       {text("Schedule", ""), text("Last Schedule", "-"), text("Last Successful Schedule", "-"),
        text("Concurrency Policy", "-"), text("Successful Job History Limit", "-"),
        text("Failed Job History Limit", "-"), state("Suspended", "No", K::Running)}},
      {"suspended", own<Entity::CronJob>(R"({"spec":{"suspend":true}})"), {TileKind::CronJobSuspended},
       {state("Suspended", "Yes", K::Pending)}},
      {"suspend flag as text", own<Entity::CronJob>(R"({"spec":{"suspend":"true"}})"), {TileKind::CronJobSuspended},
       {state("Suspended", "No", K::Running)}},
  });
}

}  // namespace
