#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "assets/assets.h"

namespace icons_test {

struct NamedImage {
  std::string_view file;  // relative to assets/ (the logo is rendered at build time)
  const std::span<const std::uint8_t>* bytes;
};

// Every embedded image outside the symbols, by its source file.
inline const std::array<NamedImage, 46> ICON_FILES{{
    {"icons/access_control.svg", &assets::ACCESS_CONTROL},
    {"icons/administration.svg", &assets::ADMINISTRATION},
    {"icons/cluster_role.svg", &assets::CLUSTER_ROLE},
    {"icons/cluster_role_binding.svg", &assets::CLUSTER_ROLE_BINDING},
    {"icons/configuration.svg", &assets::CONFIGURATION},
    {"icons/config_map.svg", &assets::CONFIG_MAP},
    {"icons/context.svg", &assets::CONTEXT},
    {"icons/context_blue.svg", &assets::CONTEXT_BLUE},
    {"icons/cronjob.svg", &assets::CRONJOB},
    {"icons/csi_driver.svg", &assets::CSI_DRIVER},
    {"icons/csi_node.svg", &assets::CSI_NODE},
    {"icons/custom_resource_definition.svg", &assets::CUSTOM_RESOURCE_DEFINITION},
    {"icons/daemon_set.svg", &assets::DAEMON_SET},
    {"icons/deployment.svg", &assets::DEPLOYMENT},
    {"icons/dot.svg", &assets::DOT},
    {"icons/endpoint.svg", &assets::ENDPOINT},
    {"icons/event.svg", &assets::EVENT},
    {"icons/ingress.svg", &assets::INGRESS},
    {"icons/ingress_class.svg", &assets::INGRESS_CLASS},
    {"icons/job.svg", &assets::JOB},
    {"icons/limit_range.svg", &assets::LIMIT_RANGE},
    {"icons/mutating_webhook_configuration.svg", &assets::MUTATING_WEBHOOK_CONFIGURATION},
    {"icons/namespace.svg", &assets::NAMESPACE},
    {"icons/networking.svg", &assets::NETWORKING},
    {"icons/network_policy.svg", &assets::NETWORK_POLICY},
    {"icons/node.svg", &assets::NODE},
    {"icons/persistent_volume.svg", &assets::PERSISTENT_VOLUME},
    {"icons/persistent_volume_claim.svg", &assets::PERSISTENT_VOLUME_CLAIM},
    {"icons/pod.svg", &assets::POD},
    {"icons/pod_disruption_budget.svg", &assets::POD_DISRUPTION_BUDGET},
    {"icons/priority_class.svg", &assets::PRIORITY_CLASS},
    {"icons/replication_controller.svg", &assets::REPLICATION_CONTROLLER},
    {"icons/replica_set.svg", &assets::REPLICA_SET},
    {"icons/resource_quota.svg", &assets::RESOURCE_QUOTA},
    {"icons/role.svg", &assets::ROLE},
    {"icons/role_binding.svg", &assets::ROLE_BINDING},
    {"icons/runtime_class.svg", &assets::RUNTIME_CLASS},
    {"icons/secret.svg", &assets::SECRET},
    {"icons/service.svg", &assets::SERVICE},
    {"icons/service_account.svg", &assets::SERVICE_ACCOUNT},
    {"icons/stateful_set.svg", &assets::STATEFUL_SET},
    {"icons/storage.svg", &assets::STORAGE},
    {"icons/storage_class.svg", &assets::STORAGE_CLASS},
    {"icons/validating_webhook_configuration.svg", &assets::VALIDATING_WEBHOOK_CONFIGURATION},
    {"icons/volume_attachment.svg", &assets::VOLUME_ATTACHMENT},
    {"icons/workload.svg", &assets::WORKLOAD},
}};

}  // namespace icons_test
