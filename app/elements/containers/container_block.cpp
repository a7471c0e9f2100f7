#include "app/elements/containers/container_block.h"

#include "app/elements/common/title.h"
#include "app/elements/list/list.h"
#include "app/elements/metrics/metrics.h"
#include "app/elements/tiles/tile_row.h"

namespace elements::containers {

namespace {
// Tile rows inside a block sit closer to its edge than those of a page.
constexpr double TILE_PADDING = 5.0;
}  // namespace

common::reloader::ElementList container_elements(const controls::style::Style& style) {
  using common::title::Title;
  using common::title::TitleKind;
  using tiles::TileKind;
  common::reloader::ElementList list;
  list.emplace_back(new Title(TitleKind::Name, style, std::nullopt, Qt::Horizontal, 0.0, 17.0));
  list.emplace_back(new Title(TitleKind::Image, style, QStringLiteral("Image"), Qt::Horizontal, 13.0, 15.0));
  list.emplace_back(new Title(TitleKind::Command, style, QStringLiteral("Command"), Qt::Vertical, 12.0, 14.0));
  list.emplace_back(new metrics::Metrics(style));
  list.emplace_back(new tiles::Tiles(style,
                                     {TileKind::ContainerState, TileKind::ContainerCurrentState,
                                      TileKind::ContainerStartedAt, TileKind::ContainerRestarts,
                                      TileKind::ContainerRestartReason},
                                     nullptr, TILE_PADDING));
  list.emplace_back(new tiles::Tiles(
      style, {TileKind::LivenessProbe, TileKind::ReadinessProbe, TileKind::StartupProbe}, nullptr, TILE_PADDING));
  list.emplace_back(new list::List(list::ListKind::ContainerPorts, style));
  list.emplace_back(new list::List(list::ListKind::EnvironmentVariables, style));
  list.emplace_back(new list::List(list::ListKind::Volumes, style));
  list.emplace_back(new Title(TitleKind::Blank, style, std::nullopt, Qt::Horizontal, 0.0, 17.0));
  return list;
}

}  // namespace elements::containers
