#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "app/elements/common/stack_color.h"
#include "app/elements/tiles/tile_row.h"
#include "tile_fixtures.h"
#include "ui/pictures.h"

namespace {

using elements::tiles::TileKind;
using elements::tiles::Tiles;
using entity::Entity;

// The rows of a pod's, a Deployment's, a node's and a Service's page, and a container block's,
// as their pages stack them, for a look at alignment, spacing and colours.
TEST(TileGallery, RowsOfEveryMainKind) {
  const auto pod = tiles_test::shared_object("k9s/po.json");
  const auto deployment = tiles_test::shared_object("k9s/dp.json");
  const auto node = tiles_test::shared_object("k9s/no.json");
  const auto service = tiles_test::shared_object("k9s/svc.json");
  const auto volume = tiles_test::shared_object("k9s/pv.json");
  if (!pod || !deployment || !node || !service || !volume) GTEST_SKIP() << "shared fixtures are not present";
  const auto style = controls::style::Style::dark();

  QWidget page;
  page.setAutoFillBackground(true);
  QPalette colours = page.palette();
  colours.setColor(QPalette::Window, style.background);
  page.setPalette(colours);
  auto* stack = new QVBoxLayout(&page);
  stack->setSpacing(18);
  stack->setContentsMargins(0, 14, 14, 14);
  const auto add = [&](elements::tiles::TileCodes codes, const Entity& copy, double padding = 10.0,
                       QBoxLayout* into = nullptr) {
    auto* tiles = new Tiles(style, std::move(codes), &page, padding);
    (into ? into : stack)->addWidget(tiles);
    tiles->reload_at(copy, tiles_test::at("2019-08-09T07:42:20Z"));
  };
  add({TileKind::PodPhase, TileKind::PodIp, TileKind::PodNode, TileKind::HostIp, TileKind::QosClass},
      Entity::PodWithMetric{*pod, std::nullopt});
  auto* block = new elements::common::stack_color::StackColor(style.detail.panel);
  block->stack().setContentsMargins(0, 8, 8, 8);
  block->stack().setSpacing(10);
  const auto statuses = (*pod)["status"]["containerStatuses"];
  const Entity container = Entity::Container{pod->share(*(*pod)["spec"]["containers"].items().begin()),
                                             pod->share(*statuses.items().begin())};
  add({TileKind::ContainerCurrentState, TileKind::ContainerState, TileKind::ContainerRestarts,
       TileKind::ContainerRestartReason, TileKind::ContainerStartedAt},
      container, 5.0, &block->stack());
  auto* indent = new QHBoxLayout;
  indent->setContentsMargins(10, 0, 0, 0);
  indent->addWidget(block);
  stack->addLayout(indent);
  add({TileKind::Strategy, TileKind::Selector}, Entity::Deployment{*deployment});
  add({TileKind::NodeStatus, TileKind::NodeHostname, TileKind::NodeInternalIp, TileKind::NodeExternalIp},
      Entity::NodeWithMetric{*node, std::nullopt});
  add({TileKind::NodeOs, TileKind::NodeKernel, TileKind::KubeletVersion, TileKind::KubeProxyVersion},
      Entity::Node{*node});
  add({TileKind::ServiceType, TileKind::ServiceSelector}, Entity::Service{*service});
  add({TileKind::ServiceSessionAffinity, TileKind::ServiceExternalTrafficPolicy,
       TileKind::ServiceInternalTrafficPolicy},
      Entity::Service{*service});
  add({TileKind::StorageClaim, TileKind::StoragePhase, TileKind::StorageCapacity}, Entity::PersistentVolume{*volume});
  stack->addStretch(1);
  page.resize(760, page.sizeHint().height());
  page.show();
  EXPECT_TRUE(ui_test::save_picture(page, ui_test::PictureFolder::Gallery, "tile_rows.png"));
}

// States, multi-line values and probes: a crash-looping container, a failed Job, a suspended
// CronJob and a tainted node.
TEST(TileGallery, StatesAndLongValues) {
  const auto style = controls::style::Style::dark();
  QWidget page;
  page.setAutoFillBackground(true);
  QPalette colours = page.palette();
  colours.setColor(QPalette::Window, style.background);
  page.setPalette(colours);
  auto* stack = new QVBoxLayout(&page);
  stack->setSpacing(18);
  stack->setContentsMargins(0, 14, 14, 14);
  const auto now = tiles_test::at("2024-05-01T12:00:45Z");
  const auto add = [&](elements::tiles::TileCodes codes, const Entity& copy) {
    auto* tiles = new Tiles(style, std::move(codes), &page, 10.0);
    stack->addWidget(tiles);
    tiles->reload_at(copy, now);
  };
  const Entity container = Entity::Container{
      tiles_test::object(R"({"name":"api","livenessProbe":{"httpGet":{"path":"/healthz","port":8080},
          "initialDelaySeconds":5,"periodSeconds":10},"readinessProbe":{"exec":{"command":["cat","/tmp/ready"]}}})"),
      tiles_test::object(R"({"name":"api","started":false,"ready":false,"restartCount":14,
          "state":{"waiting":{"reason":"CrashLoopBackOff"}},
          "lastState":{"terminated":{"reason":"OOMKilled","exitCode":137}}})")};
  add({TileKind::ContainerCurrentState, TileKind::ContainerRestarts, TileKind::ContainerRestartReason}, container);
  add({TileKind::LivenessProbe, TileKind::ReadinessProbe, TileKind::StartupProbe}, container);
  add({TileKind::JobStartTime, TileKind::JobCompletionTime, TileKind::JobDuration, TileKind::JobStatus},
      Entity::Job{tiles_test::object(R"({"status":{"startTime":"2024-05-01T11:58:00Z",
          "completionTime":"2024-05-01T11:59:30Z","conditions":[{"type":"Failed","status":"True"}]}})")});
  add({TileKind::CronJobSuspended, TileKind::CronJobSchedule, TileKind::CronJobLastSchedule},
      Entity::CronJob{tiles_test::object(R"({"spec":{"suspend":true,"schedule":"0 3 * * *"}})")});
  add({TileKind::NodeStatus, TileKind::NodeRoles, TileKind::NodeTaints},
      Entity::Node{tiles_test::object(R"({"metadata":{"labels":{"node-role.kubernetes.io/worker":"",
          "node-role.kubernetes.io/control-plane":""}},"spec":{"taints":[{"key":"dedicated","effect":"NoSchedule"},
          {"key":"gpu","value":"a100","effect":"NoExecute"}]},"status":{"conditions":[{"type":"DiskPressure","status":"True"}]}})")});
  stack->addStretch(1);
  page.resize(760, page.sizeHint().height());
  page.show();
  EXPECT_TRUE(ui_test::save_picture(page, ui_test::PictureFolder::Gallery, "tile_rows_states.png"));
}

}  // namespace
