// One received pod, already parsed, into its table row: the record with its status rules, then the
// row with its eleven cells. The whole road as a watch takes it (checked conversion, then the row
// dispatch), and the record and row alone.

#include <benchmark/benchmark.h>

#include <string_view>

#include "background/entity/entity.h"
#include "background/row_set/entities/pod.h"
#include "background/row_set/entity_rows.h"
#include "kube/object.h"

namespace {

// A running pod of a deployment with a crash-looping second container, as the API server sends it.
constexpr std::string_view POD = R"({
  "apiVersion": "v1", "kind": "Pod",
  "metadata": {
    "name": "cart-8d7c6b5a4-w9v8u", "generateName": "cart-8d7c6b5a4-", "namespace": "shop",
    "uid": "a9b8c7d6-e5f4-4a3b-9c2d-1e0f9a8b7c6d", "resourceVersion": "48213",
    "creationTimestamp": "2025-03-05T12:00:00Z",
    "labels": {"app": "cart", "pod-template-hash": "8d7c6b5a4"},
    "ownerReferences": [{"apiVersion": "apps/v1", "kind": "ReplicaSet", "name": "cart-8d7c6b5a4",
      "uid": "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "controller": true, "blockOwnerDeletion": true}]
  },
  "spec": {
    "nodeName": "worker-1", "restartPolicy": "Always", "serviceAccountName": "default",
    "containers": [
      {"name": "cart", "image": "ghcr.io/acme/cart:5.1", "ports": [{"containerPort": 8080, "protocol": "TCP"}],
       "resources": {"requests": {"cpu": "100m", "memory": "128Mi"}, "limits": {"memory": "256Mi"}}},
      {"name": "metrics-agent", "image": "ghcr.io/acme/agent:0.9"}
    ]
  },
  "status": {
    "phase": "Running",
    "conditions": [
      {"type": "PodReadyToStartContainers", "status": "True", "lastTransitionTime": "2025-03-05T12:00:02Z"},
      {"type": "Initialized", "status": "True", "lastTransitionTime": "2025-03-05T12:00:00Z"},
      {"type": "Ready", "status": "False", "lastTransitionTime": "2025-03-05T12:05:00Z",
       "reason": "ContainersNotReady", "message": "containers with unready status: [metrics-agent]"},
      {"type": "ContainersReady", "status": "False", "lastTransitionTime": "2025-03-05T12:05:00Z",
       "reason": "ContainersNotReady", "message": "containers with unready status: [metrics-agent]"},
      {"type": "PodScheduled", "status": "True", "lastTransitionTime": "2025-03-05T12:00:00Z"}
    ],
    "hostIP": "10.0.0.11", "podIP": "10.244.1.44", "podIPs": [{"ip": "10.244.1.44"}],
    "startTime": "2025-03-05T12:00:00Z", "qosClass": "Burstable",
    "containerStatuses": [
      {"name": "cart", "image": "ghcr.io/acme/cart:5.1", "imageID": "ghcr.io/acme/cart@sha256:0123",
       "containerID": "containerd://4567", "ready": true, "started": true, "restartCount": 0,
       "state": {"running": {"startedAt": "2025-03-05T12:00:03Z"}}},
      {"name": "metrics-agent", "image": "ghcr.io/acme/agent:0.9", "imageID": "ghcr.io/acme/agent@sha256:89ab",
       "containerID": "containerd://cdef", "ready": false, "started": false, "restartCount": 6,
       "state": {"waiting": {"reason": "CrashLoopBackOff",
         "message": "back-off 5m0s restarting failed container=metrics-agent pod=cart-8d7c6b5a4-w9v8u_shop"}},
       "lastState": {"terminated": {"exitCode": 2, "reason": "Error", "startedAt": "2025-03-05T12:41:00Z",
         "finishedAt": "2025-03-05T12:41:30Z"}}}
    ]
  }
})";

const kube::Object& pod_object() {
  static const kube::Object object = kube::Object::parse(POD).value();
  return object;
}

// Checked conversion into the pod list's entity, then the row the table stores.
void PodObjectToRow(benchmark::State& state) {
  const auto& object = pod_object();
  const entity::EntityType list = entity::EntityType::PodListWithMetrics{};
  for (auto _ : state) {
    auto entity = list.convert(object.value());
    auto row = row_set::RowData::from(*entity);
    benchmark::DoNotOptimize(row);
  }
}
BENCHMARK(PodObjectToRow)->Unit(benchmark::kMicrosecond);

// The pod's record and row alone.
void PodRecordToRow(benchmark::State& state) {
  const auto& object = pod_object();
  for (auto _ : state) {
    auto row = row_set::entities::pod::Pod::from_object(object.value()).row();
    benchmark::DoNotOptimize(row);
  }
}
BENCHMARK(PodRecordToRow)->Unit(benchmark::kMicrosecond);

}  // namespace
