#pragma once

// The tiles of pods, Deployments, DaemonSets, Jobs and CronJobs, read from the whole objects.

#include <span>

#include "app/elements/tiles/tile_contents.h"
#include "kube/object_value.h"

namespace elements::tiles {

TileContents from_pod(std::span<const TileKind> codes, const kube::Value& pod);
TileContents from_deployment(std::span<const TileKind> codes, const kube::Value& deployment);
TileContents from_daemon_set(std::span<const TileKind> codes, const kube::Value& daemon_set);
TileContents from_job(std::span<const TileKind> codes, const kube::Value& job);
TileContents from_cron_job(std::span<const TileKind> codes, const kube::Value& cron_job);

}  // namespace elements::tiles
