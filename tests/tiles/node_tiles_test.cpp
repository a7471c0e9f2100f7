#include <gtest/gtest.h>

#include "tile_fixtures.h"

namespace {

using elements::tiles::TileKind;
using entity::Entity;
using K = row_set::State::Kind;
using namespace tiles_test;

const elements::tiles::TileCodes FIRST_ROW{TileKind::NodeStatus, TileKind::NodeHostname, TileKind::NodeInternalIp,
                                           TileKind::NodeExternalIp};
const elements::tiles::TileCodes SECOND_ROW{TileKind::NodeOs, TileKind::NodeKernel, TileKind::KubeletVersion,
                                            TileKind::KubeProxyVersion};
const elements::tiles::TileCodes THIRD_ROW{TileKind::NodeRoles, TileKind::NodeTaints};

const std::vector<Shown> REAL_FIRST{state("Status", "Ready", K::Running), text("Hostname", "minikube"),
                                    text("Internal IP", "192.168.64.107"), text("External IP", "-")};

Entity node(std::string_view json) { return Entity::NodeWithMetric{object(json), std::nullopt}; }

TEST(NodeTiles, RealNodeFromItsLinkAndFromAContextMenu) {
  expect_tiles({
      {"with metrics", shared<Entity::NodeWithMetric>("k9s/no.json"), FIRST_ROW, REAL_FIRST},
      {"opened without metrics", shared<Entity::Node>("k9s/no.json"), FIRST_ROW, REAL_FIRST},
      {"system", shared<Entity::NodeWithMetric>("k9s/no.json"), SECOND_ROW,
       {lines("OS", {"Buildroot 2018.05.3", "linux/amd64"}), text("Kernel", "4.15.0"), text("Kubelet version", "v1.15.2"),
        text("Kube proxy version", "v1.15.2")}},
      {"roles and taints", shared<Entity::Node>("k9s/no.json"), THIRD_ROW, {text("Roles", "master"), lines("Taints", {})}},
  });
}

TEST(NodeTiles, Rules) {
  expect_tiles({
      {"without status", node(R"({"kind":"Node"})"), FIRST_ROW,
       {state("Status", "NotReady", K::Pending), text("Hostname", "-"), text("Internal IP", "-"),
        text("External IP", "-")}},
      {"without node info", node(R"({"status":{}})"), SECOND_ROW,
       {lines("OS", {"", "/"}), text("Kernel", ""), text("Kubelet version", ""), text("Kube proxy version", "")}},
      {"pressures false, then ready",
       node(R"({"status":{"conditions":[{"type":"MemoryPressure","status":"False"},{"type":"DiskPressure","status":"False"},
          {"type":"PIDPressure","status":"False"},{"type":"Ready","status":"True"}]}})"),
       {TileKind::NodeStatus}, {state("Status", "Ready", K::Running)}},
      {"memory pressure listed first",
       node(R"({"status":{"conditions":[{"type":"MemoryPressure","status":"True"},{"type":"Ready","status":"True"}]}})"),
       {TileKind::NodeStatus}, {state("Status", "MemoryPressure", K::Failed)}},
      {"ready not true", node(R"({"status":{"conditions":[{"type":"Ready","status":"Unknown"}]}})"),
       {TileKind::NodeStatus}, {state("Status", "NotReady", K::Pending)}},
      {"wrong-typed conditions", node(R"({"status":{"conditions":[{"type":1,"status":true},"Ready"]}})"),
       {TileKind::NodeStatus}, {state("Status", "NotReady", K::Pending)}},
      {"the first of two internal addresses",
       node(R"({"status":{"addresses":[{"type":"InternalIP","address":"10.0.0.1"},{"type":"ExternalIP","address":"1.2.3.4"},
          {"type":"InternalIP","address":"10.0.0.2"},{"type":"hostname","address":"lower"}]}})"),
       FIRST_ROW,
       {state("Status", "NotReady", K::Pending), text("Hostname", "-"), text("Internal IP", "10.0.0.1"),
        text("External IP", "1.2.3.4")}},
      {"roles in key order, the bare prefix an empty role",
       node(R"({"metadata":{"labels":{"node-role.kubernetes.io/worker":"","node-role.kubernetes.io/control-plane":"x",
          "node-role.kubernetes.io/":"","kubernetes.io/role":"ignored"}}})"),
       {TileKind::NodeRoles}, {text("Roles", " control-plane worker")}},
      {"taints",
       node(R"({"spec":{"taints":[{"key":"dedicated","effect":"NoSchedule"},{"key":"gpu","value":"a100","effect":"NoExecute"}]}})"),
       {TileKind::NodeTaints}, {lines("Taints", {"dedicated= (NoSchedule)", "gpu=a100 (NoExecute)"})}},
      {"codes outside the node's range skipped, one given twice",
       node(R"({"status":{"nodeInfo":{"kernelVersion":"6.1"}}})"),
       {TileKind::PodPhase, TileKind::NodeKernel, TileKind::StorageClassName, TileKind::NodeKernel},
       {text("Kernel", "6.1"), text("Kernel", "6.1")}},
  });
}

}  // namespace
