#include "app/elements/tiles/tile_builders.h"

#include "app/elements/tiles/container_tiles.h"
#include "app/elements/tiles/network_tiles.h"
#include "app/elements/tiles/node_tiles.h"
#include "app/elements/tiles/storage_tiles.h"
#include "app/elements/tiles/workload_tiles.h"

namespace elements::tiles {

namespace {

template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};

kube::Value status_of(const std::optional<kube::Object>& status) { return status ? status->value() : kube::Value(); }

}  // namespace

std::optional<TileContents> build_tiles(std::span<const TileKind> codes, const entity::Entity& copy, kube::Time now) {
  using E = entity::Entity;
  return std::visit(
      Overloaded{
          // A node opened from a context menu arrives without metrics; its tiles are the same.
          [&](const E::Node& node) -> std::optional<TileContents> { return from_node(codes, node.object.value()); },
          [&](const E::NodeWithMetric& node) -> std::optional<TileContents> {
            return from_node(codes, node.object.value());
          },
          [&](const E::Pod& pod) -> std::optional<TileContents> { return from_pod(codes, pod.object.value()); },
          [&](const E::PodWithMetric& pod) -> std::optional<TileContents> {
            return from_pod(codes, pod.object.value());
          },
          [&](const E::Container& c) -> std::optional<TileContents> {
            return from_container(codes, c.container.value(), status_of(c.status), now);
          },
          [&](const E::ContainerWithMetric& c) -> std::optional<TileContents> {
            return from_container(codes, c.container.value(), status_of(c.status), now);
          },
          [&](const E::Deployment& d) -> std::optional<TileContents> {
            return from_deployment(codes, d.object.value());
          },
          [&](const E::DaemonSet& d) -> std::optional<TileContents> { return from_daemon_set(codes, d.object.value()); },
          [&](const E::Job& job) -> std::optional<TileContents> { return from_job(codes, job.object.value()); },
          [&](const E::CronJob& job) -> std::optional<TileContents> { return from_cron_job(codes, job.object.value()); },
          [&](const E::Secret& secret) -> std::optional<TileContents> {
            return from_secret(codes, secret.object.value());
          },
          [&](const E::Service& service) -> std::optional<TileContents> {
            return from_service(codes, service.object.value());
          },
          [&](const E::Ingress& ingress) -> std::optional<TileContents> {
            return from_ingress(codes, ingress.object.value());
          },
          [&](const E::PersistentVolume& volume) -> std::optional<TileContents> {
            return from_persistent_volume(codes, volume.object.value());
          },
          [&](const E::PersistentVolumeClaim& claim) -> std::optional<TileContents> {
            return from_persistent_volume_claims(codes, claim.object.value());
          },
          [](const auto&) -> std::optional<TileContents> { return std::nullopt; },
      },
      copy.variant());
}

}  // namespace elements::tiles
