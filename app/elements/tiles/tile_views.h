#pragma once

// The views of single tiles: a small caption above its value. A text tile shows a plain value,
// a state tile colours its value by a status category, a link tile opens the object it names.
// Values from the cluster are always shown as plain text, cut with "…" where the row is too
// narrow for them (the whole value in the tooltip), so that no value widens the page.

#include <optional>

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/controls/elided_label.h"
#include "app/controls/hyper_link.h"
#include "app/controls/style.h"
#include "app/elements/tiles/tile_contents.h"
#include "background/row_set/state.h"

namespace elements::tiles {

class TileView : public QWidget {
 public:
  QLabel& caption() { return *caption_; }
  // Updates the tile from the record built for its position; a record of another alternative
  // (which no builder gives) leaves the tile as it is.
  virtual void update_from(const TileTypeView& record) = 0;

 protected:
  TileView(const controls::style::Style& style, const QString& caption, QWidget* parent);
  // A selectable plain-text value label below the caption.
  controls::elided_label::ElidedLabel* add_value_label(const QColor& color);
  void add_value(QWidget* value);

 private:
  QLabel* caption_;
};

// A caption over a plain value. An empty value hides the tile and keeps the last text; a
// non-empty one shows it again.
class Tile final : public TileView {
 public:
  Tile(const controls::style::Style& style, const QString& caption, QWidget* parent = nullptr);

  void reload(const QString& value);
  void update_from(const TileTypeView& record) override;
  controls::elided_label::ElidedLabel& value() { return *value_; }

 private:
  controls::elided_label::ElidedLabel* value_;
};

// A caption over a value in the colour of a status category: the given state's, or without one
// the category the value's own word names. An empty value hides the tile.
class TileState final : public TileView {
 public:
  // The tile is reloaded once with `value` and `state`, so an empty value starts hidden.
  TileState(const QString& caption, const QString& value, std::optional<row_set::State> state,
            controls::style::Style style, QWidget* parent = nullptr);

  void reload(const QString& value, std::optional<row_set::State> state);
  void update_from(const TileTypeView& record) override;
  controls::elided_label::ElidedLabel& value() { return *value_; }

 private:
  controls::style::Style style_;
  controls::elided_label::ElidedLabel* value_;
};

// A caption over a link to one object, following the object named by every record. A target
// without a usable identity (no object, or no name) shows a plain "-" instead of a link.
class TileLink final : public TileView {
 public:
  TileLink(const controls::style::Style& style, const QString& caption, const entity::EntityType& target,
           QObject* link_target, QWidget* parent = nullptr);

  void reload(const entity::EntityType& target);
  void update_from(const TileTypeView& record) override;
  controls::hyper_link::HyperLink& link() { return *link_; }
  QLabel& placeholder() { return *placeholder_; }

 private:
  controls::hyper_link::HyperLink* link_;
  controls::elided_label::ElidedLabel* placeholder_;
};

// The view of a record at a row's first reload.
TileView* make_tile(const TileTypeView& record, const controls::style::Style& style, QObject* link_target);

}  // namespace elements::tiles
