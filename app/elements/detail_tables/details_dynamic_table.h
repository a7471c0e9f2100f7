#pragma once

// The live table of a detail page: the rows of a filtered list (the pods of a node, of an owner
// or of a service's selector, the jobs of a cron job) taken from the window's backend and
// followed while the page is open, independently of the page's own object. The row set is
// shared with every other view of the same value in the window.
//
// stop() takes the table's handler off the row set, which stops the watch when no other view
// follows it; a table released without stop does the same. Changes that arrive after the table
// is gone are dropped.

#include <memory>

#include <boost/uuid/uuid.hpp>

#include <QObject>
#include <QWidget>

#include "app/controls/style.h"
#include "app/controls/table/table.h"
#include "app/elements/common/reloader.h"

namespace watcher {
class Background;
}

namespace elements::detail_tables {

class DetailsDynamicTable final : public QWidget, public common::reloader::ElementReloader {
 public:
  // Without a backend (the window is gone) the table stays empty and follows nothing.
  DetailsDynamicTable(controls::style::Style style, std::weak_ptr<watcher::Background> background,
                      entity::EntityType entity_type, QObject* target,
                      std::shared_ptr<controls::table::TableActions> actions = nullptr, QWidget* parent = nullptr);
  ~DetailsDynamicTable() override;

  // The rows follow their own watch, not the page's object.
  void reload(const entity::Entity&) override {}
  QWidget* view() override { return this; }
  void stop() override;

  const entity::EntityType& entity_type() const { return entity_type_; }
  controls::table::Table& table() { return *table_; }
  bool following() const { return following_; }

 private:
  std::weak_ptr<watcher::Background> background_;
  entity::EntityType entity_type_;
  boost::uuids::uuid handler_id_{};
  bool following_ = false;
  controls::table::Table* table_;
};

}  // namespace elements::detail_tables
