#pragma once

// Typed decoding of received objects: the JSON types of every field the program reads,
// checked once when an object arrives, so that readers can rely on them. Unknown fields
// are allowed and kept; null stands for an absent field, as in the API's own decoding.

#include <expected>
#include <string>
#include <string_view>

#include "kube/object_value.h"

namespace kube {

enum class ApiKind {
  Node,
  NodeMetrics,
  Namespace,
  Pod,
  PodMetrics,
  Deployment,
  ReplicaSet,
  DaemonSet,
  StatefulSet,
  Job,
  CronJob,
  ReplicationController,
  ConfigMap,
  Secret,
  ResourceQuota,
  LimitRange,
  PodDisruptionBudget,
  Service,
  EndpointSlice,
  Ingress,
  IngressClass,
  NetworkPolicy,
  PersistentVolume,
  PersistentVolumeClaim,
  VolumeAttachment,
  StorageClass,
  CSIDriver,
  CSINode,
  ServiceAccount,
  Role,
  RoleBinding,
  ClusterRole,
  ClusterRoleBinding,
  CustomResourceDefinition,
  PriorityClass,
  RuntimeClass,
  MutatingWebhookConfiguration,
  ValidatingWebhookConfiguration,
  Event,
};

// The apiVersion ("v1", "apps/v1" …) and kind of an API kind.
std::string_view api_version_of(ApiKind kind) noexcept;
std::string_view kind_name_of(ApiKind kind) noexcept;

// Checks `object` as the given kind: an object at the top, apiVersion and kind equal to
// the kind's own when present, and every read field of its JSON type. The error names
// the field path and the expected type ("spec.containers[0].name: expected string"),
// never the value found.
std::expected<void, std::string> check_object(const Value& object, ApiKind kind);

}  // namespace kube
