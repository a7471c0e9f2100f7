#pragma once

// What passes between a tile row and the builders of its tiles: the code of one tile and the
// content a builder returns for it. A row never interprets a code; the builder of the row's
// object kind decides which codes it serves, their captions and how each value is read.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "background/entity/entity_type.h"
#include "background/row_set/state.h"

namespace elements::tiles {

// The code of one tile. The numbers are fixed; each builder serves its own range.
enum class TileKind : std::uint8_t {
  // A pod.
  PodPhase = 0,
  PodNode = 1,
  PodIp = 2,
  HostIp = 3,
  QosClass = 4,
  // One container with its status.
  ContainerCurrentState = 5,
  ContainerState = 6,
  ContainerRestarts = 7,
  ContainerRestartReason = 8,
  ContainerStartedAt = 9,
  LivenessProbe = 10,
  ReadinessProbe = 11,
  StartupProbe = 12,
  // A node.
  NodeStatus = 13,
  NodeOs = 14,
  NodeKernel = 15,
  KubeletVersion = 16,
  KubeProxyVersion = 17,
  NodeHostname = 18,
  NodeInternalIp = 19,
  NodeExternalIp = 20,
  NodeRoles = 21,
  NodeTaints = 22,
  // A Deployment or a DaemonSet.
  Strategy = 23,
  Selector = 24,
  // A Job.
  JobStartTime = 25,
  JobCompletionTime = 26,
  JobDuration = 27,
  JobStatus = 28,
  JobParallelism = 29,
  JobBackoffLimit = 30,
  JobCompletionMode = 31,
  JobCompletions = 32,
  JobFailures = 33,
  // A CronJob.
  CronJobSchedule = 34,
  CronJobLastSchedule = 35,
  CronJobLastSuccessfulSchedule = 36,
  CronJobConcurrencyPolicy = 37,
  CronJobSuccessfulHistoryLimit = 38,
  CronJobFailedHistoryLimit = 39,
  CronJobSuspended = 40,
  // A Service.
  ServiceType = 41,
  ServiceSelector = 42,
  ServiceExternalIp = 43,
  ServiceClusterIp = 44,
  ServiceSessionAffinity = 45,
  ServiceExternalTrafficPolicy = 46,
  ServiceInternalTrafficPolicy = 47,
  // An Ingress and a Secret.
  IngressClass = 48,
  SecretType = 49,
  // A PersistentVolume and a PersistentVolumeClaim (each serves only some of these).
  StoragePhase = 50,
  StorageClaim = 51,
  StorageVolume = 52,
  StorageCapacity = 53,
  StorageRequested = 54,
  StorageAccessMode = 55,
  StorageReclaimPolicy = 56,
  StorageVolumeMode = 57,
  StorageClassName = 58,
};

using TileCodes = std::vector<TileKind>;

// The content of one tile. A builder gives a code the same alternative on every call, so the
// record at a position always matches the view built for it.
struct TileTypeView {
  // A caption over a plain value.
  struct Text {
    std::string caption;
    std::string value;
    // The value's line breaks are the builder's own, between lines each already made one line;
    // otherwise the value is one line, its control characters shown as escapes.
    bool lines = false;
    bool operator==(const Text&) const = default;
  };
  // A caption over a link that opens one object.
  struct Link {
    std::string caption;
    entity::EntityType target;
    bool operator==(const Link&) const = default;
  };
  // A value coloured by the status category its own word names.
  struct StateAuto {
    std::string caption;
    std::string value;
    bool operator==(const StateAuto&) const = default;
  };
  // A value coloured by the given state.
  struct State {
    row_set::State state;
    std::string caption;
    std::string value;
    bool operator==(const State&) const = default;
  };

  std::variant<Text, Link, StateAuto, State> content;

  const std::string& caption() const;
  bool operator==(const TileTypeView&) const = default;
};

// One record per served code, in the order of the code list.
using TileContents = std::vector<TileTypeView>;

}  // namespace elements::tiles
