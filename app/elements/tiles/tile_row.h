#pragma once

// The tile row: small captioned facts about one object side by side (a pod's phase, node and
// IPs; a Deployment's strategy; a node's addresses; a container's state and restarts).
//
// How a page uses it: create the row with the codes it should show, in display order, e.g.
//   auto* row = new Tiles(style, {TileKind::PodPhase, TileKind::PodIp, TileKind::PodNode}, target, 10.0);
//   elements.emplace_back(row);                      // an ElementHandle of the page's ElementList
// then stack `row->view()` and call `reload` with every copy of the object. The first reload
// fixes the row's tiles (one per record the object's builder returns); later reloads update
// values, colours, visibility and link targets in place. Container blocks pass an
// entity::Entity::Container or ContainerWithMetric (with a left padding of 5). `target`
// receives the show_entity of link tiles; it is held weakly and may be null.

#include <vector>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "app/controls/style.h"
#include "app/elements/common/reloader.h"
#include "app/elements/tiles/tile_contents.h"
#include "kube/time.h"

class QHBoxLayout;

namespace elements::tiles {

class TileView;  // app/elements/tiles/tile_views.h

class Tiles final : public QWidget, public common::reloader::ElementReloader {
 public:
  // An empty row whose tiles start `padding` pixels from its left edge.
  Tiles(controls::style::Style style, TileCodes codes, QObject* target, double padding, QWidget* parent = nullptr);

  // Reads the clock once, for the values that count time since an event.
  void reload(const entity::Entity& copy) override;
  QWidget* view() override { return this; }
  void stop() override {}

  // The reload with an explicit clock reading.
  void reload_at(const entity::Entity& copy, kube::Time now);

  const TileCodes& codes() const { return codes_; }
  // The tiles in row order, fixed by the first reload that found a builder.
  const std::vector<TileView*>& tiles() const { return tiles_; }

 private:
  controls::style::Style style_;
  TileCodes codes_;
  QPointer<QObject> target_;
  QHBoxLayout* row_;
  std::vector<TileView*> tiles_;
  bool built_ = false;
};

}  // namespace elements::tiles
