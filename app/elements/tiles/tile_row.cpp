#include "app/elements/tiles/tile_row.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <QHBoxLayout>

#include "app/elements/tiles/tile_builders.h"
#include "app/elements/tiles/tile_views.h"

namespace elements::tiles {

namespace {

constexpr int SPACING = 10;

}  // namespace

Tiles::Tiles(controls::style::Style style, TileCodes codes, QObject* target, double padding, QWidget* parent)
    : QWidget(parent), style_(std::move(style)), codes_(std::move(codes)), target_(target) {
  row_ = new QHBoxLayout(this);
  row_->setSpacing(SPACING);
  row_->setContentsMargins(static_cast<int>(padding), 0, 0, 0);
  row_->addStretch(1);
}

void Tiles::reload(const entity::Entity& copy) {
  reload_at(copy, std::chrono::time_point_cast<kube::Time::duration>(std::chrono::system_clock::now()));
}

void Tiles::reload_at(const entity::Entity& copy, kube::Time now) {
  const auto records = build_tiles(codes_, copy, now);
  if (!records) return;
  if (!built_) {
    built_ = true;
    for (const auto& record : *records) {
      auto* tile = make_tile(record, style_, target_.data());
      // Before the trailing stretch, so the tiles stay at the leading edge.
      row_->insertWidget(row_->count() - 1, tile, 0, Qt::AlignTop);
      // Shown now, not when the layout's queued show runs; a tile that hid itself stays hidden.
      if (!tile->testAttribute(Qt::WA_WState_ExplicitShowHide)) tile->show();
      tiles_.push_back(tile);
    }
    return;
  }
  const auto shared = std::min(records->size(), tiles_.size());
  for (std::size_t i = 0; i < shared; ++i) tiles_[i]->update_from((*records)[i]);
}

}  // namespace elements::tiles
