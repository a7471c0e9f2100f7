#include "pod_rows.h"

#include <fmt/format.h>

#include "kube/object.h"

namespace table_bench {

namespace {

const char* const APPS[] = {"api", "web", "worker", "cache", "db", "ingest"};

std::string state_of(int number) {
  if (number % 50 == 7) return R"("waiting":{"reason":"ContainerCreating"})";
  if (number % 97 == 3) return R"("waiting":{"reason":"CrashLoopBackOff","message":"back-off restarting"})";
  return R"("running":{"startedAt":"2026-01-01T00:00:05Z"})";
}

}  // namespace

entity::Entity bench_pod(int number, int version) {
  const auto app = APPS[number % 6];
  const bool warned = number % 40 == 11;
  const auto conditions = warned ? R"([{"type":"Ready","status":"False","reason":"ContainersNotReady",)"
                                   R"("message":"containers with unready status: [app]"}])"
                                 : R"([{"type":"Ready","status":"True"}])";
  const auto json = fmt::format(
      R"({{"apiVersion":"v1","kind":"Pod","metadata":{{"name":"{app}-{n:06d}-x{v}","namespace":"bench-{ns}",)"
      R"("uid":"00000000-0000-4000-8000-{n:012d}","creationTimestamp":"2026-01-{day:02d}T00:00:00Z"}},)"
      R"("spec":{{"nodeName":"node-{node}","containers":[{{"name":"app","image":"r/{app}:1"}},{{"name":"sidecar","image":"r/s:1"}}]}},)"
      R"("status":{{"phase":"Running","podIP":"10.{a}.{b}.{c}","conditions":{cond},"containerStatuses":[)"
      R"({{"name":"app","ready":true,"restartCount":{r},"state":{{{state}}}}},)"
      R"({{"name":"sidecar","ready":true,"restartCount":0,"state":{{"running":{{"startedAt":"2026-01-01T00:00:05Z"}}}}}}]}}}})",
      fmt::arg("app", app), fmt::arg("n", number), fmt::arg("v", 0), fmt::arg("ns", number % 10),
      fmt::arg("day", 1 + number % 28), fmt::arg("node", number % 200), fmt::arg("a", version % 250),
      fmt::arg("b", number / 250 % 250), fmt::arg("c", number % 250), fmt::arg("cond", conditions),
      fmt::arg("r", version % 7), fmt::arg("state", state_of(number)));
  const auto object = kube::Object::parse(json);
  return *entity::EntityType(entity::EntityType::PodListWithMetrics{}).convert(object->value());
}

}  // namespace table_bench
