#pragma once

// The static table of a detail page: the endpoints of an EndpointSlice, in a row set of its own
// that no watch feeds and the backend never sees. Every reload shows exactly the endpoints of
// the copy just given.

#include <QObject>
#include <QWidget>

#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "app/elements/common/reloader.h"

namespace elements::detail_tables {

class DetailsStaticTable final : public QWidget, public common::reloader::ElementReloader {
 public:
  DetailsStaticTable(controls::style::Style style, entity::EntityType entity_type, QObject* target,
                     QWidget* parent = nullptr);

  // An EndpointSlice refills the rows; any other object changes nothing.
  void reload(const entity::Entity& entity) override;
  QWidget* view() override { return this; }
  void stop() override {}

  controls::table::Table& table() { return *table_; }
  const row_set::RowSet& rows() const { return rows_; }

 private:
  row_set::RowSet rows_;
  controls::table::Table* table_;
};

// Puts the table into `holder` at the height detail tables have.
void dress(QWidget& holder, controls::table::Table& table);

// The table's links and rows open in `target` (a hyper_link::ShowEntityReceiver, the page's
// navigation target), and a press in the table makes the target's panel the current one.
void set_navigation_target(controls::table::Table& table, QObject* target);

}  // namespace elements::detail_tables
