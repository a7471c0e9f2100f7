#include <gtest/gtest.h>

#include "tile_fixtures.h"

namespace {

using elements::tiles::TileKind;
using entity::Entity;
using K = row_set::State::Kind;
using namespace tiles_test;

Entity container(std::string_view spec, std::optional<std::string_view> status) {
  return Entity::Container{object(spec), status ? std::optional(object(*status)) : std::nullopt};
}

const elements::tiles::TileCodes STATE_ROW{TileKind::ContainerCurrentState, TileKind::ContainerState,
                                           TileKind::ContainerRestarts, TileKind::ContainerRestartReason,
                                           TileKind::ContainerStartedAt};
const elements::tiles::TileCodes PROBE_ROW{TileKind::LivenessProbe, TileKind::ReadinessProbe, TileKind::StartupProbe};

TEST(ContainerTiles, StateRestartsAndStart) {
  const auto now = at("2024-05-01T12:00:45Z");
  expect_tiles(
      {
          {"running, started and ready, restarted after an out-of-memory kill",
           container(R"({"name":"app"})", R"({"name":"app","started":true,"ready":true,"restartCount":3,
              "state":{"running":{"startedAt":"2024-05-01T12:00:00Z"}},
              "lastState":{"terminated":{"reason":"OOMKilled","exitCode":137}}})"),
           STATE_ROW,
           {state("Current state", "Running", K::Running), text("State", "Started Ready"), text("Restarts", "3"),
            text("Restart Reason", "OOMKilled (exit code: 137)"), text("Started At", "45s")}},
          {"ready without a started flag",
           container(R"({"name":"app"})", R"({"ready":true,"state":{"running":{}}})"),
           {TileKind::ContainerState, TileKind::ContainerStartedAt}, {text("State", " Ready"), text("Started At", "")}},
          {"started long ago",
           container(R"({})", R"({"started":true,"state":{"running":{"startedAt":"2024-04-20T10:00:00Z"}}})"),
           {TileKind::ContainerState, TileKind::ContainerStartedAt},
           {text("State", "Started"), text("Started At", "11d 2h")}},
          {"a start ahead of this machine's clock",
           container(R"({})", R"({"state":{"running":{"startedAt":"2024-05-01T12:01:00Z"}}})"),
           {TileKind::ContainerStartedAt}, {text("Started At", "0s")}},
          {"crash loop", container(R"({})", R"({"state":{"waiting":{"reason":"CrashLoopBackOff"}}})"),
           {TileKind::ContainerCurrentState, TileKind::ContainerStartedAt},
           {state("Current state", "CrashLoopBackOff", K::Failed), text("Started At", "")}},
          {"bad image", container(R"({})", R"({"state":{"waiting":{"reason":"InvalidImageName"}}})"),
           {TileKind::ContainerCurrentState}, {state("Current state", "InvalidImageName", K::Failed)}},
          {"creating", container(R"({})", R"({"state":{"waiting":{"reason":"ContainerCreating"}}})"),
           {TileKind::ContainerCurrentState}, {state("Current state", "ContainerCreating", K::Pending)}},
          {"waiting without reason", container(R"({})", R"({"state":{"waiting":{}}})"),
           {TileKind::ContainerCurrentState}, {state("Current state", "Waiting", K::Pending)}},
          {"finished",
           container(R"({})", R"({"state":{"terminated":{"reason":"Completed","exitCode":0,
              "startedAt":"2024-05-01T12:00:00Z"}}})"),
           {TileKind::ContainerCurrentState, TileKind::ContainerStartedAt},
           {state("Current state", "Completed", K::Terminating), text("Started At", "")}},
          {"without any state", container(R"({})", R"({"name":"app"})"), {TileKind::ContainerCurrentState},
           {state("Current state", "Unknown", K::Unknown)}},
          {"earlier run ended without a reason",
           container(R"({})", R"({"lastState":{"terminated":{"exitCode":1}}})"), {TileKind::ContainerRestartReason},
           {text("Restart Reason", "")}},
          {"no status reported for the container", container(R"({"name":"app"})", std::nullopt), STATE_ROW,
           {state("Current state", "Unknown", K::Unknown), text("State", ""), text("Restarts", "0"),
            text("Restart Reason", ""), text("Started At", "")}},
          {"wrong-typed status fields",
           container(R"({})", R"({"started":"yes","ready":1,"restartCount":"2","state":[],"lastState":{"terminated":"x"}})"),
           STATE_ROW,
           {state("Current state", "Unknown", K::Unknown), text("State", ""), text("Restarts", "0"),
            text("Restart Reason", ""), text("Started At", "")}},
      },
      now);
}

TEST(ContainerTiles, ProbesAsYaml) {
  expect_tiles({
      {"liveness probe only",
       container(R"({"livenessProbe":{"periodSeconds":10,"httpGet":{"path":"/healthz","port":8080}}})", R"({})"),
       PROBE_ROW,
       {lines("Liveness probe", {"httpGet:", "  path: /healthz", "  port: 8080", "periodSeconds: 10"}),
        lines("Readiness probe", {}), lines("Startup probe", {})}},
      {"exec command and a port name",
       container(R"({"readinessProbe":{"exec":{"command":["cat","/tmp/ready"]}},"startupProbe":{"tcpSocket":{"port":"http"}}})",
                 R"({})"),
       {TileKind::ReadinessProbe, TileKind::StartupProbe},
       {lines("Readiness probe", {"exec:", "  command:", "  - cat", "  - /tmp/ready"}),
        lines("Startup probe", {"tcpSocket:", "  port: http"})}},
      {"a probe that is no object", container(R"({"livenessProbe":"always"})", R"({})"), {TileKind::LivenessProbe},
       {lines("Liveness probe", {})}},
  });
}

TEST(ContainerTiles, RealPodContainerWithItsStatus) {
  const auto pod = shared_object("k9s/po.json");
  if (!pod) GTEST_SKIP() << "shared fixtures are not present";
  const auto spec = (*pod)["spec"]["containers"];
  const auto status = (*pod)["status"]["containerStatuses"];
  const Entity copy = Entity::ContainerWithMetric{pod->share(*spec.items().begin()),
                                                  pod->share(*status.items().begin()), std::nullopt};
  expect_tiles({{"nginx", copy, STATE_ROW,
                 {state("Current state", "Running", K::Running), text("State", " Ready"), text("Restarts", "0"),
                  text("Restart Reason", ""), text("Started At", "1h 0m")}}},
               at("2019-08-09T06:12:20Z"));
}

}  // namespace
